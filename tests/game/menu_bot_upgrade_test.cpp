// The loop bot's upgrades: what it wants and when it saves (a table over the offers), and end to
// end through the real binary that it buys the truck and the weapon on their screens, switches
// to the newest weapon it owns and, after a lost level, keeps the farm from spending what the
// next upgrade costs.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameplay/bot/upgrade_bot.h"
#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace hayride {
namespace {

struct WantCase {
  const char* what;
  UpgradeOffers offers;
  int64_t gold;
  bool lostLast;
  UpgradeKind wanted;
  UpgradeKind toBuy;
  int64_t reserve;
};

class UpgradeChoice : public ::testing::TestWithParam<WantCase> {};

TEST_P(UpgradeChoice, WantsTheTruckUnlessAWeaponTrackCostsLessThanHalfAndSavesOnlyAfterALoss) {
  const WantCase& c = GetParam();
  EXPECT_EQ(UpgradeBot::Wanted(c.offers), c.wanted);
  EXPECT_EQ(UpgradeBot::ToBuy(c.offers, c.gold), c.toBuy);
  EXPECT_EQ(UpgradeBot::FarmReserve(c.offers, c.lostLast), c.reserve);
}

INSTANTIATE_TEST_SUITE_P(
    Bot, UpgradeChoice,
    ::testing::Values(
        WantCase{"no weapon yet: the truck", {300, -1, -1}, 500, false, UpgradeKind::Truck, UpgradeKind::Truck, 0},
        WantCase{"a weapon track at half the truck's price is not enough", {600, 300, 400}, 700, true,
                 UpgradeKind::Truck, UpgradeKind::Truck, 600},
        WantCase{"the cheaper track once it is under half", {1600, 700, 540}, 500, true,
                 UpgradeKind::WeaponDuration, UpgradeKind::None, 540},
        WantCase{"size first on a tie", {4000, 810, 810}, 810, false, UpgradeKind::WeaponSize,
                 UpgradeKind::WeaponSize, 0},
        WantCase{"short of the price: nothing now, and the farm keeps it after a loss", {2500, 1500, 1600}, 2499,
                 true, UpgradeKind::Truck, UpgradeKind::None, 2500},
        WantCase{"the truck at its last level: the weapon", {-1, 5000, -1}, 9000, false, UpgradeKind::WeaponSize,
                 UpgradeKind::WeaponSize, 0},
        WantCase{"everything at its limit: nothing to save for", {-1, -1, -1}, 1000000, true, UpgradeKind::None,
                 UpgradeKind::None, 0}),
    [](const ::testing::TestParamInfo<WantCase>& info) { return "case" + std::to_string(info.index); });

class MenuBotUpgradeTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  testsupport::RunResult Run(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << testsupport::kPastTheOpening << script;
    std::vector<std::string> args = {"--headless", "--log", "--seed", "1", "--data-dir", (dir_ / "data").string(),
                                     "--script", (dir_ / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunBinary(HAYRIDE_BINARY, args, dir_);
  }
  static std::vector<nlohmann::json> States(const std::string& out) {
    return testsupport::StateLines(out);
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  testsupport::TempFolder temp_{"hayride-upgrade-bot"};
  const fs::path dir_ = temp_.path();
};

// With a full purse after a win the farm goes first (it buys at most twenty animals), then the
// truck and the weapon screens take what is left, one tap at a time, and the bot switches from
// the pat to the gravity gun, which it owns too.
TEST_F(MenuBotUpgradeTest, AFullPurseBuysTruckAndWeaponLevelsOnTheirScreensAndTheNewestWeapon) {
  auto r = Run(R"(wallet 200000 0
weapon 3
weapon 1
autoplay on
wait-panel GamePanel 90
state
autoplay off
quit
)");
  ASSERT_EQ(r.code, 0) << r.err;
  auto states = States(r.out);
  ASSERT_EQ(states.size(), 1u);
  const auto& s = states[0];
  const auto& bot = s["loopBot"];
  EXPECT_EQ(s["shop"]["weaponId"], 3);
  EXPECT_EQ(bot["weaponChanges"], 1);
  const int trucks = s["shop"]["truckLevel"].get<int>();
  const auto& gun = s["shop"]["weaponLevels"]["3"];
  const int weaponLevels = gun[0].get<int>() + gun[1].get<int>() - 2;
  EXPECT_GE(trucks, 3);
  EXPECT_GE(weaponLevels, 2);
  EXPECT_EQ(bot["truckUpgrades"], trucks);
  EXPECT_EQ(bot["weaponUpgrades"], weaponLevels);
  // Each purchase is a tap on the screen's own button and a line the report counts.
  EXPECT_EQ(Count(r.err, "autoplay: tap BtnUpgradeTruck"), trucks);
  EXPECT_EQ(Count(r.err, "autoplay: bought truck level "), trucks);
  EXPECT_EQ(Count(r.err, "autoplay: bought weapon 3 "), weaponLevels);
  EXPECT_NE(r.err.find("autoplay: bought truck level 2 for 300 gold"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("autoplay: equipped weapon 3"), std::string::npos);
  EXPECT_NE(r.err.find("autoplay: tap WeaponItem"), std::string::npos);
  EXPECT_LT(r.err.find("autoplay: farm bought"), r.err.find("autoplay: tap BtnTruck")) << "after a win, the farm first";
  EXPECT_EQ(s["inLevel"], true) << "and then it plays";
  EXPECT_GE(s["gold"].get<int64_t>(), 0);
}

// A fresh install loses the city's last level (coarse frames keep it quick, and lose it sooner);
// the next round goes to the truck screen first,
// and the farm leaves the price of the next truck level in the purse (500 - 300 = 200, under
// 600), so no chicken is bought. The level line tells the seconds the level took.
TEST_F(MenuBotUpgradeTest, AfterALossTheTruckComesFirstAndTheFarmKeepsWhatTheNextLevelCosts) {
  auto r = Run(R"(level 0 29
autoplay on
wait-panel SettlementPanel 200
wait-panel MainPanel 20
wait-panel GamePanel 60
state
autoplay off
quit
)",
               {"--frame-time", "0.05"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto states = States(r.out);
  ASSERT_EQ(states.size(), 1u);
  const auto& s = states[0];
  ASSERT_NE(r.err.find("autoplay: level 01_30 lost"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" s\n", r.err.find("autoplay: level 01_30 lost, score")), std::string::npos);
  EXPECT_NE(r.err.find("KiB, played "), std::string::npos);
  EXPECT_EQ(s["shop"]["truckLevel"], 1);
  EXPECT_EQ(s["gold"], 200);
  EXPECT_EQ(r.err.find("autoplay: farm bought"), std::string::npos) << "the farm spent what the truck needs";
  EXPECT_EQ(s["loopBot"]["truckUpgrades"], 1);
}

}  // namespace
}  // namespace hayride
