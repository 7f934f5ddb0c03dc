// The shop screens end to end, through the real binary and its saved game: what each home shop
// cell offers for the balance, ownership and the check-in calendar; a purchase refused for want
// of currency; diamond prices paid in diamonds; equipping moving the mark and the bonus (across a
// relaunch too); upgrades up to and past their limits; a tab change pressed while one runs; and
// the sliding panels closing only once they are out of sight.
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

template <class Base>
class ShopScriptBase : public Base {
 protected:
  // Runs `script` on the saved game in this test's folder (kept between runs of one test),
  // after the first frame, which opens the main menu the shops go over.
  testsupport::RunResult Run(const std::string& script) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << testsupport::kPastTheOpening << script;
    return testsupport::RunBinary(HAYRIDE_BINARY,
                                  {"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(), "--script",
                                   (dir_ / "s.txt").string()},
                                  dir_);
  }
  // The player's gold in each `state` line of a run.
  static std::vector<int64_t> GoldOfStates(const std::string& out) {
    std::vector<int64_t> gold;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line[0] == '{') gold.push_back(nlohmann::json::parse(line).at("gold").get<int64_t>());
    return gold;
  }
  testsupport::TempFolder temp_{"hayride-shops"};
  const fs::path dir_ = temp_.path();
};
using ShopScriptTest = ShopScriptBase<::hayride::testing_support::ProcessStateTest>;

