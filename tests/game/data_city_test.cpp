// UserCityData: the first-run record, grades that only improve, unlocks that only rise, the
// refused city switch, and the one-time copy of the legacy city keys.
#include "data/user_city_data.h"
#include "data_fixture_test.h"

namespace hayride::testing_data {
namespace {

using K = PersistenceKey;
using G = ScoreGrade;

// Expectations here compare raw stored rows as well as getter results, so a write to an unrelated
// key fails a test even when the record in memory looks right.
class RecordCityTest : public DataStoreTest {};

TEST_F(RecordCityTest, AFreshRecordHasCityZeroWithItsFirstLevel) {
  UserCityData city = UserCityData::GetLocalData();
  // The whole store is compared, so a key added to or dropped from the first-run record must be
  // changed here too. City 0 starts with highest level 0, and that level already has a grade entry
  // of -1.
  EXPECT_EQ(Store(), (Rows{
                         {"isNewCityData", Int(0)},
                         {"UpgradeCityData", Int(0)},
                         {"UnlockedCityData", Int(0)},
                         {"CurCityIdData", Int(0)},
                         {"ActiveCityId", Int(0)},
                         {"UnlockedCityLevelData", Str(R"({"0":0})")},
                         {"CityLevelData", Str(R"({"0":{"0":-1}})")},
                     }));
  EXPECT_TRUE(Logged(hr::LogLevel::Info, R"(jsonStr:{"0":0})"));
  EXPECT_TRUE(Logged(hr::LogLevel::Info, R"(jsonStr:{"0":{"0":-1}})"));
  EXPECT_EQ(city.UnlockedCity(), 0);
  EXPECT_EQ(city.CurCityId(), 0);
  EXPECT_EQ(city.ActiveCityId(), 0);

  // Loaded again, unchanged.
  const Rows stored = Store();
  Reopen();
  UserCityData again = UserCityData::GetLocalData();
  EXPECT_EQ(Store(), stored);
  EXPECT_EQ(again.UnlockedCityLevel(), city.UnlockedCityLevel());
  EXPECT_EQ(again.CityLevelData(), city.CityLevelData());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(RecordCityTest, AGradeIsStoredOnlyWhenItImproves) {
  struct Case {
    // Empty means level 3 has no entry at all, which differs from an entry holding G::none.
    std::optional<G> before;
    G offered;
    G after;
  };
  // The two empty rows show that a missing entry accepts any offer, even G::none, and that this
  // counts as a write. Equal grades, as in B over B, do not.
  const Case cases[] = {
      {std::nullopt, G::B, G::B}, {G::none, G::B, G::B}, {G::C, G::B, G::B}, {G::B, G::B, G::B},
      {G::A, G::B, G::A},         {G::S, G::C, G::S},    {G::A, G::S, G::S}, {std::nullopt, G::none, G::none},
      {G::C, G::none, G::C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << (c.before ? static_cast<int>(*c.before) : 99)
                                      << ", offered " << static_cast<int>(c.offered));
    // Each case starts from a new first-run record; otherwise a grade left on level 3 by the
    // previous case would decide the outcome.
    hr::PlayerPrefs::DeleteAll();
    UserCityData city = UserCityData::GetLocalData();
    if (c.before) city.SetLevelSorceGrade(0, 3, *c.before);
    const Rows before = Store();
    // Seeding the earlier grade goes through the same setter and may log its own JSON line, which
    // would break the empty-log check for refused grades.
    log_.clear();
    city.SetLevelSorceGrade(0, 3, c.offered);
    // The comparison is numeric, so the enumerators must stay ordered from worst to best: none, C,
    // B, A, S. Reordering them would change which grades replace stored ones.
    const bool improves = !c.before || static_cast<int>(c.offered) > static_cast<int>(*c.before);
    // With A as the resulting grade, whose number is 2, the text is {"0":{"0":-1,"3":2}}. The -1
    // for level 0 comes from the first-run record and must survive each write.
    const std::string text = R"({"0":{"0":-1,"3":)" + std::to_string(static_cast<int>(c.after)) + "}}";
    EXPECT_EQ(Store().at("CityLevelData"), Str(text));
    if (improves) {
      EXPECT_EQ(Diff(before, Store()), (RowDiff{{"CityLevelData", Str(text)}}));
      EXPECT_TRUE(Logged(hr::LogLevel::Info, "jsonStr:" + text));
    } else {
      EXPECT_EQ(Diff(before, Store()), RowDiff{});
      EXPECT_TRUE(log_.empty());
    }
    EXPECT_EQ(*city.CityLevelData().Find(0)->Find(3), c.after);
  }
}

TEST_F(RecordCityTest, UnlocksOnlyRiseAndGiveNewLevelsNoGrade) {
  UserCityData city = UserCityData::GetLocalData();
  Rows before = Store();
  // Jumping from level 0 to 5 raises the highest level and adds a grade entry for level 5 alone;
  // levels 1 to 4 get none.
  city.UnlockLevel(0, 5);
  EXPECT_EQ(Diff(before, Store()), (RowDiff{{"UnlockedCityLevelData", Str(R"({"0":5})")},
                                            {"CityLevelData", Str(R"({"0":{"0":-1,"5":-1}})")}}));

  before = Store();
  city.UnlockLevel(0, 2);  // below the highest: nothing
  city.UnlockLevel(0, 5);
  EXPECT_EQ(Diff(before, Store()), RowDiff{});

  // A graded level keeps its grade when unlocked again from elsewhere.
  city.SetLevelSorceGrade(0, 6, G::A);
  before = Store();
  city.UnlockLevel(6);  // the selected city
  // Grading level 6 did not unlock it: the stored highest level was still 5 and rises to 6 only
  // now. CityLevelData is absent from the difference, which proves that the unlock did not
  // overwrite the A with -1.
  EXPECT_EQ(Diff(before, Store()), (RowDiff{{"UnlockedCityLevelData", Str(R"({"0":6})")}}));

  before = Store();
  city.UnlockCity(1);
  // Unlocking a city also opens its level 0 with grade -1, so three keys change together. The
  // selected city stays as it was, since CurCityIdData is not among them.
  EXPECT_EQ(Diff(before, Store()),
            (RowDiff{{"UnlockedCityData", Int(1)},
                     {"UnlockedCityLevelData", Str(R"({"0":6,"1":0})")},
                     {"CityLevelData", Str(R"({"0":{"0":-1,"5":-1,"6":2},"1":{"0":-1}})")}}));
  before = Store();
  city.UnlockCity(1);
  city.UnlockCity(0);
  EXPECT_EQ(Diff(before, Store()), RowDiff{});
  EXPECT_EQ(city.UnlockedCity(), 1);
}

TEST_F(RecordCityTest, SwitchingToACityNotUnlockedIsRefused) {
  UserCityData city = UserCityData::GetLocalData();
  city.UnlockCity(1);
  const Rows before = Store();
  // Only cities 0 and 1 are unlocked, so 2 is out of range. The refusal must leave both the record
  // and the store untouched.
  EXPECT_FALSE(city.SwitchCity(2));
  EXPECT_TRUE(Logged(hr::LogLevel::Error, "未解锁城市"));
  EXPECT_EQ(city.CurCityId(), 0);
  EXPECT_EQ(Diff(before, Store()), RowDiff{});

  EXPECT_TRUE(city.SwitchCity(1));
  EXPECT_EQ(Diff(before, Store()), (RowDiff{{"CurCityIdData", Int(1)}}));
}

TEST_F(RecordCityTest, ACityIsActivatedOnceAndInOrder) {
  UserCityData city = UserCityData::GetLocalData();
  const Rows before = Store();
  EXPECT_FALSE(city.ActiveCity(0));
  EXPECT_FALSE(city.ActiveCity(-1));
  EXPECT_EQ(Diff(before, Store()), RowDiff{});
  // The active city starts at 0, and only a higher id is accepted. City 2 is taken although city 1
  // was skipped and neither is unlocked, so activation depends on neither; afterwards 1 is refused
  // for being below 2.
  EXPECT_TRUE(city.ActiveCity(2));
  EXPECT_FALSE(city.ActiveCity(1));
  EXPECT_EQ(Diff(before, Store()), (RowDiff{{"ActiveCityId", Int(2)}}));
}

TEST_F(RecordCityTest, TheCurrentLevelOfACityWithoutEntryIsZeroAndNotSaved) {
  UserCityData city = UserCityData::GetLocalData();
  city.UnlockLevel(0, 4);
  EXPECT_EQ(city.GetCurLevelId(), 4);
  city.UnlockCity(1);
  ASSERT_TRUE(city.SwitchCity(1));
  // Overwriting the row behind the record drops the entry UnlockCity made for city 1, while
  // CurCityIdData still selects that city. The reload below is needed for the record to see this
  // state.
  hr::PlayerPrefs::SetString("UnlockedCityLevelData", R"({"0":4})");  // city 1 never stored
  city = UserCityData::GetLocalData();
  const Rows before = Store();
  EXPECT_EQ(city.GetCurLevelId(), 0);
  // City 1 now has an entry in memory, yet the row in the store still lacks it: a mere query must
  // not write.
  EXPECT_TRUE(city.UnlockedCityLevel().Contains(1));
  EXPECT_EQ(Diff(before, Store()), RowDiff{});
}

// Stores written before the city keys moved to their own block.
class RecordCityMigrationTest : public DataStoreTest {
 protected:
  // The isNewCityData row keeps the load from creating a first-run record, and the absent
  // UpgradeCityData row makes the copy run. Both conditions are needed to reach the migration.
  void LegacyStore(const Rows& legacy) {
    Put({{"isNewCityData", Int(0)}});
    Put(legacy);
  }
};

TEST_F(RecordCityMigrationTest, LegacyKeysAreCopiedOnceAndKept) {
  const Rows legacy = {
      {"UnlockedCity", Int(1)}, {"CurCityId", Int(1)}, {"UnlockedCityLevel", Str(R"({"0":9,"1":2})")}};
  LegacyStore(legacy);
  UserCityData city = UserCityData::GetLocalData();
  Rows expected = legacy;
  expected.insert({{"isNewCityData", Int(0)},
                   {"UpgradeCityData", Int(0)},
                   {"UnlockedCityData", Int(1)},
                   {"CurCityIdData", Int(1)},
                   {"UnlockedCityLevelData", Str(R"({"0":9,"1":2})")},
                   {"ActiveCityId", Int(0)}});
  EXPECT_EQ(Store(), expected);
  EXPECT_EQ(city.UnlockedCity(), 1);
  EXPECT_EQ(city.CurCityId(), 1);
  EXPECT_EQ(*city.UnlockedCityLevel().Find(0), 9);
  EXPECT_TRUE(city.CityLevelData().empty());  // legacy stores hold no grades
  EXPECT_TRUE(Warnings().empty());

  // Once done, the legacy keys are not read again.
  hr::PlayerPrefs::SetInt("UnlockedCity", 5);
  // The first load stored UpgradeCityData, which blocks a second copy; without that flag check the
  // changed legacy value 5 would appear here instead of 1.
  EXPECT_EQ(UserCityData::GetLocalData().UnlockedCity(), 1);
}

// A lost copy flag (a damaged store) after the player moved on: the copy is not run again, so
// neither the legacy values nor the reset of the active city replace the player's.
TEST_F(RecordCityMigrationTest, ALostCopyFlagKeepsTheCityKeys) {
  // Legacy and current rows differ on purpose, such as highest level 2 against 9 for city 0, so a
  // repeated copy would show up in the comparison. Only the missing flag may be added.
  const Rows stored = {{"isNewCityData", Int(0)},
                       {"UnlockedCity", Int(0)},
                       {"CurCityId", Int(0)},
                       {"UnlockedCityLevel", Str(R"({"0":2})")},
                       {"UnlockedCityData", Int(1)},
                       {"CurCityIdData", Int(1)},
                       {"UnlockedCityLevelData", Str(R"({"0":9,"1":4})")},
                       {"ActiveCityId", Int(1)}};
  Put(stored);
  UserCityData city = UserCityData::GetLocalData();
  Rows expected = stored;
  expected.insert({"UpgradeCityData", Int(0)});
  EXPECT_EQ(Store(), expected);
  EXPECT_EQ(city.UnlockedCity(), 1);
  EXPECT_EQ(city.CurCityId(), 1);
  EXPECT_EQ(city.ActiveCityId(), 1);
  EXPECT_EQ(*city.UnlockedCityLevel().Find(1), 4);
  EXPECT_TRUE(Logged(hr::LogLevel::Warning, "\"UpgradeCityData\""));
}

TEST_F(RecordCityMigrationTest, APartialLegacyStoreStillGivesAUsableRecord) {
  LegacyStore({{"UnlockedCity", Int(1)}});
  UserCityData city = UserCityData::GetLocalData();
  EXPECT_EQ(city.CurCityId(), 0);  // the first city, always unlocked
  EXPECT_TRUE(city.UnlockedCityLevel().empty());
  // The two missing keys are handled differently: the selected city falls back to 0 and is stored,
  // while the level map stays empty and its key is not written.
  EXPECT_EQ(Store().at("CurCityIdData"), Int(0));
  EXPECT_FALSE(Store().contains("UnlockedCityLevelData"));
  EXPECT_TRUE(Logged(hr::LogLevel::Warning, "\"CurCityId\""));
  EXPECT_TRUE(Logged(hr::LogLevel::Warning, "\"UnlockedCityLevel\""));

  // The game carries on and stores its progress in the new keys.
  EXPECT_EQ(city.GetCurLevelId(), 0);
  // Unlocking has to work without an entry for the city in the store: level 1 is above the 0 just
  // reported, so the row is created as {"0":1}.
  city.UnlockLevel(0, 1);
  EXPECT_EQ(Store().at("UnlockedCityLevelData"), Str(R"({"0":1})"));
}

TEST_F(RecordCityMigrationTest, WithoutLegacyCityOnlyTheFirstCityIsActivated) {
  LegacyStore({});
  UserCityData::GetLocalData();
  // Without a legacy UnlockedCity row no city or level values are written, but the copy still
  // counts as done and sets the active city to 0.
  EXPECT_EQ(Store(),
            (Rows{{"isNewCityData", Int(0)}, {"UpgradeCityData", Int(0)}, {"ActiveCityId", Int(0)}}));
}

TEST_F(RecordCityMigrationTest, TheTestDataSetMigratesItsOwnKeys) {
  MakeRoot(true);
  // The unsuffixed UnlockedCity row is a decoy: reading it would give 7 instead of 1. The last
  // check covers the other direction, that nothing is written to the unsuffixed key.
  Put({{"isNewCityData_Test", Int(0)},
       {"UnlockedCity_Test", Int(1)},
       {"CurCityId_Test", Int(0)},
       {"UnlockedCityLevel_Test", Str(R"({"0":3})")},
       {"UnlockedCity", Int(7)}});
  UserCityData city = UserCityData::GetLocalData();
  EXPECT_EQ(city.UnlockedCity(), 1);
  const Rows rows = Store();
  EXPECT_EQ(rows.at("UnlockedCityData_Test"), Int(1));
  EXPECT_EQ(rows.at("UnlockedCityLevelData_Test"), Str(R"({"0":3})"));
  EXPECT_FALSE(rows.contains("UnlockedCityData"));
}

}  // namespace
}  // namespace hayride::testing_data
