// Prizes: which reward operator each prize type gets in each list, what granting and showing a
// prize does (balances read back from the preferences store), and the loader's refusal of a
// prize that could never be granted.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/setting_mananger.h"
#include "economy/reward_operator.h"
#include "economy_store_fixture.h"
#include "engine/resources.h"

namespace hayride::testing_store {
namespace {

// Built from the source directory, so the load tests find the assets whatever the working
// directory is.
constexpr const char* kAssets = HAYRIDE_SOURCE_DIR "/assets";
using PrizeType = Prize::PrizeType;

TEST(PrizeOperatorTest, EachListGivesItsTypesTheirOperator) {
  struct Case {
    PrizeType type;
    const std::type_info* checkIn;  // null: no operator in that list
    const std::type_info* event;
  };
  const Case cases[] = {
      {PrizeType::Gold, &typeid(GoldRewardOperator), &typeid(GoldRewardOperator)},
      {PrizeType::CarSkin, &typeid(CarSkinRewardOperator), &typeid(CarSkinRewardOperator)},
      {PrizeType::Offline, nullptr, &typeid(IncomeRewardOperator)},
      {PrizeType::Income, nullptr, &typeid(IncomeUpRewardOperator)},
      {PrizeType::IncomeCycle, nullptr, &typeid(IncomeCycleUpRewardOperator)},
      {PrizeType::Diamond, &typeid(DiamondRewardOperator), nullptr},
      {PrizeType::RoleSkin, &typeid(RoleSkinRewardOperator), nullptr},
  };
  for (const Case& c : cases) {
    for (PrizeList list : {PrizeList::CheckIn, PrizeList::Event}) {
      const std::type_info* want = list == PrizeList::CheckIn ? c.checkIn : c.event;
      auto op = CreateRewardOperator(c.type, list);
      const int type = static_cast<int>(c.type);
      if (!want) {
        EXPECT_EQ(op, nullptr) << "type " << type;
      } else {
        ASSERT_NE(op, nullptr) << "type " << type;
        // typeid on the dereferenced pointer gives the class of the object itself, not the base
        // class the pointer is declared with. The null check above must come first, because typeid
        // throws on a null polymorphic pointer.
        EXPECT_EQ(typeid(*op), *want) << "type " << type;
      }
      // The reader accepts exactly the types that have an operator.
      EXPECT_EQ(PrizeTypeAllowed(list, c.type), want != nullptr) << "type " << type;
    }
  }
}

using PrizeGrantTest = StoreFixture;

TEST_F(PrizeGrantTest, GrantingPaysOrUnlocksAndShowsThePrize) {
  struct Case {
    const char* what;
    PrizeType type;
    PrizeList list;
    // Its meaning depends on the type: an amount for gold and diamonds, hours for Offline, a
    // factor for the two boosts.
    int count;
    int productId;
    int64_t goldAfter;
    int diamondAfter;
    std::string shown;       // what the pop-up got; "" for nothing
    std::string showReward;  // the key the event screen shows
  };
  // Sets the rate behind the Offline case: 5 gold × 2 hours × 3600 seconds = 36,000. The boosts
  // stay on the farm after their case and raise its rate, so they stand at the end of the table.
  SetFarmIncome(5);
  const Case cases[] = {
      {"gold", PrizeType::Gold, PrizeList::CheckIn, 12000, 0, 500 + 12000, 30, "gold 12K", "prize.name"},
      {"diamonds", PrizeType::Diamond, PrizeList::CheckIn, 15, 0, 500, 45, "diamond 15", ""},
      {"two hours of income", PrizeType::Offline, PrizeList::Event, 2, 0, 500 + 36000, 30, "gold 36K", "prize.name"},
      {"truck skin", PrizeType::CarSkin, PrizeList::Event, 1, 2, 500, 30, "common  twemoji/1f69c.svg", ""},
      {"character skin", PrizeType::RoleSkin, PrizeList::CheckIn, 1, 1, 500, 30, "common  twemoji/1f69c.svg", ""},
      {"income boost", PrizeType::Income, PrizeList::Event, 2, 0, 500, 30, "", "prize.name"},
      {"speed boost", PrizeType::IncomeCycle, PrizeList::Event, 3, 0, 500, 30, "", "prize.name"},
  };
  for (const Case& c : cases) {
    // Both balances and the pop-up record are reset for each case, so the expected values are
    // absolute and do not depend on the cases before. A skin or boost prize must leave 500 gold
    // and 30 diamonds as they are.
    user_->SetGold(500);
    user_->SetDiamond(30);
    shown_.clear();
    Prize prize;
    prize.type = c.type;
    prize.name = "prize.name";
    prize.count = c.count;
    prize.productId = c.productId;
    prize.image.path = "twemoji/1f69c.svg";
    prize.rewardOperator = BindRewardOperator(prize, c.list);
    ASSERT_NE(prize.rewardOperator, nullptr) << c.what;
    prize.rewardOperator->RewardOperate(prize);  // the running game's player
    prize.rewardOperator->ShowRewardUI(prize);
    EXPECT_EQ(StoredGold(), c.goldAfter) << c.what;
    EXPECT_EQ(StoredDiamond(), c.diamondAfter) << c.what;
    // The skin cases expect two spaces after "common" because the recorder joins the kind, an
    // empty text and the image path.
    EXPECT_EQ(shown_, c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown}) << c.what;
    EXPECT_EQ(prize.rewardOperator->ShowReward(prize), c.showReward) << c.what;
  }
  EXPECT_TRUE(user_->CarSkin().Contains(2));
  EXPECT_NE(StoredRow("UnlockCarSkins").find("\"2\":"), std::string::npos);
  EXPECT_TRUE(user_->CharacterSkin().Contains(1));
  EXPECT_NE(StoredRow("UnlockCharacterSkins").find("\"1\":"), std::string::npos);
  // The boosts reached the running farm, for 900 seconds each.
  GameFarm& farm = *root_->GetGameFarm();
  ASSERT_NE(farm.IncomeMuliTimer.Get(), nullptr);
  // The farm keeps a boost as the part above normal, so a factor of 2 is stored as 1 and the
  // factor of 3 below as 2. The income part is also scaled by the farm's own multiplier, which
  // SetFarmIncome(5) has raised to 50.
  EXPECT_FLOAT_EQ(farm.ExtraIncomeMuli, 1 * farm.setting.IncomeMulti);
  EXPECT_FLOAT_EQ(farm.IncomeMuliTimer->duration, 900);
  ASSERT_NE(farm.CycleMuliTimer.Get(), nullptr);
  EXPECT_FLOAT_EQ(farm.ExtraCycleSpeedMuli, 2);
  EXPECT_FLOAT_EQ(farm.CycleMuliTimer->duration, 900);
}

TEST_F(PrizeGrantTest, IncomePrizeGoldIsWorkedOutBeyond32BitsAndHeldAtTheBalancesRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* what;
    int64_t perSecond;
    int hours;
    int64_t goldBefore, prizeGold, goldAfter;
  };
  // One million hours are 3.6e9 seconds, already past the 32-bit limit before the rate of 5 makes
  // it 18e9. In the second case 86,400 seconds at a thousandth of the maximum come to about 86
  // times the maximum, so the prize itself is held. In the third the prize is an ordinary 3600 and
  // the addition to the full balance is what must stop.
  const Case cases[] = {
      {"hours × 3600 past 32 bits", 5, 1'000'000, 500, 18'000'000'000, 18'000'000'500},
      {"a product past 64 bits", kMax / 1000, 24, 500, kMax, kMax},
      {"on a full balance", 1, 1, kMax, 3600, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetFarmIncome(c.perSecond);
    user_->SetGold(c.goldBefore);
    Prize prize;
    prize.type = PrizeType::Offline;
    prize.count = c.hours;
    EXPECT_EQ(IncomeRewardOperator::Gold(prize), c.prizeGold);
    // Uses the overload that takes the player explicitly, on an operator created on the spot, so
    // the prize needs no bound operator.
    IncomeRewardOperator().RewardOperate(prize, *user_);
    EXPECT_EQ(StoredGold(), c.goldAfter);
  }
}

TEST_F(PrizeGrantTest, IncomePrizeWithoutAFarmPaysNothing) {
  // Cleared before this test asks for the farm, so none can be created. The prize must then leave
  // the 500 gold untouched and log the reason instead of using a null farm.
  settings_->citySetting.reset();  // no cities, so no farm
  Prize prize;
  prize.type = PrizeType::Offline;
  prize.count = 4;
  IncomeRewardOperator().RewardOperate(prize, *user_);
  EXPECT_EQ(StoredGold(), 500);
  EXPECT_TRUE(Logged(hr::LogLevel::Error, "no farm is running"));
}

class PrizeLoadTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    hr::Resources::SetRoot(kAssets);
    InstallRewardOperators();
  }
  // The binder is static and outlives the test, so it is cleared to keep later tests from loading
  // with operators they did not install.
  void TearDown() override { SettingsLoader::SetRewardOperatorBinder({}); }
};

