// GameCity and UnlockSystem: stars, unlocks with their range checks, grades and their analytics
// value, the refused city switch, the next-city rule, and activating a city (gold into diamonds,
// the gold reset, the farm moved), with the balances read back from the store. Also the authored
// city settings as the game loads them.
#include <cstdint>
#include <limits>
#include <string>

#include "support/process_state.h"
#include "city_farm_fixture_test.h"
#include "meta/game_illustration.h"
#include "economy/unlock_system.h"

namespace hayride::testing_city {
namespace {

using G = ScoreGrade;

// The tests act on the city manager, the farm and the user's balances, and read results both from
// those objects and from the stored rows, so a change made in memory but not saved shows up.
// CityRecord() reaches the city data without going through the manager, which lets a test prepare
// an unlocked, graded or activated city directly. Dropping root_->GameCityMgr stands for a new
// run: the next City() builds a manager from the data as it is then.
class CityTest : public CityFarmTest {};

// The expected sums fix the weight of the grades: S is 3, A is 2, B is 1 and C is 0. City 0 gives
// 3 + 2 + 0 = 5, and the ungraded level 3 must add nothing although its entry exists. The B in
// city 1 brings the total over all cities to 6.
TEST_F(CityTest, StarsAddMaxOfGradeAndZero) {
  Start();
  for (int level = 1; level <= 3; ++level) City().UnlockLevel(level);
  City().SetLevelGrade(0, G::S);
  City().SetLevelGrade(1, G::A);
  City().SetLevelGrade(2, G::C);  // level 3 stays none
  EXPECT_EQ(City().CalcUserCityGradeAmount(0), 5);
  EXPECT_EQ(City().CalcUserCurCityGradeAmount(), 5);
  // The maximum counts every level of the city at the S weight, unlocked or not.
  EXPECT_EQ(City().CalcCurCityGradeAllAmount(), 3 * kLevels);
  EXPECT_EQ(City().CalcUserCityGradeAmount(1), 0) << "a city without grades";
  EXPECT_TRUE(City().GetCityLevelData(1).empty());
  CityRecord().UnlockCity(1);
  CityRecord().SetLevelSorceGrade(1, 0, G::B);
  EXPECT_EQ(City().CalcUserAllCityGradeAmount(), 6);
}

TEST_F(CityTest, PassingTheLastLevelLogsTheRangeAndStoresItsGrade) {
  Start();
  // Level ids start at 0, so kLevels - 1 is the last valid id and kLevels the first one past the
  // end. The refused unlock must neither move the current level nor stop the grade that follows it
  // from being stored.
  City().UnlockLevel(kLevels - 1);
  // What the level run does after passing level 9 of 10 with an A.
  City().UnlockLevel(kLevels);
  City().SetLevelGrade(kLevels - 1, G::A);
  EXPECT_TRUE(Logged(hr::LogLevel::Error, "levelid:10 is out of levelSetting`s range"));
  EXPECT_EQ(City().GetCurCityLevelId(), kLevels - 1);
  EXPECT_EQ(*City().GetCurCityLevelData().Find(kLevels - 1), G::A);
  EXPECT_NE(Store().at("CityLevelData").value.find(R"("9":2)"), std::string::npos);
}

// The analytics value is the offered grade minus the one held before, even when the offered grade
// is worse and is not kept: A to B sends 1 - 2 = -1 while A stays. An entry of none weighs -1
// here, so none to S sends 3 - (-1) = 4.
TEST_F(CityTest, RegradingSendsTheDifferenceAndKeepsTheBetterGrade) {
  struct Case {
    G before;
    G offered;
    int sent;
    G kept;
  };
  const Case cases[] = {
      {G::A, G::B, -1, G::A},
      {G::B, G::S, 2, G::S},
      {G::none, G::S, 4, G::S},
  };
  Start();
  int level = 0;
  int achievementChecks = 0;
  // The callback must run once per graded level, also in the first case, where the stored grade
  // does not change.
  City().AddOnLevelGrade([&] { ++achievementChecks; });
  for (const Case& c : cases) {
    SCOPED_TRACE(level);
    City().UnlockLevel(level);
    CityRecord().SetLevelSorceGrade(0, level, c.before);
    achievementChecks = 0;
    // Cleared after the setup calls, so that the single event expected below can come only from
    // SetLevelGrade.
    events_->events.clear();
    City().SetLevelGrade(level, c.offered);
    ASSERT_EQ(events_->events.size(), 1u);
    EXPECT_EQ(events_->events[0], (std::pair<std::string, int>{"StarCount", c.sent}));
    EXPECT_EQ(*City().GetCurCityLevelData().Find(level), c.kept);
    EXPECT_EQ(achievementChecks, 1);
    ++level;
  }
  // A level without any grade entry sends the grade itself.
  events_->events.clear();
  // Level 7 was not unlocked in this test, so it has no entry at all. B then sends 1; measured
  // against an entry of none it would send 1 - (-1) = 2.
  City().SetLevelGrade(7, G::B);
  EXPECT_EQ(events_->events.at(0).second, 1);
}

TEST_F(CityTest, SwitchingToACityNotUnlockedIsRefused) {
  Start();
  EXPECT_FALSE(City().SwitchCity(1));
  EXPECT_TRUE(Logged(hr::LogLevel::Error, "未解锁城市"));
  EXPECT_EQ(City().GetCurCityId(), 0);
  // The refusal has to leave the stored selection alone too, or the next run would start in a city
  // the player does not own.
  EXPECT_EQ(Store().at("CurCityIdData"), Int(0));
  City().UnlockCity(1);
  EXPECT_TRUE(City().SwitchCity(1));
  EXPECT_EQ(Store().at("CurCityIdData"), Int(1));
  EXPECT_EQ(City().GetCurCity().id, 1);
  EXPECT_EQ(City().GetSprite_UIFarm().path, "farm1.svg");
}

TEST_F(CityTest, OutOfRangeRequestsAreLoggedAndIgnored) {
  Start();
  // Called for its effect: the manager is built on first use, and anything that stores must
  // already be in the snapshot taken next, or the comparison would blame the refused unlock for
  // it.
  City();
  const Rows before = Store();
  City().UnlockCity(2);
  EXPECT_TRUE(Logged(hr::LogLevel::Error, "cityid:2 is out of citySetting`s range"));
  EXPECT_EQ(Store(), before);
  // A level id past the end falls back to the last level instead of failing, so the returned
  // reference stays usable. The city's current level remains 0.
  const LevelData& last = City().GetCurCityLevel(kLevels);
  EXPECT_EQ(last.id, kLevels - 1);
  EXPECT_TRUE(Logged(hr::LogLevel::Error, "level id is out range of level setting"));
  EXPECT_EQ(City().GetCurLevel().id, 0);
}

TEST_F(CityTest, ACityIdOutsideTheListReadsAsTheFirstCityWithAWarning) {
  Start();
  // The list holds cities 0 and 1, so 2 is the first id past the end. The negative id checks the
  // lower bound as well.
  for (int id : {2, 99, -1}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(City().GetCityById(id).id, 0);
    EXPECT_TRUE(Logged(hr::LogLevel::Warning, "city id " + std::to_string(id) + " is out of citySetting`s range"));
  }
  EXPECT_EQ(City().GetSprite_UIFarm(7).path, "farm0.svg");
  EXPECT_EQ(City().GetFarmAnimals(7).front()->id, 0);
}

// The price is about 0.01 times the seconds of income the gold is worth, plus 50. At 1 gold per
// second the largest 64-bit balance gives roughly 9.2e16, far past the 32-bit diamonds, so the
// price is held at 2147483647. Adding it to the 30 diamonds already owned must stop at the same
// limit rather than wrap around.
TEST_F(CityTest, TheActivationPriceOfAHugeBalanceIsHeldAtTheDiamondsRange) {
  Animal(0).income = 10;  // 1 gold per second
  Start();
  Farm().ReceivedAnimal(Animal(0), 1);
  User().SetGold(std::numeric_limits<int64_t>::max());
  User().SetDiamond(30);
  EXPECT_EQ(City().CalcIncomeConvertDiamond(), std::numeric_limits<int32_t>::max());
  CityRecord().UnlockCity(1);
  City().ActiveCity(1);
  EXPECT_EQ(StoredDiamond(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(StoredGold(), 500);
}

TEST_F(CityTest, TheNextCityOpensOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* what;
    bool lastLevelReached;
    bool onHighestCity;
    bool collectionComplete;
    bool opens;
  };
  const Case cases[] = {
      {"everything holds", true, true, true, true},
      {"all levels reached but one chicken entry missing", true, true, false, false},
      {"the last level not reached", false, true, true, false},
  };
  Start();
  // The collection of the cities' animals, one entry per kind and stage.
  auto illus = std::make_shared<IllustrationSetting>();
  illus->storeSetting = store_;
  illus->citySetting = cities_;
  ASSERT_EQ(illus->Generate(), "");
  root_->GetSettingMgr()->illusSetting = illus;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty start. The preferences are wiped first, then the city and
    // collection data are requested afresh, and last the two managers are dropped so that they are
    // rebuilt on that data. In another order a manager could carry progress over from the previous
    // case.
    hr::PlayerPrefs::DeleteAll();
    root_->GetDataMgr().GetUserCityData(true);
    root_->GetDataMgr().GetIllustration(true);
    root_->GameCityMgr.reset();
    root_->GameIllustrationMgr.reset();
    City().UnlockLevel(c.lastLevelReached ? kLevels - 1 : kLevels - 2);
    // Six kinds with three stages make 18 entries. The incomplete case leaves out exactly one,
    // stage 3 of kind 0, so a check that looked only at kinds or at most of the entries would
    // wrongly open the city.
    for (int id = 0; id < 6; ++id)
      for (AnimalStage stage : {AnimalStage::Stage1, AnimalStage::Stage2, AnimalStage::Stage3})
        if (c.collectionComplete || id > 0 || stage != AnimalStage::Stage3)
          root_->GetGameIllustrationMgr()->UnlockChicken(id, stage);
    const Rows before = Store();
    EXPECT_EQ(UnlockSystem::instance().CheckUnlockNextCity(), c.opens);
    if (c.opens) {
      EXPECT_EQ(City().GetUnlockCityId(), 1);
      EXPECT_EQ(Store().at("UnlockedCityData"), Int(1));
      EXPECT_EQ(*City().GetCityLevelData(1).Find(0), G::none);
      // The last city has no next one.
      City().SwitchCity(1);
      // Starts at 1 because unlocking the city has already created the entry for its level 0. With
      // all levels reached, the check still has to return false, since no city follows id 1.
      for (int l = 1; l < kLevels; ++l) City().UnlockLevel(l);
      EXPECT_FALSE(UnlockSystem::instance().CheckUnlockNextCity());
    } else {
      EXPECT_EQ(Store(), before);
    }
  }
}

TEST_F(CityTest, TheNextCityWaitsWhileAnEarlierCityIsSelected) {
  Start();
  CityRecord().UnlockCity(1);
  game_->CityDiamondConvertSum = 0;
  // City 1 unlocked, city 0 selected with all its levels: nothing opens.
  City().UnlockLevel(kLevels - 1);
  // Adds a third city, a copy of city 1 that AssignIds renumbers. Without it city 1 would be the
  // last one, and the check would have nothing to open whichever city was selected.
  cities_->citys.push_back(cities_->citys[1]);
  cities_->AssignIds();
  EXPECT_FALSE(UnlockSystem::instance().CheckUnlockNextCity());
  EXPECT_EQ(City().GetUnlockCityId(), 1);
}

TEST_F(CityTest, ActivatingACityConvertsTheGoldAndResetsIt) {
  // One kind paying 3000 gold per 10 seconds: 300 per second.
  Animal(0).income = 3000;
  Start();
  Farm().ReceivedAnimal(Animal(0), 1);
  Farm().ReceivedAnimal(Animal(6), 1);  // city 1's kind: earns nothing on city 0's farm
  ASSERT_EQ(Farm().CalcIncomePerSecond(), 300);
  // Holds its own reference to the timer, because the farm drops the entry when it moves and the
  // status is checked after that.
  hr::Ref<TimerObj> oldTimer = Farm().animalTimers.at(0);
  User().SetGold(1'000'000);
  User().SetDiamond(7);
  CityRecord().UnlockCity(1);
  // The division is done in whole gold per second: 1,000,000 / 300 gives 3333 seconds of income,
  // and the fraction of the final sum is dropped by rounding.
  EXPECT_EQ(City().CalcIncomeConvertDiamond(), 83);  // 0.01 × 3333 + 50 = 83.33

  City().ActiveCity(1);
  EXPECT_EQ(StoredDiamond(), 7 + 83);
  EXPECT_EQ(StoredGold(), 500);
  EXPECT_EQ(Store().at("ActiveCityId"), Int(1));
  // The farm moved: kind 0 neither counts nor earns; city 1's kind starts earning.
  EXPECT_EQ(Farm().setting.AnimalIDs.front(), 6);
  EXPECT_EQ(oldTimer->status(), TimerStatus::stop);
  EXPECT_FALSE(Farm().animalTimers.contains(0));
  EXPECT_TRUE(Farm().animalTimers.contains(6));
  // The animal received earlier for city 1 was recorded although it earned nothing then. It now
  // brings in 1 gold per second, and the 300 from kind 0 are gone.
  EXPECT_EQ(Farm().CalcIncomePerSecond(), 1);

  // A second activation of city 1 pays nothing and keeps the gold.
  User().SetGold(40'000);
  City().ActiveCity(1);
  EXPECT_EQ(StoredDiamond(), 90);
  EXPECT_EQ(StoredGold(), 40'000);
}

// With no income there is no rate to divide the gold by, so the converted part counts as zero and
// just the fixed 50 are paid, however large the balance. The gold is still reset to 500.
TEST_F(CityTest, WithAFarmEarningNothingTheActivationPaysTheFixedSum) {
  Start();
  User().SetGold(1'000'000);
  User().SetDiamond(0);
  EXPECT_EQ(Farm().CalcIncomePerSecond(), 0);
  EXPECT_EQ(City().CalcIncomeConvertDiamond(), 50);
  City().ActiveCity(1);
  EXPECT_EQ(StoredDiamond(), 50);
  EXPECT_EQ(StoredGold(), 500);
}

TEST_F(CityTest, TheActivationPriceRoundsHalvesToEven) {
  Animal(0).income = 10;  // 1 gold per second
  Start();
  Farm().ReceivedAnimal(Animal(0), 1);
  struct Case {
    int64_t gold;
    float multi;
    int sum;
    int diamonds;
  };
  // Exact halves go to the even neighbour: 50.5 gives 50, 51.5 gives 52, 2.5 gives 2 and 3.5 gives
  // 4. The halves depend on single precision, because 0.01f lies slightly below 0.01. Carried
  // through in double precision, 150 gold would come to just under 51.5 and round to 51.
  const Case cases[] = {{50, 0.01f, 50, 50}, {150, 0.01f, 50, 52}, {250, 0.01f, 0, 2}, {350, 0.01f, 0, 4}, {0, 1, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    User().SetGold(c.gold);
    game_->CityDiamondConvertMulti = c.multi;
    game_->CityDiamondConvertSum = c.sum;
    EXPECT_EQ(City().CalcIncomeConvertDiamond(), c.diamonds);
  }
}

TEST_F(CityTest, TheFarmBelongsToTheHighestActivatedCity) {
  Start();
  Farm().ReceivedAnimal(Animal(7), 2);
  CityRecord().UnlockCity(1);
  // Activation is written to the record alone, so no gold is converted and the manager built
  // before is not told. Dropping that manager below makes the stored id the only source for the
  // new farm.
  CityRecord().ActiveCity(1);
  // A new run: the farm is created for city 1, whatever city is selected.
  root_->GameCityMgr.reset();
  EXPECT_EQ(City().GetCurCityId(), 0);
  EXPECT_EQ(Farm().setting.AnimalIDs.front(), 6);
  EXPECT_TRUE(Farm().animalTimers.contains(7));
  std::vector<int> ids;
  // The list follows the city asked for, not the activated one: city 0 still yields kinds 0 to 5
  // while the farm runs with city 1's.
  for (const FarmAnimal* a : City().GetFarmAnimals(0)) ids.push_back(a->id);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(CityTest, WithoutCitySettingsThereIsNoCityManager) {
  // Has to come before Start(), so that the game starts with no city settings. The accessors must
  // then return null with a logged error, and the unlock check must cope with the missing manager.
  cities_.reset();
  Start();
  EXPECT_EQ(root_->GetGameCityMgr(), nullptr);
  EXPECT_EQ(root_->GetGameFarm(), nullptr);
  EXPECT_TRUE(Logged(hr::LogLevel::Error, "city settings are not loaded"));
  EXPECT_FALSE(UnlockSystem::instance().CheckUnlockNextCity());
}

TEST_F(CityTest, TheStoreReachesTheFarmOfTheRunningGame) {
  Start();
  City();
  Farm().ReceivedAnimal(Animal(0), 1);
  StoreServices& links = StoreServices::instance();
  EXPECT_EQ(links.FarmIncomePerSecond(), 1);
  links.FarmIncomeBoost(3, 900);
  EXPECT_FLOAT_EQ(Farm().GetIncomeMuli(), 3);
  links.FarmCycleBoost(2, 900);
  EXPECT_FLOAT_EQ(Farm().GetIncomeCycleMuli(), 2);
  // The two boosts multiply: 1 gold per second × 3 for income × 2 for cycle speed = 6.
  EXPECT_EQ(links.FarmIncomePerSecond(), 6);
}

// --- the authored settings ---------------------------------------------------------------------

class CitySettingsTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // The resource root is shared by the whole process, so TearDown puts "assets" back for the tests
  // that run after this one.
  void SetUp() override { hr::Resources::SetRoot(HAYRIDE_SOURCE_DIR "/assets"); }
  void TearDown() override { hr::Resources::SetRoot("assets"); }
};

TEST_F(CitySettingsTest, BothDataSetsLoadWithTheirLevelsAndFarms) {
  for (bool test : {false, true}) {
    SCOPED_TRACE(test);
    auto game = SettingsLoader::LoadGameSetting(test ? SettingsLoader::kGameSettingTestFile
                                                     : SettingsLoader::kGameSettingFile);
    ASSERT_TRUE(game) << game.error;
    auto cities = CitySettingLoader::LoadCitySetting(
        test ? CitySettingLoader::kCitySettingTestFile : CitySettingLoader::kCitySettingFile, *game.value);
    ASSERT_TRUE(cities) << cities.error;
    ASSERT_GE(cities.value->citys.size(), 2u);
    // Collects the ids in city order across the whole data set. Comparing with 0 to 11 proves that
    // no kind is missing, repeated or out of order, and with six per farm it also pins the number
    // of cities to two.
    std::vector<int> animals;
    for (const CityData& city : cities.value->citys) {
      EXPECT_EQ(city.name, "city." + std::to_string(city.id) + ".name");
      ASSERT_TRUE(city.levelSetting);
      EXPECT_GE(city.levelSetting->levels.size(), test ? 1u : 10u);
      EXPECT_EQ(city.farm.AnimalIDs.size(), 6u);
      EXPECT_LE(city.farm.offlineDurationLimitMin, city.farm.offlineDurationLimitMax);
      animals.insert(animals.end(), city.farm.AnimalIDs.begin(), city.farm.AnimalIDs.end());
    }
    EXPECT_EQ(animals, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  }
}

TEST_F(CitySettingsTest, TheGameLoadsTheCitiesOfBothDataSets) {
  hr::Engine engine;
  auto* mgr = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
  ASSERT_EQ(SettingsLoader::LoadAll(*mgr), "");
  ASSERT_TRUE(mgr->citySetting);
  ASSERT_TRUE(mgr->citySetting_test);
  EXPECT_EQ(mgr->citySetting->citys[1].levelSettingFile, "settings/levels/city_1.json");
  EXPECT_EQ(mgr->citySetting_test->citys[1].levelSettingFile, "settings/levels/city_1_test.json");
  EXPECT_EQ(mgr->citySetting->citys[0].farm.offlineDurationLimitMax, 7200);
}

TEST_F(CitySettingsTest, AFaultyCityNamesTheFileAndThePath) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each entry is meant to trip one check, and the order of the checks matters. The third also
  // names a level file that does not exist, yet the duplicate animal must be reported, so the farm
  // is checked before the level file is opened. The fourth repeats it with a valid animal list,
  // which leaves the level file as the fault.
  const Case cases[] = {
      {R"({"citys": []})", "city.json: $.citys: must list at least one city"},
      {R"({"citys": [{"name": "c", "BGPrefab": "prefabs/backdrop.json", "Sprite_UIMain": "a.svg",
          "Sprite_UIHome": "a.svg", "Sprite_UIFarm": "a.svg", "levelSetting": "settings/levels/city_0.json",
          "farm": {"offlineDurationLimitMin": 70, "offlineDurationLimitMax": 60, "IncomeMulti": 1,
                   "AnimalIDs": [0]}}]})",
       "city.json: $.citys[0].farm.offlineDurationLimitMax: must be at least offlineDurationLimitMin (70), got 60"},
      {R"({"citys": [{"name": "c", "BGPrefab": "prefabs/backdrop.json", "Sprite_UIMain": "a.svg",
          "Sprite_UIHome": "a.svg", "Sprite_UIFarm": "a.svg", "levelSetting": "settings/levels/none.json",
          "farm": {"offlineDurationLimitMin": 0, "offlineDurationLimitMax": 60, "IncomeMulti": 1,
                   "AnimalIDs": [0, 0]}}]})",
       "city.json: $.citys[0].farm.AnimalIDs: animal 0 is listed twice"},
      {R"({"citys": [{"name": "c", "BGPrefab": "prefabs/backdrop.json", "Sprite_UIMain": "a.svg",
          "Sprite_UIHome": "a.svg", "Sprite_UIFarm": "a.svg", "levelSetting": "settings/levels/none.json",
          "farm": {"offlineDurationLimitMin": 0, "offlineDurationLimitMax": 60, "IncomeMulti": 1,
                   "AnimalIDs": [0]}}]})",
       "city.json: $.citys[0].levelSetting: "},
  };
  auto game = SettingsLoader::LoadGameSetting(SettingsLoader::kGameSettingFile);
  ASSERT_TRUE(game) << game.error;
  for (const Case& c : cases) {
    auto doc = hr::Resources::ParseJson(c.json, "city.json");
    ASSERT_TRUE(doc) << doc.error;
    auto result = CitySettingLoader::ReadCitySetting(*doc.value, "city.json", *game.value);
    EXPECT_FALSE(result);
    // Compares the beginning of the message only: rfind with position 0 can match nowhere else.
    // The level file case needs this, since its expected text stops before the reason.
    EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
  }
}

}  // namespace
}  // namespace hayride::testing_city
