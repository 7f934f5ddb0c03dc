// Stored values held to what the settings allow: counts, levels and ids beyond the settings and
// negative balances read as the nearest allowed value (or the entry is left out) with a warning
// naming the key; the store itself is not rewritten by the load, and the text of a collection
// that changed is kept in the rescue table.
#include <functional>

#include "data/persistent_data_mgr.h"
#include "data_fixture_test.h"

namespace hayride::testing_data {
namespace {

using Check = std::function<void(PersistentDataMgr&)>;

// Two cities (the second one's levels not loaded), four truck levels, four truck skins and five
// character skins (the fixture's first-run skins are 3 and 4), two weapons, two animals, three
// star achievements and six collection entries.
StoredLimits FixtureLimits() {
  // Most ids here count from 0, so a count of n allows ids 0 to n - 1 and the nearest allowed id
  // above the range is n - 1.
  StoredLimits l;
  l.cities = 2;
  // Indexed by city id. Five levels give city 0 the level ids 0 to 4, which is why a stored 9
  // reads as 4 below.
  l.levelsPerCity = {5, 0};
  // Truck levels run from 0 to 3: a stored 99 reads as 3 and a stored -1 as 0.
  l.truckLevels = 4;
  l.truckSkins = 4;
  l.characterSkins = 5;
  // One pair for each weapon id. The second number caps durationLv, so weapon 0 with a stored 9
  // reads as 4; weapon levels start at 1, not 0.
  l.weapons = {{3, 4}, {2, 2}};
  // Indexed by animal kind: 20 of kind 0 and 5 of kind 1.
  l.animalCountMax = {20, 5};
  // This bounds a count and not an id, so 7 itself is allowed and a stored 50 reads as 7.
  l.checkIns = 7;
  l.starAchievements = 3;
  l.collectionEntries = 6;
  return l;
}

class StoredLimitsTest : public DataStoreTest {};

// Each case lays damaged rows over a complete first-launch store, loads it with a new manager,
// clamps the records, then looks at the warning, the untouched store, the values in memory and the
// rescued text.
TEST_F(StoredLimitsTest, ValuesBeyondTheSettingsReadAsTheNearestAllowedOne) {
  struct Case {
    std::string name;
    Rows stored;
    std::string warned;  // text of the warning's key
    Check check;
  };
  const Case cases[] = {
      {"1,000 animals of a kind that stops at 20",
       {{"AnimalRecord", Str(R"({"0":{"count":1000,"lastTimeStamp":"1"},"1":{"count":3,"lastTimeStamp":"2"}})")}},
       "AnimalRecord.0.count",
       [](PersistentDataMgr& m) {
         const IntMap<RecordData>& a = m.GetFarmData(false)->animalRecord();
         // Kind 0 is cut from 1000 to its cap of 20 and keeps its time stamp; kind 1 has 3 of at
         // most 5 and passes through unchanged.
         EXPECT_EQ(*a.Find(0), RecordData(20, "1"));
         EXPECT_EQ(*a.Find(1), RecordData(3, "2"));
       }},
      {"an animal that does not exist and one owned zero times",
       {{"AnimalRecord", Str(R"({"0":{"count":3,"lastTimeStamp":"1"},"9":{"count":1,"lastTimeStamp":"1"},"1":{"count":0,"lastTimeStamp":"1"}})")}},
       "AnimalRecord",
       [](PersistentDataMgr& m) {
         const IntMap<RecordData>& a = m.GetFarmData(false)->animalRecord();
         // Entries are dropped here, not clamped: kind 9 is outside the two kinds, and a count of
         // 0 means the animal is not owned. Kind 0 alone remains.
         ASSERT_EQ(a.size(), 1u);
         EXPECT_EQ(a.Find(0)->count, 3);
       }},
      {"negative gold", {{"NewGold", Str("-5")}}, "NewGold",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->Gold(), 0); }},
      {"negative diamonds", {{"Diamond", Int(-3)}}, "Diamond",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->Diamond(), 0); }},
      {"truck level -1", {{"CarId", Int(-1)}}, "CarId",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->CarLevelId(), 0); }},
      {"truck level past the last", {{"CarId", Int(99)}}, "CarId",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->CarLevelId(), 3); }},
      {"city 99 of two", {{"CurCityIdData", Int(99)}, {"UnlockedCityData", Int(99)}, {"ActiveCityId", Int(99)}},
       "CurCityIdData",
       [](PersistentDataMgr& m) {
         // The selected city is held to the unlocked one as well as to the city count. Here the
         // unlocked 99 reads as 1, so the selected city can stand at 1; in the next case
         // UnlockedCityData is still 0 from the first launch, and a selected 1 falls back to 0.
         EXPECT_EQ(m.GetUserCityData(false)->UnlockedCity(), 1);
         EXPECT_EQ(m.GetUserCityData(false)->CurCityId(), 1);
         EXPECT_EQ(m.GetUserCityData(false)->ActiveCityId(), 1);
       }},
      {"a selected city that is not unlocked", {{"CurCityIdData", Int(1)}}, "CurCityIdData",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserCityData(false)->CurCityId(), 0); }},
      {"weapon level -1, a level past the last and a weapon that does not exist",
       {{"SkillsLevel", Str(R"({"0":{"sizeLv":-1,"durationLv":9},"5":{"sizeLv":1,"durationLv":1}})")}},
       "SkillsLevel.0.sizeLv",
       [](PersistentDataMgr& m) {
         const IntMap<SkillLvData>& s = m.GetUserData(false)->SkillsLevel();
         // Weapon 5 is left out because two weapons exist, while weapon 0 stays with both levels
         // brought into range: -1 up to 1, and 9 down to 4.
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s.Find(0)->sizeLv, 1);
         EXPECT_EQ(s.Find(0)->durationLv, 4);
       }},
      {"an equipped weapon not owned", {{"CurSkillId", Int(7)}}, "CurSkillId",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetUserData(false)->CurSkillId(), 0); }},
      {"unlocked levels beyond the list, below 0 and of a city that does not exist",
       {{"UnlockedCityLevelData", Str(R"({"0":9,"1":-2,"7":1})")}}, "UnlockedCityLevelData",
       [](PersistentDataMgr& m) {
         const IntMap<int32_t>& u = m.GetUserCityData(false)->UnlockedCityLevel();
         // City 7 is dropped, but city 1 keeps its entry although its level count is 0; its stored
         // -2 is raised to 0.
         ASSERT_EQ(u.size(), 2u);
         EXPECT_EQ(*u.Find(0), 4);
         EXPECT_EQ(*u.Find(1), 0);
       }},
      {"grades of levels and cities that do not exist",
       {{"CityLevelData", Str(R"({"0":{"0":1,"8":2},"5":{"0":1}})")}}, "CityLevelData",
       [](PersistentDataMgr& m) {
         const IntMap<IntMap<ScoreGrade>>& g = m.GetUserCityData(false)->CityLevelData();
         // City 5 goes as a whole, and within city 0 level 8 goes because the levels end at 4.
         // Level 0 with its grade is what stays.
         ASSERT_EQ(g.size(), 1u);
         EXPECT_EQ(g.Find(0)->size(), 1u);
       }},
      {"more check-ins than the calendar has", {{"CheckInTimes", Int(50)}}, "CheckInTimes",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetCheckInData(false)->CheckInTimes, 7); }},
      {"negative check-ins", {{"CheckInTimes", Int(-1)}}, "CheckInTimes",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetCheckInData(false)->CheckInTimes, 0); }},
      {"negative levels played", {{"PlayTimes", Int(-4)}}, "PlayTimes",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetTutorialData(false)->PlayTimes(), 0); }},
      {"a truck skin that does not exist, applied",
       {{"UnlockCarSkins", Str(R"({"3":"1","8":"1"})")}, {"CurCarSkinId", Int(8)}}, "CurCarSkinId",
       [](PersistentDataMgr& m) {
         // Skin 8 is removed from the owned skins, so it cannot stay applied. The expected 3 is
         // both the one skin still owned and the fixture's first-run skin.
         EXPECT_EQ(m.GetUserData(false)->CurCarSkinId(), 3);
         EXPECT_EQ(m.GetUserData(false)->CarSkin().size(), 1u);
       }},
      {"a volume above full", {{"Volume", Float("5")}}, "Volume",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetSystem(false)->Volume(), 1.0f); }},
      {"a negative volume", {{"Volume", Float("-0.5")}}, "Volume",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetSystem(false)->Volume(), 0.0f); }},
      {"an endless volume", {{"Volume", Float("-inf")}}, "Volume",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetSystem(false)->Volume(), 0.0f); }},
      {"a language the game does not have", {{"Language", Int(9)}}, "Language",
       [](PersistentDataMgr& m) { EXPECT_EQ(m.GetSystem(false)->Language(), GameLanguages::zh_tw); }},
      {"collection entries beyond the book, below 0 and twice",
       {{"IllustrationChicken", Str("[4,99,-1,4,0]")}}, "IllustrationChicken",
       [](PersistentDataMgr& m) {
         // The order of collecting survives: 99 and -1 are dropped, the second 4 is a repeat, and
         // 0 is a valid id, which leaves 4 then 0.
         EXPECT_EQ(m.GetIllustration(false)->Chickens(), (std::vector<int32_t>{4, 0}));
       }},
      {"a reached achievement the list does not have", {{"StarAchievement", Str(R"({"1":true,"40":false,"-2":false})")}},
       "StarAchievement",
       [](PersistentDataMgr& m) {
         const IntMap<bool>& a = m.GetAchievement(false)->StarAchievement();
         // Achievement ids run from 0 to 2, so 40 and -2 are left out and 1 keeps its value.
         ASSERT_EQ(a.size(), 1u);
         EXPECT_EQ(*a.Find(1), true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one store, so each starts from an emptied one.
    hr::PlayerPrefs::DeleteAll();
    // The records must exist before the damaged rows go in; otherwise the load below would create
    // a new player instead of reading them.
    EnsureFirstLaunchRecords();
    Put(c.stored);
    // Taken after the damage is planted, so a difference found later can come only from the load
    // or the clamping.
    const Rows before = Store();
    log_.clear();

    // A manager of its own has to read the damaged rows from the store, with no record cached from
    // the set-up.
    PersistentDataMgr mgr;
    EnsureFirstLaunchRecords(mgr);
    ClampStoredRecords(mgr, FixtureLimits());
    // The opening quote is matched but no closing one, so a case may give just the start of a key
    // path: "AnimalRecord" also fits a warning about one entry inside that record. Where several
    // keys are damaged, one of them is looked for.
    EXPECT_TRUE(Logged(hr::LogLevel::Warning, "stored value \"" + c.warned)) << ::testing::PrintToString(Warnings());
    EXPECT_EQ(Diff(before, Store()), RowDiff{}) << "the load rewrites nothing";
    // The checks pass false to the getters to get the cached records that were just clamped; true
    // would reload them from the store, which still holds the damaged values.
    c.check(mgr);
    // The text of a collection is kept before its first save over it.
    for (const auto& [key, row] : c.stored) {
      // Int and float rows are no collections, and NewGold is a plain number that is merely stored
      // as text.
      if (row.kind != "string" || key == "NewGold") continue;
      bool kept = false;
      // Key and text must both match, so a rescued entry for the same key with other text does not
      // count.
      for (const hr::PlayerPrefs::RescuedValue& r : hr::PlayerPrefs::Rescued()) kept = kept || (r.key == key && r.value == row.value);
      EXPECT_TRUE(kept) << key;
    }
  }
}

// The values sit exactly on the limits, which shows that the bounds are inclusive: a clamp that is
// off by one would warn here.
TEST_F(StoredLimitsTest, AStoreWithinTheSettingsLoadsWithoutAWord) {
  {
    // The inner scope ends this manager before the second one loads. Nothing is saved explicitly,
    // because each mutator writes its own change.
    PersistentDataMgr first;
    EnsureFirstLaunchRecords(first);
    // 20 is the full allowance of kind 0, city 1 is the last of two, and level 4 is the last of
    // city 0's five.
    first.GetFarmData(false)->RecordAnimal(0, 20);
    first.GetUserData(false)->UpgradeSkillDuration(0);
    first.GetUserCityData(false)->UnlockCity(1);
    first.GetUserCityData(false)->UnlockLevel(0, 4);
  }
  // Drops the lines of the set-up, so that the warnings checked below belong to the second load.
  log_.clear();
  PersistentDataMgr mgr;
  EnsureFirstLaunchRecords(mgr);
  ClampStoredRecords(mgr, FixtureLimits());
  EXPECT_EQ(Warnings(), std::vector<std::string>{});
  EXPECT_EQ(mgr.GetFarmData(false)->animalRecord().Find(0)->count, 20);
  // The first launch stores a duration level of 1, and the single upgrade makes it 2.
  EXPECT_EQ(mgr.GetUserData(false)->SkillsLevel().Find(0)->durationLv, 2);
  // Text is rescued when clamping changes a collection; here none changed.
  EXPECT_TRUE(hr::PlayerPrefs::Rescued().empty());
}

}  // namespace
}  // namespace hayride::testing_data