// The garage of the production store: 0 delivery truck (owned, equipped), 1 tractor (a check-in
// prize), 2 vintage truck (60 diamonds), 3 big rig (12000 gold).
TEST_F(ShopScriptTest, EachCellOffersWhatTheBalanceOwnershipAndCalendarAllow) {
  auto r = Run(R"(wallet 1000000 59
open HomePanel
tap BtnGarage
wait 0.6
expect shop.tab "garage"
expect shop.cells.0 "equipped"
expect shop.cells.1 "checkin"
# plenty of gold does not buy what is priced in diamonds
expect shop.cells.2 "short"
expect shop.cells.3 "buy"
wallet 0 60
tap BtnWardrobe
wait 0.6
tap BtnGarage
wait 0.6
expect shop.cells.2 "buy"
expect shop.cells.3 "short"
quit
)");
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(ShopScriptTest, APurchaseRefusedForWantOfCurrencyChangesNothing) {
  // The balance drops while the market shows its buy buttons; the press is refused.
  auto r = Run(R"(wallet 700 45
open HomePanel
tap BtnShop
wait 0.6
expect shop.cells.2 "buy"
wallet 700 0
tap BtnBuy
wait 0.6
expect gold 700
expect diamonds 0
expect shop.screens "[\"HomePanel\"]"
quit
)");
  EXPECT_EQ(r.code, 0) << r.err;
}

// Skin 2 of each list costs 60 diamonds; its bonus replaces the starting skin's.
struct SkinCase {
  const char* name;
  const char* tab;
  const char* owned;     // the state field of the owned skins
  const char* equipped;  // and of the equipped one
  const char* oldBonus;  // the starting skin's multiplier, 0.05 before
  const char* newBonus;  // skin 2's, raised by 0.1
  const char* newBefore;
  const char* newAfter;
};

// The truck's own income bonus stays while the farmer's clothes change.
constexpr SkinCase kSkinCases[] = {{"Garage", "BtnGarage", "truckSkins", "truckSkin", "income", "incomeSpeed", "0.0", "0.1"},
                                   {"Wardrobe", "BtnWardrobe", "roleSkins", "roleSkin", "animalScore", "income", "0.05",
                                    "0.15"}};

using ShopSkinTest = ShopScriptBase<::hayride::testing_support::ProcessStateTestWithParam<SkinCase>>;

TEST_P(ShopSkinTest, ADiamondSkinIsPaidInDiamondsAndEquippingMovesTheMarkAndTheBonus) {
  {
    const SkinCase& c = GetParam();
    const std::string owned = std::string("expect shop.") + c.owned, equipped = std::string("expect shop.") + c.equipped,
                      oldBonus = std::string("expect shop.bonus.") + c.oldBonus,
                      newBonus = std::string("expect shop.bonus.") + c.newBonus;
    auto r = Run("wallet 5000 100\nopen HomePanel\ntap " + std::string(c.tab) + "\nwait 0.6\n" + oldBonus +
                 " 0.05\n" + newBonus + " " + c.newBefore + "\n" +
                 "tap BtnBuy\nexpect gold 5000\nexpect diamonds 40\n" + owned + " [0,2]\n" +
                 "expect shop.cells.2 \"equip\"\n"
                 "# the new skin pops up first\n"
                 "wait-panel RewardPanel 1\ntap BtnBG\n"
                 "tap BtnApplySkin\n" +
                 equipped + " 2\nexpect shop.cells.0 \"equip\"\nexpect shop.cells.2 \"equipped\"\n" + oldBonus +
                 " 0.0\n" + newBonus + " " + c.newAfter + "\nquit\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The next launch starts with the skin and its bonus, and without the old one's.
    r = Run(equipped + " 2\n" + oldBonus + " 0.0\n" + newBonus + " " + c.newAfter + "\nexpect diamonds 40\nquit\n");
    EXPECT_EQ(r.code, 0) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, ShopSkinTest, ::testing::ValuesIn(kSkinCases),
                         [](const ::testing::TestParamInfo<SkinCase>& i) { return std::string(i.param.name); });

TEST_F(ShopScriptTest, TheTruckUpgradesToItsLastLevelAndNoFurther) {
  std::string script = "wallet 100000000 0\nopen TruckPanel\nwait 0.3\n"
                       "expect shop.truckScreen.level \"1\"\nexpect shop.truckScreen.price \"300\"\n"
                       "tap BtnUpgradeTruck\nexpect shop.truckLevel 1\nexpect gold 99999700\n"
                       "expect shop.truckScreen.level \"2\"\n";
  for (int i = 0; i < 14; ++i) script += "tap BtnUpgradeTruck\n";
  script += R"(expect shop.truckLevel 15
expect shop.truckScreen.level "Max"
expect shop.truckScreen.price "∞"
state
tap BtnUpgradeTruck
expect shop.truckLevel 15
state
quit
)";
  auto r = Run(script);
  ASSERT_EQ(r.code, 0) << r.err;
  // The press at the last level takes nothing.
  const std::vector<int64_t> gold = GoldOfStates(r.out);
  ASSERT_EQ(gold.size(), 2u) << r.out;
  EXPECT_EQ(gold[0], gold[1]);
}

TEST_F(ShopScriptTest, AWeaponTrackAtItsLimitShowsMaxStaysPressableAndChangesNothing) {
  std::string script = "wallet 1000000000 0\nweapon 1\nopen WeaponPanel\nwait 0.3\n"
                       "expect shop.weaponScreen.size \"1\"\n";
  for (int i = 0; i < 9; ++i) script += "tap BtnUpgradeSize\n";
  script += R"(expect shop.weaponLevels.1 [10,1]
expect shop.weaponScreen.size "Max"
expect shop.weaponScreen.sizePrice "∞"
expect shop.weaponScreen.canSize true
state
tap BtnUpgradeSize
expect shop.weaponLevels.1 [10,1]
state
tap BtnUpgradeDuration
expect shop.weaponLevels.1 [10,2]
expect shop.weaponScreen.duration "2"
quit
)";
  auto r = Run(script);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<int64_t> gold = GoldOfStates(r.out);
  ASSERT_EQ(gold.size(), 2u) << r.out;
  EXPECT_EQ(gold[0], gold[1]);
}

TEST_F(ShopScriptTest, UpgradeButtonsFollowTheGoldAndALockedWeaponStaysUnequipped) {
  auto r = Run(R"(wallet 100 0
open WeaponPanel
wait 0.3
expect shop.weaponScreen.canSize false
wallet 100000 0
wait 0.1
expect shop.weaponScreen.canSize true
# the first item of the row is the pat hand, still locked
tap WeaponItem
expect shop.weaponId 0
quit
)");
  EXPECT_EQ(r.code, 0) << r.err;
  r = Run(R"(wallet 299 0
open TruckPanel
wait 0.3
expect shop.truckScreen.canUpgrade false
wallet 300 0
wait 0.1
expect shop.truckScreen.canUpgrade true
quit
)");
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(ShopScriptTest, ATabPressedWhileAChangeRunsIsIgnored) {
  auto r = Run(R"(open HomePanel
tap BtnShop
expect shop.changingTab true
tap BtnGarage
wait 0.6
expect shop.tab "shop"
expect shop.changingTab false
tap BtnGarage
wait 0.6
expect shop.tab "garage"
# leaving in the middle of a change finishes it; the next visit answers the tabs at once
tap BtnWardrobe
wait 0.1
close HomePanel
open HomePanel
expect shop.tab "wardrobe"
expect shop.changingTab false
tap BtnShop
wait 0.6
expect shop.tab "shop"
quit
)");
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(ShopScriptTest, ASlidingPanelClosesOnlyOnceItHasSlidOut) {
  for (const char* panel : {"WeaponPanel", "TruckPanel"}) {
    auto r = Run(std::string("open ") + panel + R"(
wait 0.3
tap-at 960 20
wait 0.1
expect-panel )" + panel + R"(
wait 0.2
expect shop.screens []
quit
)");
    EXPECT_EQ(r.code, 0) << panel << r.err;
  }
}

// The way a player goes: from the main menu's buttons, and back to it each time.
TEST_F(ShopScriptTest, FromTheMainMenuATruckLevelASkinAndAWeaponUpgradeArePaidFor) {
  auto r = Run(R"(wallet 5000 100
wait 0.5
tap BtnTruck
wait 0.4
expect shop.screens "[\"TruckPanel\"]"
tap BtnUpgradeTruck
expect shop.truckLevel 1
expect gold 4700
tap-at 960 20
wait 0.4
expect shop.screens []
tap ImgTruck
wait 0.7
expect shop.tab "garage"
tap BtnBuy
expect diamonds 40
wait-panel RewardPanel 1
tap BtnBG
tap BtnApplySkin
expect shop.truckSkin 2
tap BtnBack
wait 0.2
expect shop.screens []
weapon 1
tap BtnWeapon
wait 0.4
tap BtnUpgradeSize
expect shop.weaponLevels.1 [2,1]
expect gold 4295
tap-at 960 20
wait 0.4
expect shop.screens []
expect-panel MainPanel
quit
)");
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(ShopScriptTest, BadWalletLinesAreRefusedBeforeTheRun) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"wallet -1 0\n", "expected GOLD from 0 to 2^53, got -1"},
      {"wallet 10 lots\n", "expected DIAMONDS from 0 to 2^31-1, got lots"},
      {"wallet 10 3000000000\n", "expected DIAMONDS from 0 to 2^31-1, got 3000000000"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.line);
    EXPECT_EQ(r.code, 2) << c.line << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.line << r.err;
  }
}

}  // namespace
