// The farm, check-in, collection and achievement records: what a first load stores and what
// each mutator saves.
#include "data/achievement_data.h"
#include "data/check_in_data.h"
#include "data/farm_data.h"
#include "data/illustration_data.h"
#include "data_fixture_test.h"

namespace hayride::testing_data {
namespace {

using K = PersistenceKey;

class RecordFarmTest : public DataStoreTest {};

// GetLocalData writes as well as reads: on an empty store it creates the record. The pinned clock
// does not move between calls, so the stored stamp can be compared with a later Now().
TEST_F(RecordFarmTest, FirstLoadStoresNoAnimalsAndTheCurrentTime) {
  FarmData farm = FarmData::GetLocalData();
  // The whole table is compared, so a key belonging to another record would also fail this.
  EXPECT_EQ(Store(),
            (Rows{{"isNewFarm", Int(0)}, {"AnimalRecord", Str("{}")}, {"FarmOfflineTimeStamp", Str(Now())}}));
  EXPECT_TRUE(farm.animalRecord().empty());
  EXPECT_EQ(farm.FarmOfflineTimeStamp(), Now());
}

TEST_F(RecordFarmTest, AnimalsAreCountedAndKeepTheirFirstTime) {
  FarmData farm = FarmData::GetLocalData();
  const std::string t0 = Now();
  // The first record of kind 3 creates its entry with the time t0. The one 30 seconds later raises
  // the count to 2 and leaves the stamp alone, while kind 1, new at that moment, gets t1.
  farm.RecordAnimal(3, 1);
  GameClock::Advance(30);
  farm.RecordAnimal(3, 1);
  farm.RecordAnimal(1, 4);
  const std::string t1 = Now();
  // The exact text is compared, so the order matters too: entries stand in the order they were
  // first recorded, 3 before 1, and not sorted by id.
  EXPECT_EQ(Store().at("AnimalRecord"), Str(R"({"3":{"count":2,"lastTimeStamp":")" + t0 +
                                            R"("},"1":{"count":4,"lastTimeStamp":")" + t1 + R"("}})"));

  // An animal not owned: nothing changes, nothing is saved.
  Rows before = Store();
  // Neither form may create an entry for an animal that was never recorded.
  farm.RecordAnimalIncomeTime(9, "123");
  farm.RecordAnimalIncomeTime(9);
  EXPECT_EQ(Diff(before, Store()), RowDiff{});

  // A stamp that is passed in is stored as given; without one, the current time is used.
  farm.RecordAnimalIncomeTime(3, "123");
  GameClock::Advance(30);
  farm.RecordAnimalIncomeTime(1);
  EXPECT_EQ(
      Store().at("AnimalRecord"),
      Str(R"({"3":{"count":2,"lastTimeStamp":"123"},"1":{"count":4,"lastTimeStamp":")" + Now() + R"("}})"));

  before = Store();
  farm.RecordOfflineTimeStamp();
  EXPECT_EQ(Diff(before, Store()), (RowDiff{{"FarmOfflineTimeStamp", Str(Now())}}));

  before = Store();
  // Loading an existing record returns equal contents and writes nothing back.
  FarmData loaded = FarmData::GetLocalData();
  EXPECT_EQ(loaded.animalRecord(), farm.animalRecord());
  EXPECT_EQ(loaded.FarmOfflineTimeStamp(), Now());
  EXPECT_EQ(Diff(before, Store()), RowDiff{});
}

// The first-run flag is still stored, so this load is no first launch. The missing stamp alone is
// filled in and saved, and the clock is moved so that the new stamp differs from the one made at
// creation.
TEST_F(RecordFarmTest, AMissingOfflineTimeIsSetToNowOnLoad) {
  FarmData::GetLocalData();
  PlayerPrefsGame::DeleteKey(K::FarmOfflineTimeStamp);
  GameClock::Advance(500);
  FarmData farm = FarmData::GetLocalData();
  EXPECT_EQ(farm.FarmOfflineTimeStamp(), Now());
  EXPECT_EQ(Store().at("FarmOfflineTimeStamp"), Str(Now()));
}

TEST_F(RecordFarmTest, MembersAreReadInAnyOrder) {
  FarmData::GetLocalData();
  // The members stand in the opposite order to the one the game writes, with an unknown member
  // added, which is ignored without a warning.
  hr::PlayerPrefs::SetString("AnimalRecord", R"({"2":{"lastTimeStamp":"9","count":5,"extra":true}})");
  FarmData farm = FarmData::GetLocalData();
  ASSERT_NE(farm.animalRecord().Find(2), nullptr);
  EXPECT_EQ(*farm.animalRecord().Find(2), RecordData(5, "9"));
  EXPECT_TRUE(Warnings().empty());
}

