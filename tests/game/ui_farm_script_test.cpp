// The farm end to end through the real binary, headless, as a player goes: from the main menu to
// the farm, the first duck, the five-more offer watched to its end; and three hours away from the
// farm screen, the offline earnings screen and its video, three times the income in all.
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

class FarmScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Runs `script` on a fresh game (with `extra` options); answers its `state` lines.
  std::vector<nlohmann::json> Run(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << testsupport::kPastTheOpening << script;
    std::vector<std::string> args{"--headless", "--seed", "2", "--data-dir", (dir_ / "data").string(),
                                  "--script", (dir_ / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = testsupport::RunBinary(HAYRIDE_BINARY, args, dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<nlohmann::json> states;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("{\"frame\"", 0) == 0) states.push_back(nlohmann::json::parse(line));
    return states;
  }
  testsupport::TempFolder temp_{"hayride-farm-script"};
  const fs::path dir_ = temp_.path();
};

TEST_F(FarmScriptTest, TheFirstDuckOffersFiveMoreForAHouseAdAndSixAreOwned) {
  // Every level unlocked, so the duck (second card, its buy button at 1754 395) can be bought.
  auto states = Run(R"(wait 0.5
close CheckInPanel
tap BtnFarm
wait-panel FarmPanel 3
wait 0.3
expect farm.1.count 0
state
tap-at 1754 395
wait 0.3
expect reward.group RewardAnimal
tap BtnBG
wait 0.3
expect-panel BuyChickenAdPanel
tap BtnAds
wait 6.5
expect farm.1.count 6
state
tap BtnBG
tap BtnBG
wait 0.5
expect panels "[\"FarmPanel\"]"
state
)",
                    {"--all-unlock"});
  ASSERT_EQ(states.size(), 3u);
  const int64_t price = states[0]["farm"][1]["nextPrice"].get<int64_t>();
  EXPECT_LE(states[1]["gold"].get<int64_t>(), states[0]["gold"].get<int64_t>() - price + 100)
      << "the five were free: only the first duck was paid (and a little income came in)";
  EXPECT_EQ(states[2]["farm"][1]["stage"].get<int>(), 2) << "six ducks are teens";
}

TEST_F(FarmScriptTest, ThreeHoursAwayFromTheFarmPayTheCapAndTheVideoTwiceAsMuchAgain) {
  auto states = Run(R"(wait 0.5
tap BtnFarm
wait-panel FarmPanel 3
wait 0.3
tap-at 1312 395
wait 0.3
tap BtnBG
wait 0.3
expect farm.0.count 1
state
focus lost
clock +10800
focus gained
wait 0.3
expect-panel OfflinePanel
state
tap BtnAd
wait 6.5
expect reward.group RewardCurrency
state
tap BtnBG
wait 0.5
expect panels "[\"FarmPanel\"]"
state
)");
  ASSERT_EQ(states.size(), 4u);
  const int64_t perSecond = states[0]["incomePerSecond"].get<int64_t>();
  ASSERT_GT(perSecond, 0);
  const int64_t start = states[0]["gold"].get<int64_t>();
  const int64_t once = perSecond * 7200;  // the farm's cap: two hours
  EXPECT_EQ(states[1]["gold"].get<int64_t>(), start + once);
  // The video's 6.5 s add a few seconds of income on top.
  EXPECT_GE(states[2]["gold"].get<int64_t>(), start + 3 * once);
  EXPECT_LE(states[2]["gold"].get<int64_t>(), start + 3 * once + 8 * perSecond);
  EXPECT_LE(states[3]["gold"].get<int64_t>(), start + 3 * once + 9 * perSecond) << "the bonus is paid once";
}

}  // namespace
