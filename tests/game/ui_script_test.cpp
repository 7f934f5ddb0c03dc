// The panel script commands end to end, through the real binary: a dialog and the transition
// cover opened and closed, the shown panels in `state`, the language switch, and the failures
// that must end a run with exit code 3 (or 2 for a bad line).
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a folder of its own for the script and the data. Runs within one test share the
// data folder, so anything one run stores there is present for the next.
class PanelScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // The script is written exactly as given, with nothing put in front. The line numbers in
  // expected messages such as "s.txt:3" depend on that.
  testsupport::RunResult Run(const std::string& script) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << script;
    return testsupport::RunBinary(HAYRIDE_BINARY,
                                  {"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(), "--script",
                                   (dir_ / "s.txt").string()},
                                  dir_);
  }
  testsupport::TempFolder temp_{"hayride-panels"};
  // Initialised from temp_, so it must stay declared after it: members are built in the order of
  // declaration.
  const fs::path dir_ = temp_.path();
};

// The expect lines inside the script do most of the checking, since a failed one ends the run with
// a code other than 0. The cover leaves the shown panels within 0.75 s without a close command,
// and the second close of the same dialog must be harmless.
TEST_F(PanelScriptTest, ADialogAndTheCoverOpenAndCloseThroughTheCommands) {
  auto r = Run(R"(wait 0.05
close StoryPanel
tutorial off
expect panels "[\"MainPanel\"]"
close MainPanel
expect panels []
open ShowdialogPanel_2Btn Dialog_Sample_Question
expect-panel ShowdialogPanel_2Btn
open TransitionPanel
expect panels "[\"ShowdialogPanel_2Btn\",\"TransitionPanel\"]"
wait 0.75
expect panels "[\"ShowdialogPanel_2Btn\"]"
tap BtnCancel
expect panels []
language zh_tw
open ShowdialogPanel_0Btn Dialog_Sample_Message
wait-panel ShowdialogPanel_0Btn 0
close ShowdialogPanel_0Btn
close ShowdialogPanel_0Btn
expect panels []
open TransitionPanel
wait-panel TransitionPanel 0.5
state
quit
)");
  EXPECT_EQ(r.code, 0) << r.err;
  // Checks the printed `state` as well, because the expect commands read the panels without
  // printing them.
  EXPECT_NE(r.out.find(R"("panels":["TransitionPanel"])"), std::string::npos) << r.out;
}

// The message is only a part of the error output, so a case may leave out the file name or
// whatever follows.
struct FailingRun {
  const char* script;
  int code;
  const char* message;
};

// These lines are well formed and fail while the script runs, which gives code 3. The second case
// first lets the cover run out, so it fails on its third line.
TEST_F(PanelScriptTest, PanelsThatAreNotThereEndTheRunWithCodeThree) {
  const FailingRun cases[] = {
      {"expect-panel ShowdialogPanel_2Btn\n", 3, "s.txt:1: expectation failed: panel ShowdialogPanel_2Btn is not shown"},
      {"open TransitionPanel\nwait 0.75\nexpect-panel TransitionPanel\n", 3, "s.txt:3: expectation failed: panel TransitionPanel"},
      {"wait-panel ShowdialogPanel_0Btn 0.5\n", 3, "panel ShowdialogPanel_0Btn was not shown within 0.5 s"},
      {"open NoSuchPanel\nquit\n", 3, "prefab NoSuchPanel is not exit!"},
      {"open ShowdialogPanel_0Btn No_Such_Key\n", 3, "no text for the key No_Such_Key"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.script);
    EXPECT_EQ(r.code, c.code) << c.script << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << r.err;
  }
}

// Code 2 marks a line that cannot be read at all, as opposed to code 3 for one that fails when
// carried out.
TEST_F(PanelScriptTest, BadPanelLinesAreRefusedBeforeTheRun) {
  const FailingRun cases[] = {
      {"language fr\n", 2, "expected zh_cn, en or zh_tw, got fr"},
      {"wait-panel TransitionPanel soon\n", 2, "SECONDS must be a number from 0 to 86400"},
      {"open\n", 2, "usage: open NAME [TEXT_KEY]"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.script);
    EXPECT_EQ(r.code, c.code) << c.script << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << r.err;
  }
}

// Usage texts are compared word for word, so renaming a command or its arguments means changing
// this list too.
TEST_F(PanelScriptTest, HelpListsThePanelCommands) {
  auto r = testsupport::RunBinary(HAYRIDE_BINARY, {"--help"}, dir_);
  EXPECT_EQ(r.code, 0);
  for (const char* usage : {"open NAME [TEXT_KEY]", "close NAME", "expect-panel NAME", "wait-panel NAME SECONDS",
                            "language zh_cn|en|zh_tw"})
    EXPECT_NE(r.out.find(usage), std::string::npos) << usage << "\n" << r.out;
}

}  // namespace