// Text that is not UTF-8 cannot go into JSON as it is; it is saved with replacement characters
// rather than failing the save.
TEST_F(RecordFarmTest, AStampThatIsNotUtf8StillSaves) {
  FarmData farm = FarmData::GetLocalData();
  farm.RecordAnimal(3, 1);
  // The byte 0xff cannot occur in UTF-8, so the JSON text gets U+FFFD in its place, which is the
  // three bytes ef bf bd.
  EXPECT_NO_THROW(farm.RecordAnimalIncomeTime(3, "12\xff"));
  EXPECT_EQ(Store().at("AnimalRecord"), Str("{\"3\":{\"count\":1,\"lastTimeStamp\":\"12\xef\xbf\xbd\"}}"));
  // Loading returns the replacement character; the original byte is not in the stored text.
  EXPECT_EQ(FarmData::GetLocalData().animalRecord().Find(3)->lastTimeStamp, "12\xef\xbf\xbd");
}

class RecordCheckInTest : public DataStoreTest {};

TEST_F(RecordCheckInTest, ANewRecordHasNoCheckInUntilOneIsCollected) {
  CheckInData data = CheckInData::GetLocalData();
  // Kept before the clock moves, because FirstCheckIn must still show this time after the later
  // check-in.
  const std::string created = Now();
  EXPECT_EQ(Store(), (Rows{{"isNewCheckIn", Int(0)},
                           {"FirstCheckIn", Str(created)},
                           {"LastCheckIn", Str("")},
                           {"CheckInTimes", Int(0)}}));
  EXPECT_EQ(data.LastCheckIn, "");
  EXPECT_EQ(data.CheckInTimes, 0);

  GameClock::Advance(3600);
  const Rows before = Store();
  data.CheckIn();
  // Checking in touches two keys and leaves FirstCheckIn alone.
  EXPECT_EQ(Diff(before, Store()), (RowDiff{{"LastCheckIn", Str(Now())}, {"CheckInTimes", Int(1)}}));

  CheckInData loaded = CheckInData::GetLocalData();
  EXPECT_EQ(loaded.FirstCheckIn, created);
  EXPECT_EQ(loaded.LastCheckIn, Now());
  EXPECT_EQ(loaded.CheckInTimes, 1);
}

class RecordIllustrationTest : public DataStoreTest {};

TEST_F(RecordIllustrationTest, ChickensAreCollectedOnceInOrder) {
  IllustrationData data = IllustrationData::GetLocalData();
  // The list itself has no row until the first chicken is recorded, so loading has to take a
  // missing key as an empty list.
  EXPECT_EQ(Store(), (Rows{{"isNewIllustration", Int(0)}}));
  EXPECT_TRUE(data.Chickens().empty());

  // Loaded before anything was collected: an empty list, without complaint.
  EXPECT_TRUE(IllustrationData::GetLocalData().Chickens().empty());
  EXPECT_TRUE(Warnings().empty());

  data.RecordChicken(5);
  data.RecordChicken(2);
  EXPECT_EQ(Store().at("IllustrationChicken"), Str("[5,2]"));
  // A second record of the same id saves nothing (the planted text would be overwritten).
  hr::PlayerPrefs::SetString("IllustrationChicken", "[5,2,99]");
  data.RecordChicken(5);
  EXPECT_EQ(Store().at("IllustrationChicken"), Str("[5,2,99]"));
  // The object works from its own list and does not read the store again, so it knows nothing of
  // the planted 99; a new load does.
  EXPECT_EQ(data.Chickens(), (std::vector<int32_t>{5, 2}));
  // 99 comes through because GetLocalData does not apply the limits of the settings;
  // ClampStoredRecords does that separately.
  EXPECT_EQ(IllustrationData::GetLocalData().Chickens(), (std::vector<int32_t>{5, 2, 99}));
}

class RecordAchievementTest : public DataStoreTest {};

// The stored bool has two meanings: false for an achievement that is reached, true once its reward
// is taken. An id without an entry is not reached yet.
TEST_F(RecordAchievementTest, AnAchievementIsReachedThenItsRewardTaken) {
  AchievementData data = AchievementData::GetLocalData();
  EXPECT_EQ(Store(), (Rows{{"isNewAchievement", Int(0)}}));
  EXPECT_TRUE(AchievementData::GetLocalData().StarAchievement().empty());

  data.RecordStarAchievement(2, false);
  EXPECT_EQ(Store().at("StarAchievement"), Str(R"({"2":false})"));
  data.RecordStarAchievement(7, false);
  data.RecordStarAchievement(2, true);
  // Recording id 2 again replaces its value in place, so it stays ahead of 7 in the text.
  EXPECT_EQ(Store().at("StarAchievement"), Str(R"({"2":true,"7":false})"));
  EXPECT_EQ(AchievementData::GetLocalData().StarAchievement(), data.StarAchievement());
  EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace hayride::testing_data
