// The first-run guide end to end, through the real binary: the menu's first step after the
// story, its pages in order, the pointed button pressed once through the overlay, a step
// interrupted by a quit shown again from its first page on the next launch, and a fresh install
// played by the bots through every step.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class TutorialScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  testsupport::RunResult Run(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << script;
    std::vector<std::string> args{"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(), "--script",
                                  (dir_ / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = testsupport::RunBinary(HAYRIDE_BINARY, args, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    return r;
  }
  testsupport::TempFolder temp_{"hayride-tutorial"};
  const fs::path dir_ = temp_.path();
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

// A new player from the story on, played by the bots: every step of the guide is shown and
// completed along the first levels (the farm's two spare steps are never started), and the
// next launch reads them all as done from the store and shows no guide.
TEST_F(TutorialScriptTest, AFreshInstallPlayedByTheBotsCompletesEveryStepAndKeepsThemDone) {
#if defined(__SANITIZE_ADDRESS__)
  // Seven whole levels with the farm between them take minutes under the sanitizers; the steps
  // are checked there by their own tests, and the soak walks this same fresh install sanitized.
  GTEST_SKIP() << "the whole first-run walk runs in the plain build";
#endif
  Run("wait-until tutorialPending \"[\\\"Farm_3\\\",\\\"Farm_4\\\"]\" 1800\nquit\n", {"--autoplay"});
  const auto r = Run("wait 0.5\nexpect tutorial null\nstate\nquit\n");
  EXPECT_NE(r.out.find(R"("tutorialPending":["Farm_3","Farm_4"])"), std::string::npos) << r.out;
}

}  // namespace
