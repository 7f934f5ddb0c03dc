// Timed reward events: the wait and the event run on unscaled time, so the cycle keeps its pace
// while a level slows the game; the random wait covers both of its ends; taking an event ends
// it at once and starts the next wait; switching scheduling off lets a running wait finish
// without starting another.
#include <gtest/gtest.h>

#include <set>

#include "engine/random.h"
#include "engine/time.h"
#include "game/meta_fixture_test.h"
#include "meta/game_event.h"

namespace hayride::testing_meta {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class MetaEventTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    events.Init(60, 120, 30);
    events.RegistOnEventStart([this](const GameEvent& e, TimerObj* overTimer) {
      EXPECT_EQ(e.type, GameEventType::Reward);
      EXPECT_EQ(overTimer, events.OverTimer.Get());
      starts.push_back(hr::Time::UnscaledTime());
    });
    events.RegistOnEventOver([this](const GameEvent&) { ends.push_back(hr::Time::UnscaledTime()); });
  }
  bool Running() {
    GameEvent e;
    TimerObj* timer = nullptr;
    return events.GetCurEvent(e, timer);
  }
  float Wait() const { return events.HappenTimer.IsAlive() ? events.HappenTimer->duration : -1; }

  GameEventManager events;
  std::vector<double> starts, ends;
};

TEST_F(MetaEventTest, TheCycleRunsOnRealTimeWhileALevelSlowsTheGame) {
  hr::Random::InitState(7);
  hr::Time::SetTimeScale(0.001f);  // a paused level
  events.SetEnable(true);
  const float firstWait = Wait();
  engine_.RunFor(firstWait + 30 + 1);
  const float secondWait = Wait();  // drawn when the first event ended
  engine_.RunFor(secondWait + 1);

  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_GE(firstWait, 60);
  EXPECT_LE(firstWait, 120);
  EXPECT_NEAR(starts[0], firstWait, 2 * kFrame);
  EXPECT_NEAR(ends[0] - starts[0], 30, 2 * kFrame);  // untouched, it expires
  EXPECT_GE(secondWait, 60);
  EXPECT_LE(secondWait, 120);
  EXPECT_NEAR(starts[1] - ends[0], secondWait, 2 * kFrame);
  EXPECT_LT(hr::Time::Now(), 1.0);  // game time hardly moved
  EXPECT_TRUE(Running());
}

TEST_F(MetaEventTest, TheWaitCoversBothEndsAndEqualEndsGiveAFixedPeriod) {
  events.Init(1, 3, 30);
  events.SetEnable(true);
  std::set<float> waits;
  for (int i = 0; i < 200; ++i) {
    events.Next();  // restarts the running wait with a new length
    waits.insert(Wait());
  }
  EXPECT_EQ(waits, (std::set<float>{1, 2, 3}));

  events.Init(5, 5, 2);
  events.Next();
  engine_.RunFor(5 + 7 + 7 + 0.5);
  ASSERT_EQ(starts.size(), 3u);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(starts[0], 5, 2 * kFrame);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - ends[i - 1], 5, 2 * kFrame) << i;
}

TEST_F(MetaEventTest, TakingAnEventEndsItAtOnceAndTheNextWaitBegins) {
  events.SetEnable(true);
  engine_.RunFor(Wait() + 10);
  GameEvent current;
  TimerObj* left = nullptr;
  ASSERT_TRUE(events.GetCurEvent(current, left));
  EXPECT_NEAR(left->countdown(), 20, 2 * kFrame);

  events.CompleteEvent(current);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_FALSE(Running());
  EXPECT_FALSE(events.curEvent.has_value());
  ASSERT_TRUE(events.HappenTimer.IsAlive());
  EXPECT_EQ(events.HappenTimer->status(), TimerStatus::playing);
  EXPECT_GE(Wait(), 60);
  EXPECT_LE(Wait(), 120);

  engine_.RunFor(Wait() + 1);
  EXPECT_EQ(starts.size(), 2u);
  EXPECT_EQ(ends.size(), 1u);  // the stopped timer reported its end once
}

TEST_F(MetaEventTest, CompletingWithNoEventRunningChangesNothing) {
  events.SetEnable(true);
  engine_.RunFor(10);
  const float countdown = events.HappenTimer->countdown();
  events.CompleteEvent(GameEvent{});
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(events.HappenTimer->countdown(), countdown);
  EXPECT_TRUE(Logged(hr::LogLevel::Warning, "no reward event is running"));
}

TEST_F(MetaEventTest, SwitchedOffARunningWaitStillStartsItsEventButNoneFollows) {
  events.SetEnable(true);
  engine_.RunFor(10);
  events.SetEnable(false);
  engine_.RunFor(120 + 30);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(ends.size(), 1u);
  engine_.RunFor(300);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_FALSE(events.HappenTimer.IsAlive());

  events.SetEnable(true);  // schedules at once
  ASSERT_TRUE(events.HappenTimer.IsAlive());
  EXPECT_EQ(events.HappenTimer->status(), TimerStatus::playing);
}

TEST_F(MetaEventTest, TheStartStepSchedulesFromTheGameplaySettings) {
  game_->eventSetting = {.minTime = 10, .maxTime = 20, .lostTime = 15};
  Start();
  GameEventManager* mgr = &CreateRewardEvents(*root_);
  EXPECT_EQ(root_->GetGameEventMgr(), mgr);
  EXPECT_FALSE(mgr->Enable());  // the first screen registers its listeners before scheduling
  EXPECT_FALSE(mgr->HappenTimer.IsAlive());
  StartRewardEvents(*root_);
  EXPECT_EQ(root_->GetGameEventMgr(), mgr);
  EXPECT_TRUE(mgr->Enable());
  EXPECT_EQ(mgr->min, 10);
  EXPECT_EQ(mgr->max, 20);
  EXPECT_EQ(mgr->lostTime, 15);
  ASSERT_TRUE(mgr->HappenTimer.IsAlive());
  EXPECT_TRUE(mgr->HappenTimer->unTimeScale);
  EXPECT_GE(mgr->HappenTimer->duration, 10);
  EXPECT_LE(mgr->HappenTimer->duration, 20);
}

}  // namespace
}  // namespace hayride::testing_meta
