// The in-level guide end to end, through the real binary: the first level waits on the guide
// (its clock held, the game paused under the pointed animal) through a focus loss and the
// level's own pause button, a quit in the
// middle of the guide shows it again on the next launch, and a fresh install played by the bots
// passes the first level's guides as a new player would.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class TutorialLevelScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  std::vector<nlohmann::json> Run(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << script;
    std::vector<std::string> args = {"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(), "--script",
                                     (dir_ / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = testsupport::RunBinary(HAYRIDE_BINARY, args, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    return testsupport::StateLines(r.out);
  }
  static bool Pending(const nlohmann::json& state, const std::string& step) {
    for (const auto& s : state["tutorialPending"])
      if (s == step) return true;
    return false;
  }
  testsupport::TempFolder folder_{"hayride-tutlevel"};
  fs::path dir_ = folder_.path();
};

// From the story to the first animal's guide, as a player taps through the menu's first step.
constexpr const char* kToTheFirstGuide = R"(wait 0.1
close StoryPanel
expect tutorial.step "Main_1"
wait 1.1
tap BtnBG
tap BtnTutorialTarget
wait-panel GamePanel 3
wait-until guider.pausing true 20
expect tutorial.step "Game_1"
)";

TEST_F(TutorialLevelScriptTest, TheGuideHoldsTheFirstLevelThroughAFocusLossAndAPauseAndComesBackAfterAQuit) {
  auto first = Run(std::string(kToTheFirstGuide) + R"(expect timeScale 0.001
expect levelTime 0.0
focus lost
wait 1
focus gained
wait 0.5
expect guider.pausing true
expect tutorial.step "Game_1"
expect timeScale 0.001
tap BtnPause
wait 0.3
expect hud.paused true
tap BtnResume
wait 0.3
expect hud.paused false
expect guider.pausing true
expect timeScale 0.001
state
quit
)");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(Pending(first[0], "Game_1"));
  EXPECT_EQ(first[0]["panels"], nlohmann::json::parse(R"(["GamePanel","NewTutorialPanel"])"));
  // Quit under the guide: the next launch is a new player's first level again.
  auto second = Run(std::string(kToTheFirstGuide) + "expect guider.Game_Guide1 true\nstate\nquit\n");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(Pending(second[0], "Main_1"));
  EXPECT_EQ(second[0]["levelIndex"], 0);
}

TEST_F(TutorialLevelScriptTest, AFreshInstallPlayedByTheBotsPassesTheFirstLevelsGuides) {
  // The first level, as a new player meets it: both animals pointed at, the tip pages, the
  // stopwatch power-up (it comes from the first level on; the rush, whose guide the guide's own
  // tests cover, from the fourth).
  auto states = Run(R"(wait-until tutorial.step "Game_1" 30
wait-until tutorial.step "Game_8" 60
wait-until tutorial.step "Game_2" 60
wait-until settled true 120
state
quit
)",
                    {"--autoplay"});
  ASSERT_EQ(states.size(), 1u);
  const auto& end = states[0];
  EXPECT_NE(end["grades"]["0"], "none") << "the first level is passed";
  for (const char* step : {"Main_1", "Game_1", "Game_2", "Game_3"}) EXPECT_FALSE(Pending(end, step)) << step;
  for (const char* step : {"Game_4", "Game_5"}) EXPECT_TRUE(Pending(end, step)) << step;
}

}  // namespace
