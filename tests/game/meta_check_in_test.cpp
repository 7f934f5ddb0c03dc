// The daily check-in on the root object: the day rule against the moved wall clock, each prize
// kind granted through its operator into the store, and stray collections that must leave the
// calendar alone.
#include <gtest/gtest.h>

#include "data/check_in_data.h"
#include "game/meta_fixture_test.h"
#include "util/game_clock.h"

namespace hayride::testing_meta {
namespace {

// Tests the daily check-in by moving the game clock and collecting prizes through the root object.
// HasCheckInReward answers whether a prize is due, and CheckInReward takes a prize id, pays it and
// records the collection. The outcome is read from the stored balances and rows, from the reward
// displays gathered in shown_ and from the tracked events. The fixture's calendar has four prizes
// with ids 0 to 3, and the tests change its settings through game_ where they need another length.
class MetaCheckInTest : public MetaFixture {
 protected:
  // Collects the next prize at local time `when`.
  void CollectAt(const DateTime& when) {
    GameClock::Pin(when);
    // A failed ASSERT leaves only this helper, so the calling test runs on without the collection.
    ASSERT_TRUE(root_->HasCheckInReward());
    // The number of prizes already taken is also the id of the next one: after two collections it
    // is 2, the car skin.
    root_->CheckInReward(root_->GetCheckInTimes());
  }
};

TEST_F(MetaCheckInTest, FreshInstallOffersTheFirstPrizeAndCollectingItRecordsTheDay) {
  Start();
  // Must be looked up before GetCheckInTimes, since that call creates the row.
  EXPECT_EQ(StoredRow("CheckInTimes"), "<absent>");
  EXPECT_EQ(root_->GetCheckInTimes(), 0);
  EXPECT_EQ(StoredRow("CheckInTimes"), "0");  // written on the first read
  EXPECT_TRUE(root_->HasCheckInReward());

  const long long gold = StoredNumber("NewGold");
  root_->CheckInReward(0);
  EXPECT_EQ(StoredNumber("NewGold"), gold + 100);
  // The exact match relies on the pinned clock, which does not move between the collection and
  // this line.
  EXPECT_EQ(StoredRow("LastCheckIn"), Now());
  EXPECT_EQ(root_->GetCheckInTimes(), 1);
  EXPECT_EQ(shown_, (std::vector<std::string>{"gold 100"}));
  // Event numbers count from 1, so prize id 0 is tracked as CheckIn_1.
  EXPECT_EQ(events_->events, (std::vector<std::string>{"CheckIn_1"}));
  EXPECT_FALSE(root_->HasCheckInReward());
}

TEST_F(MetaCheckInTest, ANewPrizeComesWhenTheDayOrTheMonthDiffersButNotTheYear) {
  struct Case {
    const char* name;
    DateTime collected;
    DateTime asked;
    bool expected;
  };
  // The rows with the clock set back show that a different day or month is not enough: a moment
  // before the last collection offers nothing, even when it is only two seconds earlier and across
  // midnight.
  const Case cases[] = {
      {"next day one minute after midnight", {.year = 2024, .month = 5, .day = 3, .hour = 23, .minute = 59},
       {.year = 2024, .month = 5, .day = 4, .hour = 0, .minute = 1}, true},
      {"later the same day", {.year = 2024, .month = 5, .day = 3, .hour = 0, .minute = 1},
       {.year = 2024, .month = 5, .day = 3, .hour = 23, .minute = 59}, false},
      {"same day number a month later", {.year = 2024, .month = 5, .day = 4, .hour = 9},
       {.year = 2024, .month = 6, .day = 4, .hour = 9}, true},
      {"same date a year later", {.year = 2024, .month = 5, .day = 4, .hour = 9},
       {.year = 2025, .month = 5, .day = 4, .hour = 20}, false},
      {"the clock set back a day", {.year = 2024, .month = 5, .day = 3, .hour = 12},
       {.year = 2024, .month = 5, .day = 2, .hour = 12}, false},
      {"the clock set back a month", {.year = 2024, .month = 5, .day = 4, .hour = 9},
       {.year = 2024, .month = 4, .day = 4, .hour = 9}, false},
      {"the clock set back a second before midnight", {.year = 2024, .month = 5, .day = 4, .hour = 0, .second = 1},
       {.year = 2024, .month = 5, .day = 3, .hour = 23, .minute = 59, .second = 59}, false},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seven cases would outrun the four prizes, and the second case collects on the same date as
    // the first, so CollectAt would find nothing due on an old calendar.
    PlayerPrefsGame::ClearChcekInData();  // a new calendar for each case
    root_->GetCheckInData(true);
    CollectAt(c.collected);
    GameClock::Pin(c.asked);
    EXPECT_EQ(root_->HasCheckInReward(), c.expected);
  }
}

TEST_F(MetaCheckInTest, TheClockMovedPastMidnightOffersTheNextPrize) {
  Start();
  CollectAt({.year = 2024, .month = 5, .day = 3, .hour = 23, .minute = 59});
  EXPECT_FALSE(root_->HasCheckInReward());
  GameClock::Advance(120);  // 00:01 on 4 May
  EXPECT_TRUE(root_->HasCheckInReward());
}

TEST_F(MetaCheckInTest, AClockSetBackGivesNoPrizeUntilItPassesTheLastCollection) {
  Start();
  CollectAt({.year = 2024, .month = 5, .day = 3, .hour = 12});
  // The steps land on 2 May, 1 May and 30 April at noon, so the last one also changes the month.
  for (int i = 0; i < 3; ++i) {
    GameClock::Advance(-86400);
    EXPECT_FALSE(root_->HasCheckInReward()) << "moved back " << i + 1 << " days";
  }
  // Undoes the three steps exactly, back to noon on 3 May, the moment of the collection.
  GameClock::Advance(3 * 86400);
  EXPECT_FALSE(root_->HasCheckInReward()) << "the day of the last collection again";
  GameClock::Advance(86400);
  EXPECT_TRUE(root_->HasCheckInReward()) << "the next day";
}

TEST_F(MetaCheckInTest, EveryPrizeKindIsGrantedInOrderUntilTheCalendarIsUsedUp) {
  Start();
  const long long gold = StoredNumber("NewGold");
  const long long diamonds = StoredNumber("Diamond");
  DateTime day{.year = 2024, .month = 5, .day = 1, .hour = 10};
  // Collects on 1 to 4 May and leaves `day` at 5 May, the first day after the calendar is
  // finished.
  for (int i = 0; i < 4; ++i, ++day.day) CollectAt(day);

  EXPECT_EQ(StoredNumber("NewGold"), gold + 100);
  EXPECT_EQ(StoredNumber("Diamond"), diamonds + 7);
  // Looks for the quoted product id, so "1" cannot be found inside a longer number such as 11, and
  // other unlocked skins do not matter.
  EXPECT_NE(StoredRow("UnlockCarSkins").find("\"1\""), std::string::npos) << StoredRow("UnlockCarSkins");
  EXPECT_NE(StoredRow("UnlockCharacterSkins").find("\"2\""), std::string::npos) << StoredRow("UnlockCharacterSkins");
  // Skins are shown with their picture, gold and diamonds with their amount, and the list keeps
  // the order of collection.
  EXPECT_EQ(shown_, (std::vector<std::string>{"gold 100", "diamond 7", "common truck.svg", "common farmer.svg"}));
  EXPECT_EQ(events_->events, (std::vector<std::string>{"CheckIn_1", "CheckIn_2", "CheckIn_3", "CheckIn_4"}));

  // Finished for good: no later day offers anything.
  for (double days : {1.0, 2.0, 31.0, 366.0}) {
    // Pinned anew on each round so that the offsets do not add up; they lead to 6 May, 7 May, 5
    // June and 6 May of the next year.
    GameClock::Pin(day);
    GameClock::Advance(days * 86400);
    EXPECT_FALSE(root_->HasCheckInReward()) << days << " days later";
  }
}

TEST_F(MetaCheckInTest, StrayCollectionsGrantNothingAndLeaveTheCalendarAlone) {
  Start();
  // One real collection first, so that the count which must stay unchanged is 1 and not the
  // starting 0.
  root_->CheckInReward(0);
  game_->checkInSetting.prizes.push_back(MakePrize(4, Prize::PrizeType::Offline, 2, 0, "hours"));  // no operator
  game_->checkInSetting.Times = 5;
  struct Case {
    const char* name;
    int prizeId;
    int times;  // Times of the calendar for this call
    const char* logged;
  };
  // With Times at 5 and one prize taken there is room left, so the first three rows can fail only
  // on the prize itself. The last row names a valid prize but sets Times to 1, which the first
  // collection has already used up.
  const Case cases[] = {
      {"id below the list", -1, 5, "check-in prize -1 is not in the calendar"},
      {"id past the list", 5, 5, "check-in prize 5 is not in the calendar"},
      {"prize without an operator", 4, 5, "has no reward operator"},
      {"calendar used up", 1, 1, "check-in calendar is used up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_->checkInSetting.Times = c.times;
    // A new day for each case, so that a refusal cannot be put down to a prize already taken that
    // day.
    GameClock::Advance(86400);
    // Taken after the clock has moved, so the comparison covers the stray call alone.
    const Rows before = Store();
    const size_t shownBefore = shown_.size();
    const size_t eventsBefore = events_->events.size();
    root_->CheckInReward(c.prizeId);
    EXPECT_EQ(Store(), before);
    EXPECT_EQ(shown_.size(), shownBefore);
    EXPECT_EQ(events_->events.size(), eventsBefore);
    EXPECT_EQ(root_->GetCheckInData()->CheckInTimes, 1);
    EXPECT_TRUE(Logged(hr::LogLevel::Error, c.logged));
  }
}

}  // namespace
}  // namespace hayride::testing_meta