TEST_F(PrizeLoadTest, APrizeOfATypeWithoutOperatorIsRefusedNamingIt) {
  auto game = hr::Resources::LoadJson(SettingsLoader::kGameSettingFile);
  ASSERT_TRUE(game) << game.error;
  auto checkIn = hr::Resources::LoadJson("settings/check_in.json");
  ASSERT_TRUE(checkIn) << checkIn.error;
  hr::Json doc = *game.value;
  hr::Json inlineCheckIn = *checkIn.value;
  // Offline is a valid prize type with an operator in the event list, so the refusal tests the
  // rule for the check-in list and not just an unknown name. The error has to point at index 2,
  // the entry changed here.
  inlineCheckIn["prizes"][2]["type"] = "Offline";
  // Puts the edited check-in settings straight into the game document, so the reader sees the
  // change without a file being written.
  doc["checkInSetting"] = inlineCheckIn;
  auto loaded = SettingsLoader::ReadGameSetting(doc, "game.json");
  EXPECT_FALSE(loaded);
  EXPECT_NE(loaded.error.find("$.checkInSetting.prizes[2].type"), std::string::npos) << loaded.error;
  EXPECT_NE(loaded.error.find("\"Offline\""), std::string::npos) << loaded.error;

  // A prize left without an operator (no binder ran) is named by the check the loader runs.
  GameSetting setting;
  // The type is left at its default, which the expected message shows to be Gold.
  Prize p;
  p.id = 0;
  p.name = "Prize_Gold";
  setting.checkInSetting.prizes.push_back(p);
  const std::string error = CheckRewardOperators(setting);
  EXPECT_NE(error.find("check-in prize 0 \"Prize_Gold\" of type \"Gold\" has no reward operator"), std::string::npos)
      << error;
  // Binds the element inside the setting, because push_back stored a copy and a change to p would
  // not reach it.
  setting.checkInSetting.prizes[0].rewardOperator = BindRewardOperator(p, PrizeList::CheckIn);
  EXPECT_EQ(CheckRewardOperators(setting), "");
}

