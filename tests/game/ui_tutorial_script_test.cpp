// The first-run guide end to end, through the real binary: the menu's first step after the
// story, its pages in order, the pointed button pressed once through the overlay, and a step
// interrupted by a quit shown again from its first page on the next launch.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

class TutorialScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hayride-tutorial-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  testsupport::RunResult Run(const std::string& script) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << script;
    auto r = testsupport::RunBinary(HAYRIDE_BINARY,
                                    {"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(), "--script",
                                     (dir_ / "s.txt").string()},
                                    dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    return r;
  }
  fs::path dir_;
};

TEST_F(TutorialScriptTest, TheFirstStepWaitsForItsWordsToBeReadThenPressesPlayOnce) {
  Run(R"(wait 0.1
close StoryPanel
expect tutorial.step "Main_1"
expect tutorial.page 1
tap BtnBG
expect tutorial.page 1
wait 1.1
tap BtnBG
expect tutorial.page 2
tap BtnTutorialTarget
expect tutorial null
wait-panel GamePanel 3
expect inLevel true
expect levelIndex 0
quit
)");
}

TEST_F(TutorialScriptTest, AStepLeftByAQuitIsShownAgainFromItsFirstPage) {
  Run("wait 0.1\nclose StoryPanel\nwait 1.1\ntap BtnBG\nexpect tutorial.page 2\nquit\n");
  // The story was put away, not watched, so it opens again over the menu.
  Run(R"(wait 0.1
close StoryPanel
expect tutorial.step "Main_1"
expect tutorial.page 1
quit
)");
}

TEST_F(TutorialScriptTest, SwitchedOffTheGuideShowsNothingAndLeavesItsStepsPending) {
  const auto r = Run("wait 0.1\nclose StoryPanel\ntutorial off\nexpect tutorial null\nexpect panels \"[\\\"MainPanel\\\"]\"\nstate\nquit\n");
  EXPECT_NE(r.out.find(R"("tutorialPending":["Farm_1","Farm_2","Farm_3","Farm_4","Main_1")"), std::string::npos)
      << r.out;
}

}  // namespace
