// Offline income: the farm pays its income per second for the time away, between the farm's
// minimum and maximum, with the clock moved forward (or set back) between losing and regaining
// focus. The gold is read back from the store.
#include "city_farm_fixture_test.h"

namespace hayride::testing_city {
namespace {

class OfflineTest : public CityFarmTest {
 protected:
  // Minimum 60 s, maximum 7200 s, one kind earning 5 gold per second (50 per 10 s).
  void SetUp() override {
    CityFarmTest::SetUp();
    Animal(0).income = 50;
  }
  void Own() {
    Farm().ReceivedAnimal(Animal(0), 1);
    ASSERT_EQ(Farm().CalcIncomePerSecond(), 5);
  }
};

TEST_F(OfflineTest, TheAbsenceIsPaidWithinTheFarmsLimits) {
  struct Case {
    const char* what;
    double away;
    bool paid;
    int64_t gold;
    int64_t duration;
  };
  const Case cases[] = {
      {"30 seconds: below the minimum", 30, false, 0, 0},
      {"exactly the minimum", 60, true, 300, 60},
      {"10 minutes", 600, true, 3000, 600},
      {"5 hours: capped at the maximum", 5 * 3600, true, 36000, 7200},
      {"a clock set back", -100, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hr::PlayerPrefs::DeleteAll();
    if (root_) {
      hr::Node::Destroy(root_->node());
      engine_.StepFrames(1);
    }
    Start();
    Own();
    User().SetGold(1000);
    Farm().RecordOfflineTime();
    const std::string left = Now();
    EXPECT_EQ(Store().at("FarmOfflineTimeStamp"), Str(left));

    GameClock::Advance(c.away);
    int64_t gold = 0, duration = 0;
    EXPECT_EQ(Farm().PickUpOfflieIncome(gold, duration), c.paid);
    EXPECT_EQ(gold, c.gold);
    EXPECT_EQ(duration, c.duration);
    EXPECT_EQ(StoredGold(), 1000 + c.gold);
    EXPECT_GE(duration, 0);
    // Every owned animal is stamped with the return time, paid or not; the moment the app went
    // away stays as it was.
    EXPECT_NE(StoredAnimals().find("\"lastTimeStamp\":\"" + Now() + "\""), std::string::npos) << StoredAnimals();
    EXPECT_EQ(Store().at("FarmOfflineTimeStamp"), Str(left));
  }
}

TEST_F(OfflineTest, AFarmWithoutAnimalsPaysNothingAndOpensNoScreen) {
  Start();
  User().SetGold(10);
  Farm().RecordOfflineTime();
  GameClock::Advance(600);
  int64_t gold = 0, duration = 0;
  EXPECT_FALSE(Farm().PickUpOfflieIncome(gold, duration));
  EXPECT_EQ(gold, 0);
  EXPECT_EQ(duration, 600) << "the duration met the minimum";
  EXPECT_EQ(StoredGold(), 10);
}

TEST_F(OfflineTest, APickUpDoesNotMoveTheRecordedMomentButWhatItPaidIsNotPaidAgain) {
  Start();
  Own();
  User().SetGold(0);
  Farm().RecordOfflineTime();
  GameClock::Advance(600);
  int64_t gold = 0, duration = 0;
  ASSERT_TRUE(Farm().PickUpOfflieIncome(gold, duration));
  EXPECT_EQ(Farm().PaidUntil(), TimeStampHelper::GetTimeStamp_Second());
  EXPECT_EQ(Store().at("FarmIncomePaidUntil"), Str(Now()));
  // A second return without leaving in between pays only the time since the first.
  GameClock::Advance(600);
  gold = duration = 0;
  ASSERT_TRUE(Farm().PickUpOfflieIncome(gold, duration));
  EXPECT_EQ(duration, 600);
  EXPECT_EQ(gold, 3000);
  EXPECT_EQ(StoredGold(), 3000 + 3000);
}

// A player moving the device clock to farm gold: each step is a loss of focus, a move of the
// clock, a return. Only time beyond the latest moment already paid for is paid.
TEST_F(OfflineTest, MovingTheClockBackAndForthPaysNoSpanTwice) {
  struct Step {
    double clockBeforeLeaving;  // moved while the game is in front
    double away;                // moved while the game is away
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int64_t gold;
  };
  const Case cases[] = {
      {"two hours forward, back, forward again, five times", {{0, 7200}, {-7200, 7200}, {-7200, 7200}, {-7200, 7200}, {-7200, 7200}}, 36000},
      {"set back while playing, then ten minutes away", {{0, 600}, {-3600, 600}}, 3000},
      {"set back while playing, then away long enough to pass the paid moment", {{0, 600}, {-3600, 3600 + 600}}, 3000 + 3000},
      {"honest absences are each paid", {{0, 600}, {0, 600}, {0, 7200}}, 3000 + 3000 + 36000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hr::PlayerPrefs::DeleteAll();
    GameClock::Pin(DateTime{.year = 2024, .month = 5, .day = 3, .hour = 12});
    if (root_) {
      hr::Node::Destroy(root_->node());
      engine_.StepFrames(1);
    }
    Start();
    Own();
    User().SetGold(0);
    for (const Step& s : c.steps) {
      GameClock::Advance(s.clockBeforeLeaving);
      Farm().RecordOfflineTime();
      GameClock::Advance(s.away);
      int64_t gold = 0, duration = 0;
      Farm().PickUpOfflieIncome(gold, duration);
    }
    EXPECT_EQ(StoredGold(), c.gold);
  }
}

TEST_F(OfflineTest, BoostsInForceApplyToTheWholeAbsence) {
  Start();
  Own();
  User().SetGold(0);
  Farm().SetIncomeMuli(2, 900);
  ASSERT_EQ(Farm().CalcIncomePerSecond(), 10);
  Farm().RecordOfflineTime();
  GameClock::Advance(3600);
  int64_t gold = 0, duration = 0;
  EXPECT_TRUE(Farm().PickUpOfflieIncome(gold, duration));
  EXPECT_EQ(gold, 36000);
}

TEST_F(OfflineTest, WithoutRecordingTheTimeTheCalculationChangesNothing) {
  Start();
  Own();
  Farm().RecordOfflineTime();
  const std::string animals = StoredAnimals();
  GameClock::Advance(120);
  int64_t gold = 0, duration = 0;
  EXPECT_TRUE(Farm().CalcOfflineIncome2(false, gold, duration));
  EXPECT_EQ(gold, 600);
  EXPECT_EQ(StoredAnimals(), animals);
  // Below the minimum the caller's values stay.
  GameClock::Advance(-90);
  gold = 77;
  duration = 88;
  EXPECT_FALSE(Farm().CalcOfflineIncome2(false, gold, duration));
  EXPECT_EQ(gold, 77);
  EXPECT_EQ(duration, 88);
}

}  // namespace
}  // namespace hayride::testing_city
