// The map, level chooser, collection and achievement screens end to end through the real binary
// and the main menu's buttons: an achievement earned in a level the bot plays, claimed with the
// diamonds read back and still claimed after a relaunch; a level replayed from the chooser and
// a locked one refused; the map there and back; the book paged by swipes.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class MapScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  testsupport::RunResult Run(const std::string& script) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << testsupport::kPastTheOpening << script;
    return testsupport::RunBinary(HAYRIDE_BINARY,
                                  {"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(), "--script",
                                   (dir_ / "s.txt").string()},
                                  dir_);
  }
  // The `state` lines of a run, in order.
  static std::vector<nlohmann::json> States(const std::string& out) {
    std::vector<nlohmann::json> states;
    size_t at = 0;
    while ((at = out.find("{\"frame\"", at)) != std::string::npos) {
      size_t end = out.find('\n', at);
      states.push_back(nlohmann::json::parse(out.substr(at, end - at)));
      at = end;
    }
    return states;
  }
  testsupport::TempFolder temp_{"hayride-mapscript"};
  const fs::path dir_ = temp_.path();
};

// A player's first evening: the bot's first level (seed 1) ends with an S, three stars, the first
// achievement's target. Back in the menu the player claims it, then replays level 1 from the
// chooser. Relaunched, the claim has stayed and a locked level does not start.
TEST_F(MapScriptTest, AfterTheFirstLevelTheAchievementIsClaimedOnceAndTheChooserReplaysLevelOne) {
  auto r = Run(R"(wait 0.5
expect achievementNew false
level 0 0
autoplay on
wait-panel SettlementPanel 90
autoplay off
wait 3
tap BtnPickGold
wait 1.5
expect-panel MainPanel
expect grades.0 S
expect achievementNew true
tap BtnAchievement
wait 0.3
state
tap BtnReceive
wait 0.3
state
expect achievementNew false
tap BtnBG
wait 0.3
tap BtnBack
wait 0.3
expect-panel MainPanel
tap LevelPanel
wait 0.5
tap Level_1
wait 1.2
state
quit
)");
  ASSERT_EQ(r.code, 0) << r.err;
  auto states = States(r.out);
  ASSERT_EQ(states.size(), 3u) << r.out;
  const int before = states[0]["diamonds"];
  EXPECT_EQ(states[1]["diamonds"].get<int>(), before + 10) << "the first achievement pays 10 diamonds";
  EXPECT_NE(states[1]["panels"].dump().find("RewardPanel"), std::string::npos) << states[1]["panels"];
  EXPECT_EQ(states[2]["levelIndex"], 0) << "the chosen level, not the next one";
  EXPECT_EQ(states[2]["unlockedLevel"], 1);
  EXPECT_EQ(states[2]["panels"], nlohmann::json::parse(R"(["GamePanel"])"));

  // Relaunched: nothing left to claim, and the locked third level cannot be tapped.
  r = Run(R"(wait 0.5
tap BtnAchievement
wait 0.3
state
tap BtnReceive
)");
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_NE(r.err.find("no active, interactable node named BtnReceive"), std::string::npos) << r.err;
  states = States(r.out);
  ASSERT_EQ(states.size(), 1u) << r.out;
  EXPECT_EQ(states[0]["diamonds"].get<int>(), before + 10);
  EXPECT_EQ(states[0]["achievementNew"], false);

  r = Run(R"(wait 0.5
tap LevelPanel
wait 0.5
tap Level_2
wait 0.2
tap Level_3
)");
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_NE(r.err.find("no active, interactable node named Level_3"), std::string::npos) << r.err;
}

// The map there and back, then the book from the menu paged by a swipe: "BtnLast" only shows
// past the first page, so tapping it proves the swipe turned the page.
TEST_F(MapScriptTest, TheMapAndTheBookOpenFromTheMenuAndLeadBackToIt) {
  auto r = Run(R"(wait 0.5
tap BtnMap
wait 1.5
expect-panel MapPanel
state
tap BtnBack
wait 0.3
expect-panel MapPanel
wait 1.2
state
tap BtnCollection
wait 0.3
drag 1400 540 500 540 0.3
tap BtnLast
tap BtnNext
tap BtnBack
state
quit
)");
  ASSERT_EQ(r.code, 0) << r.err;
  auto states = States(r.out);
  ASSERT_EQ(states.size(), 3u) << r.out;
  EXPECT_EQ(states[0]["panels"], nlohmann::json::parse(R"(["MapPanel"])")) << "the map replaces the menu";
  EXPECT_EQ(states[1]["panels"], nlohmann::json::parse(R"(["MainPanel"])"));
  EXPECT_EQ(states[2]["panels"], nlohmann::json::parse(R"(["MainPanel"])"));
}

}  // namespace
