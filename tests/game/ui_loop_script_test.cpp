// The game's loop end to end through the real binary, headless, on one data folder: the first
// launch shows the main menu, Play starts the level, the bot plays it, the result screen is
// collected (or doubled through a house ad watched to its end) and the menu shows the diamonds
// added; a relaunch in the middle of the loop shows the menu with what was saved; and with
// --autoplay the bots go round the whole loop by themselves, past the interstitials.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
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

class LoopScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // One launch on the test's data folder; answers the `state` lines it printed.
  std::vector<nlohmann::json> Launch(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << script;
    std::vector<std::string> args = {"--headless", "--seed", "3", "--data-dir", (dir_ / "data").string(), "--script",
                                     (dir_ / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = testsupport::RunBinary(HAYRIDE_BINARY, args, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    return testsupport::StateLines(r.out);
  }
  testsupport::TempFolder temp_{"hayride-loop"};
  const fs::path dir_ = temp_.path();
};

// From the menu to the result screen: the opening story (on a first launch) skipped, Play, then
// the level bot alone (the script is the player on the screens).
constexpr const char* kToSettlement = R"(wait 0.5
close StoryPanel
tutorial off
expect-panel MainPanel
expect menu.level "1"
state
tap BtnStart
wait-panel GamePanel 2
autoplay on
wait-panel SettlementPanel 150
autoplay off
expect settlement.passed true
wait 3
state
)";

TEST_F(LoopScriptTest, PlayCollectAndBackOnTheMenuWithTheDiamondsAdded) {
  auto states = Launch(std::string(kToSettlement) + R"(tap BtnPickGold
wait-panel MainPanel 2
wait 0.5
expect menu.level "2"
state
quit
)");
  ASSERT_EQ(states.size(), 3u);
  const int before = states[0]["diamonds"].get<int>();
  const int earned = std::stoi(states[1]["settlement"]["diamonds"].get<std::string>());
  EXPECT_GT(earned, 0);
  EXPECT_EQ(states[0]["menu"]["diamondsShown"].get<int>(), before) << "the menu counted up to the stored value";
  EXPECT_EQ(states[2]["diamonds"].get<int>(), before + earned);
  EXPECT_EQ(states[2]["menu"]["diamondsShown"].get<int>(), before + earned) << "the menu shows them";
  EXPECT_EQ(states[2]["panels"], nlohmann::json::parse(R"(["MainPanel"])"));
  EXPECT_FALSE(states[2]["inLevel"].get<bool>());
}

TEST_F(LoopScriptTest, AHouseAdWatchedToTheEndDoublesTheDiamondsAndReturnsToTheMenu) {
  auto states = Launch(std::string(kToSettlement) + R"(tap BtnAds
wait 6.5
expect-panel RewardPanel
tap BtnBG
wait-panel MainPanel 2
wait 0.5
state
quit
)");
  ASSERT_EQ(states.size(), 3u);
  const int before = states[0]["diamonds"].get<int>();
  const int earned = std::stoi(states[1]["settlement"]["diamonds"].get<std::string>());
  EXPECT_EQ(states[2]["diamonds"].get<int>(), before + 2 * earned);
  EXPECT_EQ(states[2]["menu"]["diamondsShown"].get<int>(), before + 2 * earned);
}

TEST_F(LoopScriptTest, ARelaunchInTheMiddleOfTheLoopShowsTheMenuWithWhatWasSaved) {
  // Collected, then quit on the menu.
  auto first = Launch(std::string(kToSettlement) + "tap BtnPickGold\nwait-panel MainPanel 2\nwait 0.5\nstate\nquit\n");
  ASSERT_EQ(first.size(), 3u);
  const nlohmann::json saved = first[2];
  // The next launch: the menu with the same diamonds and the next level; then quit in the
  // middle of that level.
  auto second = Launch(R"(wait 0.5
close StoryPanel
tutorial off
expect-panel MainPanel
state
tap BtnStart
wait-panel GamePanel 2
autoplay on
wait 10
expect inLevel true
quit
)");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]["diamonds"], saved["diamonds"]);
  EXPECT_EQ(second[0]["menu"]["diamondsShown"], saved["diamonds"]);
  EXPECT_EQ(second[0]["menu"]["level"], "2");
  EXPECT_EQ(second[0]["grades"], saved["grades"]);
  // Quit during a level: the launch after still opens on the menu, the unfinished level
  // neither paid nor lost anything.
  auto third = Launch("wait 0.5\nexpect-panel MainPanel\nstate\nquit\n");
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0]["diamonds"], saved["diamonds"]);
  EXPECT_EQ(third[0]["menu"]["level"], "2");
  EXPECT_FALSE(third[0]["inLevel"].get<bool>());
}

TEST_F(LoopScriptTest, WithAutoplayTheBotsGoRoundTheWholeLoop) {
  // Ten frames a second, as on a slow phone (and quick under the sanitizers): every tap lands
  // a frame or two after it was aimed, so a bot that aims twice in one frame taps through a
  // closing screen onto the menu beneath and never gets to Play.
  // A fresh install: the first level waits for the first-run guide's swipes and tip pages, which
  // the bots pass as a new player reads them; the truck, the farm and the daily gift follow.
  auto states = Launch("wait 0.5\nstate\nwait 170\nstate\nquit\n", {"--autoplay", "--frame-time", "0.1"});
  ASSERT_EQ(states.size(), 2u);
  const auto& end = states[1];
  ASSERT_FALSE(end["loopBot"].is_null());
  EXPECT_GE(end["loopBot"]["starts"].get<int>(), 3) << "Play tapped on the menu level after level";
  EXPECT_GE(end["loopBot"]["collects"].get<int>() + end["loopBot"]["adCollects"].get<int>(), 1);
  EXPECT_GE(end["unlockedLevel"].get<int>(), 1);
  EXPECT_GT(end["diamonds"].get<int>(), states[0]["diamonds"].get<int>());
}

// Every third result screen leaves through an interstitial that comes up over it; the bot has to
// close it there, or the loop stops for good at the fourth level. Coarse frames make the levels
// (lost quickly) cheap to play through.
TEST_F(LoopScriptTest, WithAutoplayTheLoopGoesOnPastTheInterstitialAfterTheThirdResult) {
  // The first-run guide is kept away: its pages are walked by the test above. A look at 240 s
  // may fall on a result screen whose interstitial is just up; 40 s later the loop must have
  // gone past it.
  auto states = Launch("tutorial off\nwait 240\nstate\nwait 40\nstate\nquit\n", {"--autoplay", "--frame-time", "0.05"});
  ASSERT_EQ(states.size(), 2u);
  const auto& end = states[0];
  EXPECT_GE(end["settleTimes"].get<int>(), 4) << "stuck on the result screen behind the interstitial";
  EXPECT_GE(end["loopBot"]["starts"].get<int>(), 5);
  EXPECT_GT(states[1]["settleTimes"].get<int>(), end["settleTimes"].get<int>()) << "the loop stopped";
}

}  // namespace