TEST_F(PrizeLoadTest, LoadingTheGameBindsEveryPrizeAndTheStores) {
  SettingsLoader::SetRewardOperatorBinder({});  // the loader installs the operators itself
  hr::Engine engine;
  auto* mgr = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
  const std::string error = SettingsLoader::LoadAll(*mgr);
  ASSERT_EQ(error, "");
  for (const auto& set : {mgr->gameSetting, mgr->gameSetting_test}) {
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(CheckRewardOperators(*set), "");
    // An empty list would pass the operator check without testing anything.
    ASSERT_FALSE(set->eventPrizeSetting.prizes.empty());
  }
  ASSERT_NE(mgr->goldStoreSetting, nullptr);
  ASSERT_NE(mgr->goldStoreSetting_test, nullptr);
  ASSERT_NE(mgr->DiamondStore_test, nullptr);
  // The skins the check-in and event prizes hand out exist in the store.
  const int carSkins = static_cast<int>(mgr->goldStoreSetting->carSkins.size());
  const int roleSkins = static_cast<int>(mgr->goldStoreSetting->CharacterSkins.size());
  for (const auto& prize : mgr->gameSetting->checkInSetting.prizes) {
    if (prize.type == PrizeType::CarSkin) {
      EXPECT_LT(prize.productId, carSkins);
    }
    if (prize.type == PrizeType::RoleSkin) {
      EXPECT_LT(prize.productId, roleSkins);
    }
  }
  // Only truck skins are looked at here, since the event list has no operator for character skins
  // and the reader refuses that type.
  for (const auto& prize : mgr->gameSetting->eventPrizeSetting.prizes) {
    if (prize.type == PrizeType::CarSkin) {
      EXPECT_LT(prize.productId, carSkins);
    }
  }
}

}  // namespace
}  // namespace hayride::testing_store
