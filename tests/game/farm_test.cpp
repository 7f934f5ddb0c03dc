// GameFarm: stages by count, income per cycle and per second, buying against the stored gold,
// income timers that count real time while the game is slowed, the two boosts, and the move to
// another city's farm.
#include "support/process_state.h"
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "city_farm_fixture_test.h"
#include "farm/economy_table.h"
#include "meta/game_achievement.h"

namespace hayride::testing_city {
namespace {

using S = AnimalStage;

class FarmTest : public CityFarmTest {};

// In the fixture the stages begin at 1, 5 and 10 animals, and the table tries both sides of the
// two upper steps. With none owned the stage is none, but the picture is already that of stage 1.
TEST_F(FarmTest, StageAndPictureFollowTheCountOwned) {
  struct Case {
    int count;
    S stage;
    const char* picture;
  };
  const Case cases[] = {
      {0, S::none, "stage1.svg"},    {1, S::Stage1, "stage1.svg"},  {4, S::Stage1, "stage1.svg"},
      {5, S::Stage2, "stage2.svg"},  {9, S::Stage2, "stage2.svg"},  {10, S::Stage3, "stage3.svg"},
      {12, S::Stage3, "stage3.svg"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(GameFarm::StageLogic(Animal(0), c.count), c.stage);
    EXPECT_EQ(Farm().ReturnAnimalImage(Animal(0), c.count).path, c.picture);
  }
  // The stage data of the owned count: none is reported through stage 1.
  const AnimalStageData& none = Farm().GetAnimalStageData(0);
  // Compared by address: with nothing owned the farm hands out the stage 1 entry itself, with its
  // type reading none, so the type and not the entry tells whether an animal is owned.
  EXPECT_EQ(&none, &Animal(0).stage1);
  EXPECT_EQ(none.stageType, S::none);
  Farm().ReceivedAnimal(Animal(0), 5);
  const AnimalStageData& second = Farm().GetAnimalStageData(0);
  EXPECT_EQ(&second, &Animal(0).stage2);
  EXPECT_EQ(second.stageType, S::Stage2);
}

// A count of 6 would normally show stage 2. The lock picture takes precedence until level 3 is
// unlocked, and then the same call returns the stage picture.
TEST_F(FarmTest, ALockedKindShowsItsLockedPicture) {
  Animal(1).UnlockLevel = 3;
  Start();
  EXPECT_FALSE(Farm().AnimalIsUnlock(1));
  EXPECT_EQ(Farm().ReturnAnimalImage(Animal(1), 6).path, "twemoji/1f512.svg");
  City().UnlockLevel(3);
  EXPECT_TRUE(Farm().AnimalIsUnlock(1));
  EXPECT_EQ(Farm().ReturnAnimalImage(Animal(1), 6).path, "stage2.svg");
}

TEST_F(FarmTest, AKindOfACityNotYetActivatedStaysLocked) {
  Start();
  // City 1's levels reached, but city 1 is not activated: its kinds stay locked.
  CityRecord().UnlockCity(1);
  CityRecord().UnlockLevel(1, 4);
  EXPECT_FALSE(Farm().AnimalIsUnlock(6));
  EXPECT_TRUE(Farm().AnimalIsUnlock(0));
  // Activating the city is the one thing that changes between the two checks of kind 6, so it
  // alone decides the unlock here.
  CityRecord().ActiveCity(1);
  EXPECT_TRUE(Farm().AnimalIsUnlock(6));
}

// Income per cycle is income × (1 + incomeMulitple × curve)^(n − 1) times the multipliers, with
// the fraction dropped. Three animals give 10 × 1.1² = 12.1, paid as 12; with a farm multiplier of
// 1.5 that is 18.15, paid as 18. The per-second value divides by the cycle and truncates too, so
// 18 every 10 seconds reads as 1.
TEST_F(FarmTest, IncomePerCycleAndPerSecond) {
  struct Case {
    const char* what;
    float income, incomeMulitple, curve;
    int count;
    unsigned cycle;
    float farmMulti, incomeBonus, speedBonus;
    int64_t perCycle, perSecond;
  };
  const Case cases[] = {
      {"one animal: the base income", 10, 0.5f, 0.2f, 1, 10, 1, 0, 0, 10, 1},
      {"three grow by 1.1 squared, 12.1 paid as 12", 10, 0.5f, 0.2f, 3, 10, 1, 0, 0, 12, 1},
      {"the farm multiplier", 10, 0.5f, 0.2f, 3, 10, 1.5f, 0, 0, 18, 1},
      {"the global income bonus adds to it", 10, 0.5f, 0.2f, 1, 10, 1, 0.5f, 0, 15, 1},
      {"the global speed bonus shortens the cycle", 100, 0, 0, 1, 10, 1, 0, 1, 100, 20},
      {"twenty animals, income per second truncated", 7, 0.1f, 1, 20, 3, 1, 0, 0, 42, 14},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the stored herd, because the farm below is built from local data and would otherwise
    // start with the previous row's animals.
    hr::PlayerPrefs::DeleteAll();
    FarmAnimal& a = Animal(0);
    a.income = c.income;
    a.incomeMulitple = c.incomeMulitple;
    a.incomeCurve = hr::Curve::Constant(c.curve);
    a.incomeCycle = c.cycle;
    // A copy, so the row's multiplier does not change the fixture's city.
    FarmSetting setting = cities_->citys[0].farm;
    setting.IncomeMulti = c.farmMulti;
    attributes_->IncomeBonudsMulti = c.incomeBonus;
    // A speed bonus of 1 doubles the speed: the 10-second cycle becomes 10 / (1 + 1) = 5, and 100
    // gold per cycle yields 20 per second.
    attributes_->IncomeSpeedBonudsMulti = c.speedBonus;
    GameFarm farm(std::make_shared<FarmData>(FarmData::GetLocalData()), setting, nullptr);
    EXPECT_EQ(farm.CalcIncomePerSecond(), 0) << "nothing owned";
    farm.ReceivedAnimal(a, c.count);
    EXPECT_EQ(farm.CalcAnimalIncome(0), c.perCycle);
    EXPECT_EQ(farm.CalcIncomePerSecond(), c.perSecond);
  }
}

// Each step has to be capped separately: the income of one kind, the sum over two kinds already at
// the maximum, the payment onto a balance of 500, and the offline total over 600 seconds.
// Converting infinity to an integer is undefined in C++, so the cap has to come before the
// conversion.
TEST_F(FarmTest, IncomeOfAHerdFarBeyondItsPenIsHeldAtTheBalancesRange) {
  // 1000 animals grow the income by 1.1^999: infinite in single precision.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  Animal(0).incomeCycle = 1;
  Animal(1).incomeCycle = 1;
  Start();
  User().SetGold(500);
  FarmData& record = *Farm().farmData;
  // Written straight into the record, because such a herd is far beyond the countMax of 20 at
  // which buying stops.
  record.RecordAnimal(0, 1000);
  record.RecordAnimal(1, 1000);
  EXPECT_EQ(Farm().CalcAnimalIncome(0), kMax);
  EXPECT_EQ(Farm().CalcIncomePerSecond(), kMax) << "two such kinds";
  Farm().PickUpIncome(0);
  EXPECT_EQ(StoredGold(), kMax);

  // Emptied first, so the full balance at the end can only come from the offline payment.
  User().SetGold(0);
  Farm().RecordOfflineTime();
  GameClock::Advance(600);
  int64_t total = 0, away = 0;
  EXPECT_TRUE(Farm().PickUpOfflieIncome(total, away));
  EXPECT_EQ(away, 600);
  EXPECT_EQ(total, kMax);
  EXPECT_EQ(StoredGold(), kMax);
}

// With none owned, price and income are those of the first animal, 100 and 10, so a kind can be
// shown with sensible figures before it is bought.
TEST_F(FarmTest, AKindNotOwnedIsPricedAndValuedAsItsFirstAnimal) {
  Start();
  EXPECT_EQ(Farm().CalcAnimalIncome(2), 10);
  EXPECT_FLOAT_EQ(Farm().GetAnimalPrice(2), 100);
  Farm().ReceivedAnimal(Animal(2), 2);
  // The third unit: 100 × 1.1².
  EXPECT_NEAR(Farm().GetAnimalPrice(2), 121, 1e-3);
  EXPECT_EQ(Farm().CalcAnimalIncome(99), 0) << "unknown kind";
  // Ids run from 0 to 11, so 12 is the first invalid one. GetAnimal throws for it, whereas
  // CalcAnimalIncome above answers 0 for an unknown kind.
  EXPECT_THROW(Farm().GetAnimal(12), std::out_of_range);
}

TEST_F(FarmTest, BuyingChecksTheLimitThenThePriceAndPaysFromTheStoredGold) {
  Start();
  User().SetGold(1000);

  // The third animal costs 121: owned 2, buying 1 prices unit 3.
  Farm().ReceivedAnimal(Animal(0), 2);
  EXPECT_EQ(Farm().BuyAnimal(User(), Animal(0), 1), StoreReceipt::successed);
  EXPECT_EQ(StoredGold(), 1000 - 121);
  EXPECT_EQ(Farm().GetAnimalCount(0), 3);
  // Checks the saved text as well as the count in memory, so a purchase that was never written
  // would be noticed.
  EXPECT_NE(StoredAnimals().find(R"("0":{"count":3)"), std::string::npos) << StoredAnimals();
  ASSERT_FALSE(events_->events.empty());
  EXPECT_EQ(events_->events.back().first, "ChickenCount_01");

  // Not enough gold: nothing recorded.
  User().SetGold(50);
  EXPECT_EQ(Farm().BuyAnimal(User(), Animal(0), 1), StoreReceipt::notEnoughGold);
  EXPECT_EQ(StoredGold(), 50);
  EXPECT_EQ(Farm().GetAnimalCount(0), 3);

  // At countMax: limit before any price check.
  User().SetGold(1'000'000'000);
  // Brings the herd from 3 to the countMax of 20. The balance is far above any price, so the limit
  // receipt cannot be a hidden lack of gold.
  Farm().ReceivedAnimal(Animal(0), 17);
  EXPECT_EQ(Farm().BuyAnimal(User(), Animal(0), 1), StoreReceipt::limit);
  EXPECT_EQ(StoredGold(), 1'000'000'000);
  EXPECT_EQ(Farm().GetAnimalCount(0), 20);
  EXPECT_TRUE(Farm().CountLimit(Animal(0)));
}

// The stage reported is that of the total herd, not of the animals just received: 4 more on top of
// 1 make 5, which is stage 2.
TEST_F(FarmTest, ReceivingAnimalsTellsTheCollectionTheStageReached) {
  std::vector<std::pair<int, S>> reached;
  Start();
  Farm().AddOnAnimalStage([&](int id, S stage) { reached.emplace_back(id, stage); });
  Farm().ReceivedAnimal(Animal(3), 1);
  Farm().ReceivedAnimal(Animal(3), 4);
  EXPECT_EQ(reached, (std::vector<std::pair<int, S>>{{3, S::Stage1}, {3, S::Stage2}}));
}

// At a time scale of 0.001 the whole run amounts to about 0.03 scaled seconds, so any payment
// proves that the timers use real time. The first falls between 9.5 and 10.5 seconds, the second
// before 20.5.
TEST_F(FarmTest, IncomeTimersCountRealTimeWhileTheGameIsSlowed) {
  Start();
  User().SetGold(0);
  Farm().ReceivedAnimal(Animal(0), 1);  // 10 gold every 10 seconds
  hr::Time::SetTimeScale(0.001f);       // a paused level
  engine_.RunFor(9.5);
  EXPECT_EQ(StoredGold(), 0);
  engine_.RunFor(1.0);
  EXPECT_EQ(StoredGold(), 10);
  engine_.RunFor(10.0);
  EXPECT_EQ(StoredGold(), 20) << "the timer loops";
  // Each payment stamps the kind's last income time.
  GameClock::Advance(30);
  engine_.RunFor(10.0);
  EXPECT_NE(StoredAnimals().find("\"lastTimeStamp\":\"" + Now() + "\""), std::string::npos) << StoredAnimals();
}

// The listener is called while the timer runs, not just when it ends: more than 200 calls in 5
// seconds means about once per frame. Half of the 10-second cycle gives a progress of 0.5.
TEST_F(FarmTest, TheProgressListenerHearsItsKindUntilRemoved) {
  Start();
  Farm().ReceivedAnimal(Animal(0), 1);
  int calls = 0;
  float lastProgress = -1;
  GameFarm::TimerHandler listener = [&](TimerObj* t) {
    ++calls;
    lastProgress = t->GetProgress();
  };
  Farm().RecordTimerHandler(0, listener);
  engine_.RunFor(5.0);
  EXPECT_GT(calls, 200);
  EXPECT_NEAR(lastProgress, 0.5f, 0.01f);
  // Passing null instead of the listener still ends the calls for the kind.
  Farm().RemoveTimerHandler(0, nullptr);
  const int before = calls;
  engine_.RunFor(1.0);
  EXPECT_EQ(calls, before);
}

// The boost multiplies the city's own factor: 1.5 × 2 = 3. An ExtraIncomeMuli of 0 stands for no
// boost, and the factor then falls back to 1.5.
TEST_F(FarmTest, AnIncomeBoostRaisesTheMultiplierUntilItEnds) {
  cities_->citys[0].farm.IncomeMulti = 1.5f;
  Start();
  TimerObj* boost = Farm().SetIncomeMuli(2, 9);
  ASSERT_NE(boost, nullptr);
  EXPECT_FLOAT_EQ(Farm().GetIncomeMuli(), 3.0f);
  engine_.RunFor(6);
  // Starting it again restarts the full duration.
  EXPECT_EQ(Farm().SetIncomeMuli(2, 9), boost);
  // Twelve seconds after the first start but six after the restart, so the 9-second boost would
  // have ended had the second call not reset it. The same timer object is reused for the restart.
  engine_.RunFor(6);
  EXPECT_FLOAT_EQ(Farm().GetIncomeMuli(), 3.0f);
  engine_.RunFor(3.5);
  EXPECT_FLOAT_EQ(Farm().GetIncomeMuli(), 1.5f);
  EXPECT_FLOAT_EQ(Farm().ExtraIncomeMuli, 0);
  // A boost that ran out is started afresh.
  engine_.StepFrames(2);
  TimerObj* again = Farm().SetIncomeMuli(3, 9);
  ASSERT_NE(again, nullptr);
  EXPECT_FLOAT_EQ(Farm().GetIncomeMuli(), 4.5f);
}

// Timers that are already running must follow the change in both directions. Two kinds earning 10
// gold per 5 seconds make 2 × 2 = 4 per second; back at 10 seconds they make 2.
TEST_F(FarmTest, ASpeedBoostHalvesEveryCycleUntilItEnds) {
  Start();
  Farm().ReceivedAnimal(Animal(0), 1);
  Farm().ReceivedAnimal(Animal(1), 1);
  Farm().SetCycleMuli(2, 9);
  EXPECT_FLOAT_EQ(Farm().CycleLength(Animal(0)), 5);
  EXPECT_FLOAT_EQ(Farm().animalTimers.at(0)->duration, 5);
  EXPECT_FLOAT_EQ(Farm().animalTimers.at(1)->duration, 5);
  EXPECT_EQ(Farm().CalcIncomePerSecond(), 4);
  EXPECT_EQ(Farm().GetIncomeSpeedUpTimer(), Farm().CycleMuliTimer.Get());
  engine_.RunFor(9.5);
  EXPECT_FLOAT_EQ(Farm().ExtraCycleSpeedMuli, 0);
  EXPECT_FLOAT_EQ(Farm().animalTimers.at(0)->duration, 10);
  EXPECT_EQ(Farm().CalcIncomePerSecond(), 2);
}

TEST_F(FarmTest, AfterTheMoveToCityOneTheOldKindsNeitherCountNorPay) {
  Start();
  User().SetGold(0);
  Farm().ReceivedAnimal(Animal(0), 3);
  ASSERT_TRUE(Farm().animalTimers.at(0));
  // The reference does not keep the timer alive: it turns false once the timer is destroyed, which
  // is checked at the end.
  hr::Ref<TimerObj> oldTimer = Farm().animalTimers.at(0);
  Farm().ReceivedAnimal(Animal(6), 1);  // a kind of city 1, owned before it is the farm
  EXPECT_FALSE(Farm().animalTimers.contains(6)) << "only the farm's own kinds earn";
  Farm().RecordTimerHandler(0, [](TimerObj*) {});

  Farm().ResetFarmSetting(cities_->citys[1].farm);
  // Stopping takes effect at once, but the object is still there to be asked. It is gone after the
  // engine has run.
  EXPECT_EQ(oldTimer->status(), TimerStatus::stop);
  EXPECT_FALSE(Farm().animalTimers.contains(0));
  EXPECT_TRUE(Farm().timerHandler.empty());
  // Kind 6 was received earlier without getting a timer. The move starts it: 10 gold every 10
  // seconds is 1 per second, and 10.5 seconds bring one payment.
  EXPECT_EQ(Farm().CalcIncomePerSecond(), 1) << "city 1's kind alone";
  engine_.RunFor(10.5);
  EXPECT_FALSE(oldTimer) << "the stopped timer is destroyed";
  EXPECT_EQ(StoredGold(), 10) << "one cycle of kind 6, nothing of kind 0";
}

TEST_F(FarmTest, PayingACycleOfAKindNotOwnedDoesNothing) {
  Start();
  User().SetGold(7);
  // Called once before the snapshot, so anything written on the farm's first use is already part
  // of it.
  Farm();
  const Rows before = Store();
  Farm().PickUpIncome(4);
  // Neither paying nor starting a timer may create a record for a kind that is not owned.
  Farm().InitAnimalIncomeTimer(4);
  EXPECT_EQ(Store(), before);
  EXPECT_TRUE(Farm().animalTimers.empty());
}

}  // namespace
}  // namespace hayride::testing_city

// --- the authored economy ------------------------------------------------------------------------

namespace hayride::testing_city {
namespace {

class FarmEconomyTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // The order matters, because the city loader takes the game settings as an argument. A failed
  // ASSERT here keeps the test body from running with null settings.
  void SetUp() override {
    hr::Resources::SetRoot(HAYRIDE_SOURCE_DIR "/assets");
    auto game = SettingsLoader::LoadGameSetting(SettingsLoader::kGameSettingFile);
    ASSERT_TRUE(game) << game.error;
    game_ = game.value;
    auto store = LoadGoldStoreSetting(kGoldStoreFile);
    ASSERT_TRUE(store) << store.error;
    store_ = store.value;
    auto cities = CitySettingLoader::LoadCitySetting(CitySettingLoader::kCitySettingFile, *game_);
    ASSERT_TRUE(cities) << cities.error;
    cities_ = cities.value;
  }
  // The resource root is shared by the whole process, so it is put back for the tests that follow.
  void TearDown() override { hr::Resources::SetRoot("assets"); }

  std::shared_ptr<const GameSetting> game_;
  std::shared_ptr<const GoldStoreSetting> store_;
  std::shared_ptr<const CitySetting> cities_;
};

TEST_F(FarmEconomyTest, EveryKindIsAnEnemyWithPicturesThatExist) {
  ASSERT_EQ(store_->farmAnimal.size(), 12u);
  ASSERT_EQ(game_->gameitems.enemys.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    // Enemies point to their farm animal by ProductId, and here that has to equal the enemy's own
    // position, so both lists must be kept in the same order.
    EXPECT_EQ(game_->gameitems.enemys[i].ProductId, static_cast<int>(i));
    const FarmAnimal& a = store_->farmAnimal[i];
    for (const AnimalStageData* s : {&a.stage1, &a.stage2, &a.stage3}) {
      const std::string& path = s->img_stage.path;
      // The prefix is 8 characters long. It is cut off below and the rest looked up in the
      // installed npm package, so the test needs node_modules to be present.
      ASSERT_EQ(path.rfind("twemoji/", 0), 0u) << path;
      EXPECT_TRUE(std::filesystem::exists(std::string(HAYRIDE_SOURCE_DIR "/node_modules/@twemoji/svg/") +
                                          path.substr(8)))
          << path;
    }
    EXPECT_LT(a.stage1.num_stage, a.stage2.num_stage);
    EXPECT_LT(a.stage2.num_stage, a.stage3.num_stage);
    // The last stage has to be reachable within the pen, otherwise its picture could never be
    // shown.
    EXPECT_LE(a.stage3.num_stage, a.countMax);
  }
}

TEST_F(FarmEconomyTest, TheCurveStartsAffordableAndEndsAsALongTermGoal) {
  const FarmAnimal& first = store_->farmAnimal[static_cast<size_t>(cities_->citys[0].farm.AnimalIDs[0])];
  EXPECT_LE(first.price, 500);
  EXPECT_LE(first.price, game_->userDefault.gold) << "the first animal is bought with the starting gold";
  EXPECT_EQ(first.UnlockLevel, 0);
  // Prices and earnings rise kind after kind, and a city's curve goes on from the one before.
  double previousPrice = 0, previousRate = 0;
  for (const CityData& city : cities_->citys) {
    SCOPED_TRACE(city.id);
    for (int id : city.farm.AnimalIDs) {
      const FarmAnimal& a = store_->farmAnimal[static_cast<size_t>(id)];
      // Gold per second of a single animal, including the city's multiplier, so a kind with a
      // longer cycle is compared fairly with a faster one.
      const double rate = a.income * city.farm.IncomeMulti / a.incomeCycle;
      EXPECT_GT(a.price, previousPrice) << id;
      EXPECT_GT(rate, previousRate) << id;
      previousPrice = a.price;
      previousRate = rate;
    }
  }
  // Filling every pen of the last city takes days of its best income.
  const CityData& last = cities_->citys.back();
  // The cost is the sum of every unit's own price, as prices grow with the count. It is set
  // against the best single kind with a full pen, and the result must exceed 86400 seconds, which
  // is one day.
  double spend = 0, bestRate = 0;
  for (int id : last.farm.AnimalIDs) {
    const FarmAnimal& a = store_->farmAnimal[static_cast<size_t>(id)];
    for (int n = 1; n <= a.countMax; ++n) spend += AbsProductExchange::CalcRealPrice(a, n);
    bestRate = std::max<double>(bestRate, a.income * GameFarm::CalcIncomeIncrease(a, a.countMax) * last.farm.IncomeMulti /
                                      a.incomeCycle);
  }
  EXPECT_GT(spend / bestRate, 86400.0);
}

// Both data sets are walked as a whole, each with its own game, store and city files, because
// prices in one file depend on earnings in another.
TEST_F(FarmEconomyTest, APlayerWalksThroughEveryCityWithoutADeadEnd) {
  struct DataSet {
    std::string_view game, store, cities;
  };
  const DataSet sets[] = {
      {SettingsLoader::kGameSettingFile, kGoldStoreFile, CitySettingLoader::kCitySettingFile},
      {SettingsLoader::kGameSettingTestFile, kGoldStoreTestFile, CitySettingLoader::kCitySettingTestFile},
  };
  for (const DataSet& set : sets) {
    SCOPED_TRACE(set.game);
    auto game = SettingsLoader::LoadGameSetting(set.game);
    ASSERT_TRUE(game) << game.error;
    auto store = LoadGoldStoreSetting(set.store);
    ASSERT_TRUE(store) << store.error;
    auto cities = CitySettingLoader::LoadCitySetting(set.cities, *game.value);
    ASSERT_TRUE(cities) << cities.error;
    const std::vector<EconomyWalkCity> walk = WalkTheEconomy(*store.value, *cities.value, *game.value);
    ASSERT_EQ(walk.size(), cities.value->citys.size());
    for (const EconomyWalkCity& w : walk) {
      SCOPED_TRACE(w.city);
      // Compared with an empty text rather than tested for emptiness, so a failure prints the
      // reason the walk gives.
      EXPECT_EQ(w.deadEnd, "");
      EXPECT_LE(w.firstAnimalWait, 60.0) << "a city's first animal is bought soon after arriving";
      // Waits are in seconds, so the limit is 7200.
      EXPECT_LE(w.longestWait, 2 * 3600.0) << "no animal waits for more than two hours of income";
      EXPECT_GT(w.incomeWhenDone, 0);
    }
  }
}

// Each price is held against what a player can gather, on its own and not summed with the others.
// If the first city ends at 100 gold per second, the limit for a single purchase is 4 × 3600 × 100
// = 1,440,000 gold.
TEST_F(FarmEconomyTest, EveryStorePriceIsWithinReach) {
  // Gold: hours of what the farm earns by the time the first city is done.
  const std::vector<EconomyWalkCity> walk = WalkTheEconomy(*store_, *cities_, *game_);
  ASSERT_FALSE(walk.empty());
  const double goldReach = 4 * 3600.0 * static_cast<double>(walk.front().incomeWhenDone);
  // Diamonds: one good pass through every level, the star achievements and the starting ones.
  double diamondReach = game_->userDefault.diamond;
  for (const CityData& city : cities_->citys)
    diamondReach += static_cast<double>(city.DiamondAmount) * static_cast<double>(city.levelSetting->levels.size());
  auto achievements = LoadAchievementSetting(kAchievementSettingFile, cities_.get());
  ASSERT_TRUE(achievements) << achievements.error;
  for (const StarAchievement& a : achievements.value->starAchievements) diamondReach += a.Reward.amount;

  auto check = [&](const GameProduct& p, int unit, const std::string& what) {
    const double price = AbsProductExchange::CalcRealPrice(p, unit);
    EXPECT_LE(price, p.currency == CurrencyType::Gold ? goldReach : diamondReach)
        << what << " (" << (p.currency == CurrencyType::Gold ? "gold" : "diamonds") << ")";
  };
  for (const CarLevelData& p : store_->carLevel) check(p, 1, "truck level " + std::to_string(p.id));
  for (const CarSkin& p : store_->carSkins) check(p, 1, "truck skin " + std::to_string(p.id));
  for (const CharacterSkin& p : store_->CharacterSkins) check(p, 1, "character skin " + std::to_string(p.id));
  for (const IncomeProduct& p : store_->IncomeProducts) check(p, 1, "income pack " + std::to_string(p.id));
  // Upgrade prices grow with the level, so every level up to countMax is checked, while the
  // products above have a single price for unit 1.
  for (const SkillProduct& w : store_->skills) {
    for (int lv = 1; lv <= w.sizeProduct.countMax; ++lv)
      check(w.sizeProduct, lv, "weapon " + std::to_string(w.id) + " size " + std::to_string(lv));
    for (int lv = 1; lv <= w.durationProduct.countMax; ++lv)
      check(w.durationProduct, lv, "weapon " + std::to_string(w.id) + " duration " + std::to_string(lv));
  }
}

TEST_F(FarmEconomyTest, TheDesignersTableIsCurrent) {
  // Declared outside the block so the names outlive the stream, which is closed at the end of the
  // block.
  hr::Json names;
  {
    std::ifstream in(HAYRIDE_SOURCE_DIR "/assets/localization/en.json");
    ASSERT_TRUE(in);
    names = hr::Json::parse(in)["texts"];
  }
  const std::string table = BuildEconomyTable(*store_, *cities_, *game_, [&](const std::string& key) {
    // A key without an English text is shown as itself, so a missing name appears in the table
    // instead of stopping the test.
    return names.contains(key) ? names[key].get<std::string>() : key;
  });
  const std::string path = HAYRIDE_SOURCE_DIR "/docs/economy.md";
  const char* write = std::getenv("HAYRIDE_WRITE_DOCS");
  // getenv returns null when the variable is not set, so that is tested before the comparison. The
  // value has to be exactly 1.
  if (write && std::string(write) == "1") {
    std::ofstream(path) << table;
    // Skipping ends the test here, so a run that writes the file is not reported as one that
    // compared it.
    GTEST_SKIP() << "wrote " << path;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << path << " is missing: run with HAYRIDE_WRITE_DOCS=1";
  std::stringstream committed;
  committed << in.rdbuf();
  // Compared character by character, so any change to prices, incomes or names that reaches the
  // table requires writing the document again.
  EXPECT_EQ(committed.str(), table) << "docs/economy.md is out of date: run with HAYRIDE_WRITE_DOCS=1";
}

}  // namespace
}  // namespace hayride::testing_city
