// Frame loop and time: scaled/unscaled time, fixed steps, the frame-time cap, frame order,
// waiting routines and the random source.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/routines.h"
#include "engine/time.h"

namespace hr {
namespace {

// Reads DeltaTime from inside the fixed step, where it has to report the fixed step's length
// rather than the frame's.
struct FixedCounter : Component {
  int fixed = 0;
  float fixedDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    fixedDelta = Time::DeltaTime();
  }
};

// Sixty frames of 1/60 s make 1 s on the unscaled clock and 1 × 0.25 = 0.25 s on the scaled one.
TEST(TimeTest, ScaledAndUnscaledClocks) {
  Engine engine;
  Time::SetTimeScale(0.25f);
  engine.StepFrames(60);
  EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-5);
  EXPECT_NEAR(Time::Now(), 0.25, 1e-5);
  EXPECT_NEAR(Time::DeltaTime(), 0.25f / 60, 1e-7);
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0f / 60, 1e-7);
  EXPECT_EQ(Time::FrameCount(), 60u);
}

// The cap limits the delta handed to game code, while RealtimeSinceStartup still takes in the
// whole 5 s.
TEST(TimeTest, FrameTimeIsCapped) {
  Engine engine;
  engine.Step(5.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), Time::MaximumDeltaTime());
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 5.0);
}

struct FixedCase {
  float timeScale;
  bool scaleTheStep;  // the game keeps the step at timeScale × 0.02
  double realSeconds;
  int expectedSteps;
};

class FixedStepTest : public ::hayride::testing_support::ProcessStateTestWithParam<FixedCase> {};

TEST_P(FixedStepTest, StepsFollowGameTime) {
  const FixedCase& c = GetParam();
  Engine engine;
  Time::SetTimeScale(c.timeScale);
  if (c.scaleTheStep) Time::SetFixedDeltaTime(c.timeScale * 0.02f);
  auto* counter = Node::Create("c")->AddComponent<FixedCounter>();
  engine.RunFor(c.realSeconds);
  // Summed float frame times can land just before or after a step boundary, hence the tolerance of
  // one step.
  EXPECT_NEAR(counter->fixed, c.expectedSteps, 1);
  // With the time scale at 0 no fixed step may run, and then there is no recorded delta to
  // compare.
  if (counter->fixed > 0) {
    EXPECT_FLOAT_EQ(counter->fixedDelta, Time::FixedDeltaTime()) << "DeltaTime inside FixedUpdate";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, FixedStepTest,
    ::testing::Values(FixedCase{1.0f, false, 2.0, 100}, FixedCase{0.5f, false, 2.0, 50},
                      FixedCase{0.5f, true, 2.0, 100}, FixedCase{0.001f, false, 20.0, 1},
                      FixedCase{0.001f, true, 2.0, 100}, FixedCase{0.0f, false, 1.0, 0}));

TEST(TimeTest, FrameOrder) {
  std::vector<std::string> order;
  struct Recorder : Component {
    std::vector<std::string>* out = nullptr;
    void FixedUpdate() override { out->push_back("FixedUpdate"); }
    void Update() override {
      out->push_back("Update");
      // A routine queued in Update waits for the next frame and runs there between Update and
      // LateUpdate, so "routine" is missing from the first frame. The one queued in the second
      // frame does not run in this test.
      Routines::NextFrame([o = out] { o->push_back("routine"); });
    }
    void LateUpdate() override { out->push_back("LateUpdate"); }
  };
  Engine engine;
  engine.frameBegin.push_back([&] { order.push_back("begin"); });
  engine.render = [&] { order.push_back("render"); };
  Node::Create("r")->AddComponent<Recorder>()->out = &order;
  // Each 0.02 s frame equals one default fixed step, which gives exactly one FixedUpdate per
  // frame.
  engine.Step(0.02f);
  engine.Step(0.02f);
  std::vector<std::string> want{"begin",  "FixedUpdate", "Update",     "LateUpdate", "render",
                                "begin",  "FixedUpdate", "Update",     "routine",    "LateUpdate",
                                "render"};
  EXPECT_EQ(order, want);
}

TEST(RoutinesTest, DelaysInGameAndRealTime) {
  Engine engine;
  Time::SetTimeScale(0.5f);
  double gameFired = -1, realFired = -1;
  // At half speed 1 s of game time takes 2 s of unscaled time; the realtime delay ignores the
  // scale. Either may fire up to one frame late.
  Routines::After(1.0f, [&] { gameFired = Time::UnscaledTime(); });
  Routines::After(1.0f, [&] { realFired = Time::UnscaledTime(); }, /*realtime=*/true);
  engine.RunFor(3.0);
  EXPECT_NEAR(realFired, 1.0, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(gameFired, 2.0, 1.0 / 60 + 1e-6);
}

TEST(RoutinesTest, RunsUntilDoneCancelAndOwner) {
  Engine engine;
  int ticks = 0;
  // Returning true ends the routine, so the remaining seven frames add no ticks.
  auto h = Routines::Every([&] { return ++ticks == 3; });
  engine.StepFrames(10);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(h.IsDone());

  int cancelled = 0;
  auto c = Routines::Every([&] {
    ++cancelled;
    return false;
  });
  engine.StepFrames(3);  // the frame it was started in does not tick it
  c.Cancel();
  engine.StepFrames(2);
  EXPECT_EQ(cancelled, 2);

  Node* owner = Node::Create("owner");
  int owned = 0;
  Routines::Every(
      [&] {
        ++owned;
        return false;
      },
      owner);
  // The first of these frames does not tick the new routine, so one tick is counted before the
  // owner goes.
  engine.StepFrames(2);
  Node::Destroy(owner);
  engine.StepFrames(3);
  EXPECT_EQ(owned, 1) << "stops once the owner is destroyed";
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST(RandomTest, RangesAndDeterminism) {
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 1000));
  Random::InitState(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);

  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // Integer ranges exclude the upper bound: -2 to 3 yields the five values -2 to 2. Float ranges
    // may return either bound.
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = Random::Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(7, 7), 7);
  // An empty or reversed integer range returns its first argument.
  EXPECT_EQ(Random::Range(7, 3), 7);
  EXPECT_FLOAT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, EngineSeedMakesRunsRepeatable) {
  std::vector<int> a, b;
  {
    // Each engine lives in its own block, so the second one seeds the shared random source anew
    // after the first is gone.
    Engine e(EngineConfig{.seed = 7});
    for (int i = 0; i < 10; ++i) a.push_back(Random::Range(0, 1 << 30));
  }
  {
    Engine e(EngineConfig{.seed = 7});
    for (int i = 0; i < 10; ++i) b.push_back(Random::Range(0, 1 << 30));
  }
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace hr
