// TutorialData: the new record, every completion stored under its own key, missing flags read
// as pending, and a cleared block starting the tutorial over.
#include "data/tutorial_data.h"
#include "data_fixture_test.h"

namespace hayride::testing_data {
namespace {

using K = PersistenceKey;

// Ties a stored key to the member functions that complete and read its flag, so the tests can run
// the same checks over each step in a loop. The key must match the stored text exactly, because
// expected rows are built from it.
struct StepCase {
  const char* key;
  void (TutorialData::*complete)();
  bool (TutorialData::*read)() const;
};

// A new step in the record must be added here too: NewTutorialRows is built from this table and
// compared with the whole store, so a key missing here fails the comparison.
const StepCase kSteps[] = {
    {"TutorialFarm_1", &TutorialData::CompleteFarm_1, &TutorialData::Farm_1},
    {"TutorialFarm_2", &TutorialData::CompleteFarm_2, &TutorialData::Farm_2},
    {"TutorialFarm_3", &TutorialData::CompleteFarm_3, &TutorialData::Farm_3},
    {"TutorialFarm_4", &TutorialData::CompleteFarm_4, &TutorialData::Farm_4},
    {"TutorialMain_1", &TutorialData::CompleteMain_1, &TutorialData::Main_1},
    {"TutorialMain_2", &TutorialData::CompleteMain_2, &TutorialData::Main_2},
    {"TutorialMain_3", &TutorialData::CompleteMain_3, &TutorialData::Main_3},
    {"TutorialMain_4", &TutorialData::CompleteMain_4, &TutorialData::Main_4},
    {"TutorialGame_1", &TutorialData::CompleteGame_1, &TutorialData::Game_1},
    {"TutorialGame_2", &TutorialData::CompleteGame_2, &TutorialData::Game_2},
    {"TutorialGame_3", &TutorialData::CompleteGame_3, &TutorialData::Game_3},
    {"TutorialGame_4", &TutorialData::CompleteGame_4, &TutorialData::Game_4},
    {"TutorialGame_5", &TutorialData::CompleteGame_5, &TutorialData::Game_5},
    {"TutorialGame_6", &TutorialData::CompleteGame_6, &TutorialData::Game_6},
    {"TutorialWeapon_1", &TutorialData::CompleteWeapon_1, &TutorialData::Weapon_1},
    {"TutorialHomeShop_1", &TutorialData::CompleteHomeShop_1, &TutorialData::HomeShop_1},
    {"ClickCheckIn", &TutorialData::CompleteClickCheckIn, &TutorialData::ClickCheckIn},
};

// This flag runs the other way round: it starts at 0 and completing it stores 1, while the other
// steps start at 1 and drop to 0.
bool IsClickCheckIn(const StepCase& s) { return std::string_view(s.key) == "ClickCheckIn"; }

Rows NewTutorialRows() {
  Rows rows{{"isNewTutorial", Int(0)}, {"PlayTimes", Int(0)}};
  for (const StepCase& s : kSteps) rows[s.key] = Int(IsClickCheckIn(s) ? 0 : 1);
  return rows;
}

class RecordTutorialTest : public DataStoreTest {};

TEST_F(RecordTutorialTest, ANewRecordHasEveryStepPending) {
  TutorialData t = TutorialData::GetLocalData();
  // The load itself has to write the full record. Comparing the whole store also catches a stray
  // key.
  EXPECT_EQ(Store(), NewTutorialRows());
  for (const StepCase& s : kSteps) EXPECT_EQ((t.*s.read)(), !IsClickCheckIn(s)) << s.key;
  EXPECT_EQ(t.PlayTimes(), 0);
}

TEST_F(RecordTutorialTest, EachCompletionStoresOnlyItsOwnFlag) {
  for (const StepCase& s : kSteps) {
    SCOPED_TRACE(s.key);
    // Each pass needs a new record; flags completed in earlier passes would otherwise still read
    // as done in the loop over the other steps below.
    hr::PlayerPrefs::DeleteAll();
    TutorialData t = TutorialData::GetLocalData();
    // Taken after the load, because the load writes the new record and those rows would otherwise
    // show up in the difference.
    Rows before = Store();
    (t.*s.complete)();
    const bool done = IsClickCheckIn(s);  // the inverse flag: true once pressed
    EXPECT_EQ(Diff(before, Store()), (RowDiff{{s.key, Int(done ? 1 : 0)}}));

    // Completing twice writes the same value again.
    before = Store();
    (t.*s.complete)();
    EXPECT_EQ(Diff(before, Store()), RowDiff{});

    Reopen();
    TutorialData loaded = TutorialData::GetLocalData();
    for (const StepCase& other : kSteps) {
      const bool pendingValue = !IsClickCheckIn(other);
      // Comparing addresses is enough to recognise the completed step, since both loops refer to
      // elements of the same array. After TutorialFarm_1, for example, Farm_1 must read false and
      // Farm_2 still true.
      EXPECT_EQ((loaded.*other.read)(), &other == &s ? !pendingValue : pendingValue) << other.key;
    }
  }
}

TEST_F(RecordTutorialTest, PlaysAreCounted) {
  TutorialData t = TutorialData::GetLocalData();
  t.AddPlayTimers();
  t.AddPlayTimers();
  // The count goes from 0 to 2 in the store without a separate save call.
  EXPECT_EQ(Store().at("PlayTimes"), Int(2));
  EXPECT_EQ(TutorialData::GetLocalData().PlayTimes(), 2);
}

TEST_F(RecordTutorialTest, AMissingFlagReadsAsPending) {
  TutorialData::GetLocalData().CompleteClickCheckIn();
  PlayerPrefsGame::DeleteKey(K::TutorialGame_5);
  // A stored 0 is the contrast to the deleted key: it reads as done, so the pending default
  // applies only when the row is absent.
  hr::PlayerPrefs::SetInt("TutorialGame_3", 0);
  PlayerPrefsGame::DeleteKey(K::ClickCheckIn);
  TutorialData t = TutorialData::GetLocalData();
  EXPECT_TRUE(t.Game_5());
  EXPECT_FALSE(t.Game_3());
  EXPECT_TRUE(t.ClickCheckIn());  // absent reads true, as pressed
  EXPECT_TRUE(Logged(hr::LogLevel::Warning, "\"TutorialGame_5\""));
  EXPECT_FALSE(Store().contains("TutorialGame_5"));  // the load writes nothing back
}

TEST_F(RecordTutorialTest, ClearingTheBlockStartsTheTutorialOver) {
  TutorialData t = TutorialData::GetLocalData();
  for (const StepCase& s : kSteps) (t.*s.complete)();
  t.AddPlayTimers();
  // From here on loads use the keys ending in _Test, so the steps completed above remain as the
  // normal set and the clear has two sets to remove.
  MakeRoot(true);
  // Waking the root stores the test set's system record; only the tutorial rows are looked at.
  auto tutorialRows = [&] {
    Rows rows = Store();
    // Because these rows are dropped here, an empty result says nothing about the test data set,
    // which needs its own check after the clear.
    std::erase_if(rows, [](const auto& row) { return row.first.find("_Test") != std::string::npos; });
    return rows;
  };
  TutorialData::GetLocalData().CompleteMain_1();  // the test data set too
  EXPECT_TRUE(Store().contains("TutorialMain_1_Test"));
  PlayerPrefsGame::ClearTutorialData();
  EXPECT_TRUE(tutorialRows().empty());
  EXPECT_FALSE(Store().contains("TutorialMain_1_Test"));
  EXPECT_TRUE(Logged(hr::LogLevel::Info, "已重置教程"));

  // The record in memory is not refreshed; the next load creates it again.
  EXPECT_FALSE(t.Main_2());
  Reopen();
  // Sends the next load back to the keys without the suffix, the ones the last comparison looks
  // at.
  GameMain::instance()->isTest = false;
  TutorialData fresh = TutorialData::GetLocalData();
  EXPECT_TRUE(fresh.Main_2());
  EXPECT_EQ(fresh.PlayTimes(), 0);
  EXPECT_EQ(tutorialRows(), NewTutorialRows());
}

}  // namespace
}  // namespace hayride::testing_data
