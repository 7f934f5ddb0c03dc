// The result screen end to end through the real binary, headless: the bot plays the first
// level to its result screen, then the script collects, or watches the house ad to its end,
// and the diamonds read back with `state` are the level's (or twice as many).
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

class SettlementScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Runs the script after the bot has brought the first level to its result screen; answers
  // the `state` lines it printed.
  std::vector<nlohmann::json> Run(const std::string& afterSettlement) {
    // The shared opening brings the game to a won result screen. If the bot does not get there
    // within 150 s, or loses, the script fails and the exit code is not 0. The outcome rests on
    // the fixed seed, so a change to the bot or the level can break these tests here first.
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << "tutorial off\nlevel 0 0\nautoplay on\nwait-panel SettlementPanel 150\n"
                                                      "autoplay off\nexpect settlement.passed true\n"
                                                   << afterSettlement;
    auto r = testsupport::RunBinary(HAYRIDE_BINARY,
                                    {"--headless", "--seed", "3", "--data-dir", (dir_ / "data").string(), "--script",
                                     (dir_ / "s.txt").string()},
                                    dir_);
    // An ASSERT cannot be used in a function that returns a value, so a failed run still comes
    // back to the test. That is why each caller asserts the number of states before it indexes
    // them.
    EXPECT_EQ(r.code, 0) << r.err;
    return testsupport::StateLines(r.out);
  }
  testsupport::TempFolder temp_{"hayride-settle"};
  // Must stay below temp_, which has to be built before its path can be read.
  const fs::path dir_ = temp_.path();
};

TEST_F(SettlementScriptTest, CollectingPaysTheLevelsDiamondsAndLeavesTheScreen) {
  // The wait lets the counting finish before the first `state`, so the amount read is the final
  // one. The second tap on BtnPickGold must neither fail the run nor pay again, which the balance
  // and settleTimes 1 both show.
  auto states = Run(R"(wait 3
expect settlement.counting false
state
tap BtnPickGold
tap BtnPickGold
wait 1
expect panels "[\"MainPanel\"]"
expect settleTimes 1
state
)");
  ASSERT_EQ(states.size(), 2u);
  // The result screen reports its diamonds as text and the balance is a number, so the text is
  // converted before adding.
  const int earned = std::stoi(states[0]["settlement"]["diamonds"].get<std::string>());
  EXPECT_GT(earned, 0);
  EXPECT_EQ(states[1]["diamonds"].get<int>(), states[0]["diamonds"].get<int>() + earned);
  EXPECT_EQ(states[1]["levelDiamonds"].get<int>(), earned);
}

TEST_F(SettlementScriptTest, AHouseAdWatchedToTheEndPaysTwiceTheDiamondsThroughTheRewardPopUp) {
  // The states are taken before the ad, with the reward pop-up open, and back in the menu. The 6.5
  // s wait has to outlast the ad, or the reward would not be there yet.
  auto states = Run(R"(wait 3
state
tap BtnAds
wait 6.5
expect reward.group RewardCurrency
expect-panel SettlementPanel
state
tap BtnBG
wait 1
expect panels "[\"MainPanel\"]"
state
)");
  ASSERT_EQ(states.size(), 3u);
  const int earned = std::stoi(states[0]["settlement"]["diamonds"].get<std::string>());
  const int before = states[0]["diamonds"].get<int>();
  // If the level earned 5, the pop-up reads "10" and the balance is already 10 higher while it is
  // open. Closing it must leave the balance as it is.
  EXPECT_EQ(states[1]["reward"]["text"].get<std::string>(), std::to_string(2 * earned));
  EXPECT_EQ(states[1]["diamonds"].get<int>(), before + 2 * earned);
  EXPECT_EQ(states[2]["diamonds"].get<int>(), before + 2 * earned) << "paid once";
}

TEST_F(SettlementScriptTest, TheRewardCommandQueuesRewardsAndRefusesBadLines) {
  // Both rewards are given before the first is dismissed. The queue counts the one on screen,
  // hence 2, and each tap on BtnBG moves on to the next until none is left. 15000 is shown
  // shortened as "15K".
  std::ofstream(dir_ / "r.txt", std::ios::trunc) << testsupport::kPastTheOpening << R"(reward gold 15000
reward animal product.animal.0 twemoji/1f414.svg 2
expect reward.text 15K
expect reward.queued 2
tap BtnBG
expect reward.text "Chicken X2"
tap BtnBG
expect reward null
)";
  auto ok = testsupport::RunBinary(HAYRIDE_BINARY,
                                   {"--headless", "--data-dir", (dir_ / "data").string(), "--script",
                                    (dir_ / "r.txt").string()},
                                   dir_);
  EXPECT_EQ(ok.code, 0) << ok.err;

  struct Bad {
    const char* line;
    const char* message;
  };
  // One case each for an unknown kind, an amount that is not a number, a missing count and a count
  // of 0. Each must end with code 2 and name the part that is wrong.
  const Bad cases[] = {
      {"reward sticker 5\n", "expected gold, diamond, common or animal, got sticker"},
      {"reward gold lots\n", "AMOUNT"},
      {"reward animal product.animal.0 twemoji/1f414.svg\n", "expected reward animal TEXT_KEY PICTURE COUNT"},
      {"reward animal product.animal.0 twemoji/1f414.svg 0\n", "COUNT"},
  };
  for (const Bad& c : cases) {
    std::ofstream(dir_ / "b.txt", std::ios::trunc) << c.line;
    auto r = testsupport::RunBinary(HAYRIDE_BINARY,
                                    {"--headless", "--data-dir", (dir_ / "data").string(), "--script",
                                     (dir_ / "b.txt").string()},
                                    dir_);
    EXPECT_EQ(r.code, 2) << c.line;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.line << r.err;
  }
}

}  // namespace
