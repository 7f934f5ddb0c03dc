/*
 * Exercises the tween system from single ease values up to nested sequences and callbacks that
 * kill tweens. Tests create tweens through Tweens while an Engine is alive, then move time in one
 * of two ways: Update on the engine's tweens passes an exact step of any length, while StepFrames
 * runs whole frames and so brings in the time scale, the frame count and the freeing of destroyed
 * nodes. A Box or a Node holds the animated value. Linear eases are used where positions are
 * checked midway, so that expected values follow from simple proportions.
 */
#include "support/process_state.h"
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/time.h"

namespace hr {
namespace {

// ===================================================================================== eases

constexpr Ease kAllEases[] = {
    Ease::Unset,      Ease::Linear,     Ease::InSine,       Ease::OutSine,    Ease::InOutSine,
    Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,    Ease::OutCubic,
    Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InQuint,
    Ease::OutQuint,   Ease::InOutQuint, Ease::InExpo,       Ease::OutExpo,    Ease::InOutExpo,
    Ease::InCirc,     Ease::OutCirc,    Ease::InOutCirc,    Ease::InElastic,  Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,   Ease::OutBack,      Ease::InOutBack,  Ease::InBounce,
    Ease::OutBounce,  Ease::InOutBounce, Ease::InternalCurve};

// The ends are compared exactly because tweens rely on them to land on their end value without
// rounding error. Progress outside 0 to 1 is clamped, and NaN counts as 0.
TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (Ease e : kAllEases) {
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
    EXPECT_EQ(EaseValue(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  }
}

struct EaseFamily {
  Ease in, out, inOut;
  bool inOutHalvesIn;  // InOut(t) = In(2t)/2 on the first half (Back uses a larger overshoot)
};

// Out is In turned around: OutQuad(0.2) = 1 - InQuad(0.8) = 1 - 0.64 = 0.36. InOut is its own
// mirror image about (0.5, 0.5), which is why it must pass through 0.5 halfway.
TEST(Ease, OutMirrorsInAndInOutIsPointSymmetric) {
  const EaseFamily families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, true},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(std::string(EaseName(f.in)));
    EXPECT_NEAR(EaseValue(f.inOut, 0.5f), 0.5f, 1e-5f);
    for (float t : {0.05f, 0.2f, 0.35f, 0.45f, 0.6f, 0.8f, 0.97f}) {
      EXPECT_NEAR(EaseValue(f.out, t), 1.0f - EaseValue(f.in, 1.0f - t), 1e-5f) << "t=" << t;
      EXPECT_NEAR(EaseValue(f.inOut, t), 1.0f - EaseValue(f.inOut, 1.0f - t), 1e-5f) << "t=" << t;
      // Beyond t = 0.5 the argument 2t would exceed 1 and be clamped, so the halving rule holds
      // for the first half alone. InOutQuad(0.2) = 0.5 × 0.4² = 0.08.
      if (f.inOutHalvesIn && t < 0.5f) {
        EXPECT_NEAR(EaseValue(f.inOut, t), 0.5f * EaseValue(f.in, 2 * t), 1e-5f) << "t=" << t;
      }
    }
  }
}

// Fixed points catch a wrong formula that would still pass the symmetry checks. InOutCubic(0.75) =
// 1 - 4 × 0.25³ = 0.9375, and OutBounce first touches 1 at t = 1 / 2.75. Unset and InternalCurve
// return t unchanged, like Linear.
TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::Unset, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
      // Elastic with period 0.3: the phase puts the sine at ±0.5 halfway.
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InElastic, 0.5f, -0.015625f},
      // Back with overshoot 1.70158: 0.25 * (2.70158 * 0.5 - 1.70158).
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
      {Ease::InternalCurve, 0.4f, 0.4f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
  // A stronger overshoot pulls further back.
  EXPECT_LT(EaseValue(Ease::InBack, 0.3f, 3.0f, kElasticPeriod), EaseValue(Ease::InBack, 0.3f));
}

TEST(Ease, NamesRoundTrip) {
  // The round trip also requires every ease to have a name of its own; two eases sharing one would
  // map back to the same value.
  for (Ease e : kAllEases) EXPECT_EQ(EaseFromName(EaseName(e)), e);
  EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
  // Lookup ignores case, and an unknown or empty name falls back to Unset instead of failing.
  EXPECT_EQ(EaseFromName("inoutBOUNCE"), Ease::InOutBounce);
  EXPECT_EQ(EaseFromName("Wobble"), Ease::Unset);
  EXPECT_EQ(EaseFromName(""), Ease::Unset);
}

// ==================================================================================== tweens

// A plain float to tween.
struct Box {
  float v = 0;
  // Getter and setter both hold this box's address, so the box must stay in place for as long as
  // the tween can still read or write it. No target is set; tests that look tweens up by target
  // call SetTarget themselves.
  TweenPtr To(float end, float duration) {
    return Tweens::To([this] { return v; }, [this](float x) { v = x; }, end, duration);
  }
};

// Owns the engine that the static Tweens functions work on, so it exists before a test body makes
// its first tween.
class TweenTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Both clocks advance by dt.
  void Advance(float dt) { engine.tweens().Update(dt, dt); }

  Engine engine;
};

// ------------------------------------------------------------------------ timing and time scale

struct TimingCase {
  const char* name;
  float gameTimeScale;
  bool realTime;
  float tweenTimeScale;
  int expectedFrames;  // frames of 1/60 s until a 1 s tween completes
};

class TweenTiming : public ::hayride::testing_support::ProcessStateTestWithParam<TimingCase> {};

TEST_P(TweenTiming, CompletesAfterTheExpectedFrames) {
  const TimingCase& c = GetParam();
  Engine engine;
  Time::SetTimeScale(c.gameTimeScale);
  Box box;
  // FrameCount has not yet counted the running frame when OnComplete fires, so the callback adds
  // one to get the number of frames stepped.
  int completedAt = 0;
  auto t = box.To(10, 1)
               ->SetEase(Ease::Linear)
               ->SetUpdate(c.realTime)
               ->SetTimeScale(c.tweenTimeScale)
               ->OnComplete([&] { completedAt = static_cast<int>(Time::FrameCount()) + 1; });
  // expectedFrames has to be even: half of it must put the linear tween at exactly half its way.
  engine.StepFrames(c.expectedFrames / 2);
  EXPECT_NEAR(box.v, 5.0f, 1e-3f);
  EXPECT_TRUE(t->IsPlaying());
  // Stops one frame short of the end, so the single step that follows pins completion to one exact
  // frame despite summed float deltas.
  engine.StepFrames(c.expectedFrames / 2 - 1);
  EXPECT_FALSE(t->IsComplete()) << "one frame early";
  engine.StepFrames(1);
  EXPECT_EQ(completedAt, c.expectedFrames);
  EXPECT_EQ(box.v, 10.0f);
  EXPECT_FALSE(t->IsActive());  // auto-killed
}

// OwnScaleOnTopOfGameScale runs at 0.25 × 2 = 0.5 speed and needs 120 frames. In real time the
// 0.25 drops out, so an own scale of 0.5 gives 120 as well, and a paused game does not hold the
// tween up.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenTiming,
    ::testing::Values(TimingCase{"GameTime", 1.0f, false, 1.0f, 60},
                      TimingCase{"GameTimeSlowed", 0.25f, false, 1.0f, 240},
                      TimingCase{"RealTimeIgnoresSlowdown", 0.25f, true, 1.0f, 60},
                      TimingCase{"OwnScaleOnTopOfGameScale", 0.25f, false, 2.0f, 120},
                      TimingCase{"OwnScaleInRealTime", 0.25f, true, 0.5f, 120},
                      TimingCase{"GameTimePaused", 0.0f, true, 1.0f, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, GameTimeTweenStandsStillAtTimeScaleZero) {
  Time::SetTimeScale(0);
  Box box;
  auto t = box.To(10, 1);
  engine.StepFrames(120);
  EXPECT_EQ(box.v, 0.0f);
  // Time standing still is not a pause: the tween goes on counting as playing.
  EXPECT_TRUE(t->IsPlaying());
}

// Two tweens run on one node at once, so each may write just its own axis; writing a whole
// remembered position would undo the other's work. World x 110 under a parent at 100 means local x
// 10.
TEST_F(TweenTest, SingleAxisMovesKeepTheOtherAxesInTheirOwnSpace) {
  Node* parent = Node::Create("parent");
  parent->SetLocalPosition({100, 50, 0});
  Node* n = Node::Create("n", parent);
  n->SetLocalPosition({1, 2, 3});
  Tweens::MoveX(n, 110, 1);  // world x
  Tweens::LocalMoveY(n, 7, 1);
  Advance(1.0f);
  EXPECT_FLOAT_EQ(n->position().x, 110);
  EXPECT_FLOAT_EQ(n->localPosition().y, 7);
  EXPECT_FLOAT_EQ(n->localPosition().z, 3);
}

TEST_F(TweenTest, DelayIsWaitedOutBeforeTheStartValueIsRead) {
  Node* node = Node::Create("n");
  int starts = 0;
  auto t = Tweens::LocalMoveX(node, 10, 1)
               ->SetEase(Ease::Linear)
               ->SetDelay(0.5f)
               ->OnStart([&] { ++starts; });
  Advance(0.25f);
  EXPECT_EQ(node->localPosition().x, 0.0f);
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(Tweens::IsTweening(node));  // delayed tweens count as playing
  // Moving the node during the delay shows when the start value is read: a start taken at creation
  // would be 0, not 5.
  node->SetLocalPosition({5, 0});
  // Crosses the end of the delay by 0.25 s: the rest goes into the tween.
  Advance(0.5f);
  EXPECT_EQ(starts, 1);
  // 0.75 s have passed, 0.5 of them delay, so the tween is 0.25 in: 5 + (10 - 5) × 0.25 = 6.25.
  // Elapsed leaves the delay out.
  EXPECT_FLOAT_EQ(node->localPosition().x, 6.25f);
  EXPECT_FLOAT_EQ(t->Elapsed(), 0.25f);
  Advance(0.75f);
  EXPECT_EQ(node->localPosition().x, 10.0f);
  EXPECT_EQ(starts, 1);
}

// One way of choosing a tween's two ends. given is the value passed to the tween: an end value, an
// offset, or with from set the value to start at. The last three fields are local x before any
// update, after 0.5 s and after 1 s.
struct StartCase {
  const char* name;
  bool from;
  bool relative;
  float given;
  float movedBeforeStart;  // the node is moved here after the tween is made; NaN: not moved
  float atOnce, halfway, end;
};

class TweenStart : public ::hayride::testing_support::ProcessStateTestWithParam<StartCase> {};

TEST_P(TweenStart, RelativeAndFromValues) {
  const StartCase& c = GetParam();
  Engine engine;
  Node* node = Node::Create("n");
  node->SetLocalPosition({2, 0});
  auto t = Tweens::LocalMoveX(node, c.given, 1)->SetEase(Ease::Linear);
  // From swaps the ends: the node jumps to the given value at once and travels back to where it
  // stood. Its argument makes that value an offset from the current position.
  if (c.from)
    t->From(c.relative);
  else if (c.relative)
    t->SetRelative();
  if (!std::isnan(c.movedBeforeStart)) node->SetLocalPosition({c.movedBeforeStart, 0});
  EXPECT_FLOAT_EQ(node->localPosition().x, c.atOnce);
  engine.tweens().Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(node->localPosition().x, c.halfway);
  engine.tweens().Update(0.5f, 0.5f);
  EXPECT_EQ(node->localPosition().x, c.end);
}

// NaN works as a marker because no real position equals it, but NaN also differs from itself, so
// the test has to ask with isnan.
constexpr float kNoMove = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenStart,
    ::testing::Values(StartCase{"Absolute", false, false, 10, kNoMove, 2, 6, 10},
                      StartCase{"AbsoluteReadsStartWhenStarting", false, false, 10, 4, 4, 7, 10},
                      StartCase{"RelativeOffsetsTheStartWhenStarting", false, true, 3, 4, 4, 5.5f,
                                7},
                      StartCase{"FromShowsTheFromValueAtOnce", true, false, 10, kNoMove, 10, 6, 2},
                      StartCase{"FromRelative", true, true, 3, kNoMove, 5, 3.5f, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// At t = 0.25, OutQuad gives 1 - 0.75² = 0.4375, InQuad 0.0625, and the curve 3t² - 2t³ = 0.15625.
// InBack with overshoot 3 gives -0.125, so the value dips below its start to -1.25.
TEST_F(TweenTest, EaseAndCurveShapeTheProgress) {
  Box a, b, c, d;
  a.To(10, 1);  // default ease: OutQuad
  b.To(10, 1)->SetEase(Ease::InQuad);
  c.To(10, 1)->SetEase(Curve::EaseInOut(0, 0, 1, 1));
  d.To(10, 1)->SetEase(Ease::InBack, 3.0f);  // 0.0625 * (4 * 0.25 - 3)
  Advance(0.25f);
  EXPECT_FLOAT_EQ(a.v, 4.375f);
  EXPECT_FLOAT_EQ(b.v, 0.625f);
  EXPECT_FLOAT_EQ(c.v, 1.5625f);
  EXPECT_FLOAT_EQ(d.v, -1.25f);
  Advance(0.75f);
  for (const Box* box : {&a, &b, &c, &d}) EXPECT_EQ(box->v, 10.0f);
}

// ------------------------------------------------------------------------------------ loops

struct LoopCase {
  const char* name;
  LoopType type;
  int loops;
  std::vector<std::pair<float, float>> steps;  // advance by first, then expect second
  bool complete;
  int completedLoops;
  int stepCompletes;
};

class TweenLoops : public ::hayride::testing_support::ProcessStateTestWithParam<LoopCase> {};

TEST_P(TweenLoops, ValuesAndCounts) {
  const LoopCase& c = GetParam();
  Engine engine;
  Box box;
  int steps = 0, completes = 0;
  auto t = box.To(10, 1)
               ->SetEase(Ease::Linear)
               ->SetLoops(c.loops, c.type)
               ->OnStepComplete([&] { ++steps; })
               ->OnComplete([&] { ++completes; });
  float time = 0;
  // The steps build on each other: the tween keeps its state between pairs, and the counters are
  // checked once after the last one.
  for (auto [dt, expected] : c.steps) {
    engine.tweens().Update(dt, dt);
    time += dt;
    EXPECT_NEAR(box.v, expected, 1e-4f) << "at " << time << " s";
  }
  EXPECT_EQ(t->IsComplete(), c.complete);
  // A finished tween is auto-killed and stops being active, yet its handle still reports
  // IsComplete.
  EXPECT_EQ(t->IsActive(), !c.complete);
  EXPECT_EQ(t->CompletedLoops(), c.completedLoops);
  EXPECT_EQ(steps, c.stepCompletes);
  EXPECT_EQ(completes, c.complete ? 1 : 0);
}

// Worked positions: Yoyo at 1.75 s is 0.75 into its way back, so 10 - 7.5 = 2.5. Incremental at
// 1.5 s adds half a pass to the 10 already gained, giving 15. RestartSkippingLoopsInOneStep lands
// halfway through its third pass after 2.5 s, and still owes a step callback for each pass it
// skipped over.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenLoops,
    ::testing::Values(
        LoopCase{"Restart", LoopType::Restart, 3, {{0.5f, 5}, {1.0f, 5}, {1.5f, 10}}, true, 3, 3},
        LoopCase{"RestartSkippingLoopsInOneStep", LoopType::Restart, 3, {{2.5f, 5}, {9, 10}}, true,
                 3, 3},
        LoopCase{"Yoyo", LoopType::Yoyo, 2, {{0.5f, 5}, {0.75f, 7.5f}, {0.75f, 0}}, true, 2, 2},
        LoopCase{"YoyoOddLoopsEndAtTheEnd", LoopType::Yoyo, 3, {{1.75f, 2.5f}, {1.25f, 10}}, true,
                 3, 3},
        LoopCase{"Incremental", LoopType::Incremental, 3, {{1.5f, 15}, {1.5f, 30}}, true, 3, 3},
        LoopCase{"RestartForever", LoopType::Restart, -1, {{10.5f, 5}}, false, 10, 10},
        LoopCase{"YoyoForever", LoopType::Yoyo, -1, {{10.25f, 2.5f}, {1.0f, 7.5f}}, false, 11,
                 11},
        LoopCase{"IncrementalForever", LoopType::Incremental, -1, {{4.5f, 45}}, false, 4, 4},
        LoopCase{"ZeroCountsAsOne", LoopType::Restart, 0, {{0.5f, 5}, {0.5f, 10}}, true, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Passing false to Duration or ElapsedPercentage asks about a single loop, which stays finite when
// the whole does not: 0.25 of 0.5 s is 0.5.
TEST_F(TweenTest, EndlessLoopsReportEndlessDuration) {
  Box box;
  auto t = box.To(1, 0.5f)->SetLoops(-1);
  EXPECT_TRUE(std::isinf(t->Duration()));
  EXPECT_FLOAT_EQ(t->Duration(false), 0.5f);
  t->Complete();  // endless loops have no end to jump to
  EXPECT_TRUE(t->IsActive());
  Advance(0.25f);
  EXPECT_FLOAT_EQ(t->ElapsedPercentage(false), 0.5f);
}

// ---------------------------------------------------------------------------------- control

TEST_F(TweenTest, PauseRewindRestartAndGoto) {
  Box box;
  int starts = 0, plays = 0, completes = 0;
  auto t = box.To(10, 1)
               ->SetEase(Ease::Linear)
               ->SetAutoKill(false)
               ->OnStart([&] { ++starts; })
               ->OnPlay([&] { ++plays; })
               ->OnComplete([&] { ++completes; });
  // The first update of a new tween fires OnPlay too, so a later Play after a pause brings the
  // count to 2.
  Advance(0.25f);
  EXPECT_EQ(plays, 1);
  t->Pause();
  Advance(0.5f);
  EXPECT_FLOAT_EQ(box.v, 2.5f);
  EXPECT_FALSE(t->IsPlaying());
  t->Play();
  EXPECT_EQ(plays, 2);
  // Time spent paused is lost to the tween: it resumes from 0.25 s and reaches 0.5 s, not 1 s.
  Advance(0.25f);
  EXPECT_FLOAT_EQ(box.v, 5.0f);

  t->Goto(0.8f);
  EXPECT_FLOAT_EQ(box.v, 8.0f);
  EXPECT_FALSE(t->IsPlaying());  // Goto pauses unless asked to play
  // From 0.2 s the next 0.8 s finish the tween exactly. Jumping around with Goto has not fired
  // OnComplete before that.
  t->Goto(0.2f, true);
  EXPECT_FLOAT_EQ(box.v, 2.0f);
  Advance(0.8f);
  EXPECT_EQ(box.v, 10.0f);
  EXPECT_EQ(completes, 1);
  // With auto-kill off a finished tween stays active but idle, which is what lets Rewind and
  // Restart below bring it back.
  EXPECT_TRUE(t->IsActive());  // no auto-kill
  EXPECT_FALSE(t->IsPlaying());

  t->Rewind();
  EXPECT_EQ(box.v, 0.0f);
  EXPECT_FALSE(t->IsComplete());
  Advance(0.5f);
  EXPECT_EQ(box.v, 0.0f);  // rewound tweens wait for Play

  // Unlike Rewind, Restart also sets the tween playing.
  t->Restart();
  Advance(0.5f);
  EXPECT_FLOAT_EQ(box.v, 5.0f);
  EXPECT_EQ(starts, 2);  // a restart starts again
  t->Complete();
  EXPECT_EQ(box.v, 10.0f);
  // Complete jumps to the end and counts as a real completion, adding to the one from the first
  // run.
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, RestartFromOnCompleteKeepsTheTween) {
  Box box;
  int completes = 0;
  TweenPtr t = box.To(10, 1)->SetEase(Ease::Linear);
  // The callback holds the raw pointer, so the tween does not store a handle to itself. Restarting
  // here has to win over the auto-kill that would otherwise follow OnComplete.
  t->OnComplete([&, raw = t.get()] {
    if (++completes < 3) raw->Restart();
  });
  // The first two completions restart the tween, the third lets it be killed, and the fourth step
  // finds nothing to run.
  for (int i = 0; i < 4; ++i) Advance(1);
  EXPECT_EQ(completes, 3);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, RestartCanSkipTheDelay) {
  Box box;
  auto t = box.To(10, 1)->SetEase(Ease::Linear)->SetDelay(1)->SetAutoKill(false);
  Advance(2);
  // Without the delay, 0.5 s is half the tween. The plain Restart further down waits out the 1 s
  // delay again, so the same 0.5 s leaves the box at its start value.
  t->Restart(false);
  Advance(0.5f);
  EXPECT_FLOAT_EQ(box.v, 5.0f);
  t->Restart();
  Advance(0.5f);
  EXPECT_EQ(box.v, 0.0f);
}

// A tween created while the others are being updated must not receive the step already under way,
// or its first value would depend on when in the update it was made.
TEST_F(TweenTest, TweensMadeDuringAnUpdateStartWithTheNextOne) {
  Box a, b;
  TweenPtr second;
  a.To(10, 1)->SetEase(Ease::Linear)->OnUpdate([&] {
    // OnUpdate fires on each update, so the check keeps the callback from making a second tween.
    if (!second) second = b.To(10, 1)->SetEase(Ease::Linear);
  });
  Advance(0.25f);
  ASSERT_TRUE(second);
  EXPECT_EQ(b.v, 0.0f);
  EXPECT_FALSE(second->HasStarted());
  Advance(0.25f);
  EXPECT_FLOAT_EQ(b.v, 2.5f);
  EXPECT_FLOAT_EQ(a.v, 5.0f);
}

// Handles outlive both the tween's run and the engine. The box is declared outside the engine's
// block, so its value can be checked after the engine has gone.
TEST(TweenHandles, StaySafeAfterKillAndAfterTheEngine) {
  Box box;
  TweenPtr t, alive;
  {
    Engine engine;
    t = box.To(10, 1)->SetEase(Ease::Linear);
    engine.tweens().Update(0.5f, 0.5f);
    t->Kill();
    EXPECT_FALSE(t->IsActive());
    // None of these calls may revive a killed tween or move its value; the box stays at the 5 it
    // reached before the kill.
    t->Play();
    t->Restart();
    t->Goto(0.9f);
    t->Complete();
    EXPECT_FLOAT_EQ(box.v, 5.0f);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
    // Left running on purpose, so that destroying the engine is what kills it. It never gets an
    // update, which keeps the box at 5 instead of heading for 0.
    alive = box.To(0, 1);
  }
  // The engine is gone and its tweens were killed with it; the handles still answer.
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(alive->IsActive());
  alive->Kill();
  alive->Restart();
  alive->Complete();
  EXPECT_FLOAT_EQ(box.v, 5.0f);
}

// ------------------------------------------------------------------------------- sequences

TEST_F(TweenTest, SequenceAppendJoinInsertAndIntervals) {
  Node* n = Node::Create("n");
  Box z;
  auto seq = Tweens::Sequence();
  // Timeline: x and the joined y run from 0 to 1 s, the interval fills 1 to 1.5, and x returns
  // from 1.5 to 2.5. Insert places z at 0.5 to 1 s without moving the end, so the duration is 2.5.
  seq->Append(Tweens::LocalMoveX(n, 10, 1)->SetEase(Ease::Linear))
      ->Join(Tweens::LocalMoveY(n, 10, 1)->SetEase(Ease::Linear))
      ->AppendInterval(0.5f)
      ->Append(Tweens::LocalMoveX(n, 0, 1)->SetEase(Ease::Linear))
      ->Insert(0.5f, z.To(5, 0.5f)->SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);
  EXPECT_EQ(Tweens::PlayingCount(), 1);  // the nested tweens belong to the sequence

  struct Check {
    float x, y, z;
  };
  const Check checks[] = {
      {2.5f, 2.5f, 0},  // 0.25
      {5, 5, 0},        // 0.5
      {7.5f, 7.5f, 2.5f},
      {10, 10, 5},      // 1.0
      {10, 10, 5},      // 1.25: interval
      {10, 10, 5},      // 1.5
      {7.5f, 10, 5},
      {5, 10, 5},       // 2.0
      {2.5f, 10, 5},
      {0, 10, 5},       // 2.5
  };
  // One check per 0.25 s. Values must also hold in the gaps: y keeps its 10 after its tween has
  // ended, and z stays 0 until 0.5 s.
  for (size_t i = 0; i < std::size(checks); ++i) {
    Advance(0.25f);
    SCOPED_TRACE("at " + std::to_string(0.25 * static_cast<double>(i + 1)) + " s");
    EXPECT_NEAR(n->localPosition().x, checks[i].x, 1e-4f);
    EXPECT_NEAR(n->localPosition().y, checks[i].y, 1e-4f);
    EXPECT_NEAR(z.v, checks[i].z, 1e-4f);
  }
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, SequencePrependsShiftTheTimeline) {
  Box a, b;
  auto seq = Tweens::Sequence();
  // Each prepend pushes everything already there to the right: b first moves a to 1 s, then the
  // interval moves both. The result is a gap until 0.5, b until 1.5 and a until 2.5.
  seq->Append(a.To(10, 1)->SetEase(Ease::Linear))
      ->Prepend(b.To(10, 1)->SetEase(Ease::Linear))
      ->PrependInterval(0.5f);
  EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);
  Advance(0.5f);
  EXPECT_EQ(b.v, 0.0f);
  Advance(0.5f);
  EXPECT_FLOAT_EQ(b.v, 5.0f);
  EXPECT_EQ(a.v, 0.0f);
  Advance(1.0f);
  EXPECT_EQ(b.v, 10.0f);
  EXPECT_FLOAT_EQ(a.v, 5.0f);
}

// The middle tween moves by a relative 0, so it holds x at 10 only if its start is read when the
// sequence reaches it. A start read at creation would pull x back to 0.
TEST_F(TweenTest, SequencedTweenStartsWhereThePreviousOneEnded) {
  Node* n = Node::Create("n");
  auto seq = Tweens::Sequence();
  seq->Append(Tweens::LocalMoveX(n, 10, 1)->SetEase(Ease::Linear))
      ->Append(Tweens::LocalMoveX(n, 0, 1)->SetRelative()->SetEase(Ease::Linear))
      ->Append(Tweens::LocalMoveX(n, 5, 1)->SetRelative()->SetEase(Ease::Linear));
  // This step finishes the first tween and runs 0.5 s into the second, so the first has to reach
  // its end value before the second reads its start.
  Advance(1.5f);  // one step over the first boundary
  EXPECT_FLOAT_EQ(n->localPosition().x, 10.0f);
  Advance(1.0f);
  // At 2.5 s the third tween is halfway through its relative 5, which gives 10 + 2.5.
  EXPECT_FLOAT_EQ(n->localPosition().x, 12.5f);
  Advance(5.0f);
  EXPECT_FLOAT_EQ(n->localPosition().x, 15.0f);
}

TEST_F(TweenTest, NestedTweensIgnoreTheirOwnControls) {
  Box box;
  TweenPtr inner = box.To(10, 1)->SetEase(Ease::Linear);
  auto seq = Tweens::Sequence()->Append(inner);
  Advance(0.5f);
  // Once nested, the tween answers to its sequence alone: Kill and Pause do nothing, and 0.75 s of
  // sequence time still brings the box to 7.5.
  inner->Kill();
  inner->Pause();
  Advance(0.25f);
  EXPECT_TRUE(inner->IsActive());
  EXPECT_TRUE(inner->IsPlaying());
  EXPECT_FLOAT_EQ(box.v, 7.5f);
  // Started tweens cannot join a sequence.
  Box other;
  TweenPtr running = other.To(1, 1);
  Advance(0.1f);
  // Append leaves a running tween out but still returns the sequence, so refusal shows in the item
  // count.
  auto late = Tweens::Sequence()->Append(running);
  EXPECT_EQ(late->ItemCount(), 0u);
  EXPECT_FALSE(running->IsNested());
}

// events is the exact order of callbacks over both passes, with "|" for OnStepComplete. It must
// not depend on whether oneBigStep covers everything in a single update.
struct SequenceLoopCase {
  const char* name;
  LoopType type;
  bool oneBigStep;
  std::vector<std::string> events;
};

class TweenSequenceCallbacks : public ::hayride::testing_support::ProcessStateTestWithParam<SequenceLoopCase> {};

// "s" sits at the start, "m" between the two tweens, "e" at the end.
TEST_P(TweenSequenceCallbacks, FireOncePerPassInOrder) {
  const SequenceLoopCase& c = GetParam();
  Engine engine;
  Box a, b;
  std::vector<std::string> events;
  auto seq = Tweens::Sequence();
  seq->Append(a.To(1, 1))
      ->AppendCallback([&] { events.push_back("m"); })
      ->Append(b.To(1, 1))
      ->AppendCallback([&] { events.push_back("e"); })
      ->PrependCallback([&] { events.push_back("s"); })
      ->SetLoops(2, c.type)
      ->OnStepComplete([&] { events.push_back("|"); })
      ->OnComplete([&] { events.push_back("done"); });
  // The sequence lasts 2 × 2 = 4 s. Both branches go past that, one with a single 10 s step and
  // the other with 300 frames, which make 5 s.
  if (c.oneBigStep)
    engine.tweens().Update(10, 10);
  else
    engine.StepFrames(300);
  EXPECT_EQ(events, c.events);
  EXPECT_FALSE(seq->IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    Tween, TweenSequenceCallbacks,
    ::testing::Values(
        SequenceLoopCase{"Restart", LoopType::Restart, false,
                         {"s", "m", "e", "|", "s", "m", "e", "|", "done"}},
        SequenceLoopCase{"RestartOneStep", LoopType::Restart, true,
                         {"s", "m", "e", "|", "s", "m", "e", "|", "done"}},
        SequenceLoopCase{"Incremental", LoopType::Incremental, false,
                         {"s", "m", "e", "|", "s", "m", "e", "|", "done"}},
        // Backwards the pass meets m and then s; e is where it turned, so it fires once.
        SequenceLoopCase{"Yoyo", LoopType::Yoyo, false,
                         {"s", "m", "e", "|", "m", "s", "|", "done"}},
        SequenceLoopCase{"YoyoOneStep", LoopType::Yoyo, true,
                         {"s", "m", "e", "|", "m", "s", "|", "done"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SequenceValueCase {
  const char* name;
  LoopType type;
  std::vector<std::pair<float, Vec2>> checks;  // after advancing by first: node at second
};

class TweenSequenceLoops : public ::hayride::testing_support::ProcessStateTestWithParam<SequenceValueCase> {};

// x 0 → 10 in the first second, then y 0 → 10; two loops.
TEST_P(TweenSequenceLoops, Values) {
  // The order of the two moves matters: x has to be settled at 10 while y runs, and a yoyo pass
  // has to undo y before x.
  const SequenceValueCase& c = GetParam();
  Engine engine;
  Node* n = Node::Create("n");
  auto seq = Tweens::Sequence()
                 ->Append(Tweens::LocalMoveX(n, 10, 1)->SetEase(Ease::Linear))
                 ->Append(Tweens::LocalMoveY(n, 10, 1)->SetEase(Ease::Linear))
                 ->SetLoops(2, c.type);
  float time = 0;
  for (auto [dt, at] : c.checks) {
    engine.tweens().Update(dt, dt);
    time += dt;
    SCOPED_TRACE("at " + std::to_string(time) + " s");
    EXPECT_NEAR(n->localPosition().x, at.x, 1e-4f);
    EXPECT_NEAR(n->localPosition().y, at.y, 1e-4f);
  }
  EXPECT_TRUE(seq->IsComplete());
}

// At 2.5 s, half a second into the second pass, Restart is back at (5, 0), Yoyo is undoing y at
// (10, 5), and Incremental builds on (10, 10) to reach (15, 10).
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenSequenceLoops,
    ::testing::Values(
        SequenceValueCase{"Restart",
                          LoopType::Restart,
                          {{1.5f, {10, 5}}, {1.0f, {5, 0}}, {1.0f, {10, 5}}, {1.0f, {10, 10}}}},
        SequenceValueCase{"RestartOneStepPerLoop",
                          LoopType::Restart,
                          {{2.5f, {5, 0}}, {5.0f, {10, 10}}}},
        SequenceValueCase{"Yoyo",
                          LoopType::Yoyo,
                          {{1.5f, {10, 5}}, {1.0f, {10, 5}}, {1.0f, {5, 0}}, {1.0f, {0, 0}}}},
        SequenceValueCase{"Incremental",
                          LoopType::Incremental,
                          {{1.5f, {10, 5}}, {1.0f, {15, 10}}, {1.0f, {20, 15}}, {1.0f, {20, 20}}}},
        SequenceValueCase{"IncrementalOneStep", LoopType::Incremental, {{9.0f, {20, 20}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, SequenceRestartUndoesIncrementsAndRunsAgain) {
  Node* n = Node::Create("n");
  int starts = 0;
  auto seq = Tweens::Sequence()
                 ->Append(Tweens::LocalMoveX(n, 10, 1)->SetEase(Ease::Linear)->OnStart([&] {
                   ++starts;
                 }))
                 ->SetLoops(3, LoopType::Incremental)
                 ->SetAutoKill(false);
  // A single step covers all three passes, each adding 10.
  Advance(3);
  EXPECT_FLOAT_EQ(n->localPosition().x, 30.0f);
  seq->Restart();
  // Restart takes back the increments at once, before any update, so the new run starts from 0 and
  // not from 30.
  EXPECT_FLOAT_EQ(n->localPosition().x, 0.0f);
  Advance(1.5f);
  EXPECT_FLOAT_EQ(n->localPosition().x, 15.0f);
  // The nested OnStart fires once per run of the whole sequence, not once per loop: the first run
  // had three loops and counted one start.
  EXPECT_EQ(starts, 2);
  // From 15 in the second loop back to 5 in the first: Goto can cross a loop boundary backwards
  // and removes that loop's increment.
  seq->Goto(0.5f);
  EXPECT_FLOAT_EQ(n->localPosition().x, 5.0f);
  seq->Complete();
  EXPECT_FLOAT_EQ(n->localPosition().x, 30.0f);
}

// One pass is the inner 2 s plus 1 s for c, so two passes last 6 s. On the way back the inner
// sequence has to run in reverse as well.
TEST_F(TweenTest, NestedSequencePlaysInsideYoyoSequence) {
  Box a, b, c;
  std::vector<std::string> events;
  auto inner = Tweens::Sequence()
                   ->Append(a.To(10, 1)->SetEase(Ease::Linear))
                   ->AppendCallback([&] { events.push_back("inner"); })
                   ->Append(b.To(10, 1)->SetEase(Ease::Linear));
  auto outer = Tweens::Sequence()
                   ->Append(inner)
                   ->Append(c.To(10, 1)->SetEase(Ease::Linear))
                   ->SetLoops(2, LoopType::Yoyo);
  EXPECT_FLOAT_EQ(outer->Duration(), 6.0f);
  Advance(1.5f);
  EXPECT_FLOAT_EQ(a.v, 10.0f);
  EXPECT_FLOAT_EQ(b.v, 5.0f);
  Advance(1.0f);
  EXPECT_FLOAT_EQ(c.v, 5.0f);
  // The turn is at 3 s: c unwinds until 4 s, and b is then halfway back at 4.5 s.
  Advance(2.0f);  // 4.5 s: back through c and into b
  EXPECT_FLOAT_EQ(c.v, 0.0f);
  EXPECT_FLOAT_EQ(b.v, 5.0f);
  Advance(1.5f);
  EXPECT_EQ(a.v, 0.0f);
  EXPECT_EQ(b.v, 0.0f);
  // The inner callback is crossed once in each direction, so it fires twice.
  EXPECT_EQ(events, (std::vector<std::string>{"inner", "inner"}));
  EXPECT_FALSE(outer->IsActive());
}

// Callbacks take no time, so this sequence has zero length and has to fire and finish in its first
// update instead of waiting for time to pass.
TEST_F(TweenTest, SequenceOfOnlyCallbacksFiresAtOnce) {
  int calls = 0;
  auto seq = Tweens::Sequence()->AppendCallback([&] { ++calls; })->AppendCallback([&] { ++calls; });
  Advance(1.0f / 60);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(seq->IsActive());
}

// ---------------------------------------------------------------------------------- targets

struct KillCase {
  const char* name;
  bool complete;
};

class TweenKillByTarget : public ::hayride::testing_support::ProcessStateTestWithParam<KillCase> {};

TEST_P(TweenKillByTarget, StopsOnlyThatTarget) {
  const bool complete = GetParam().complete;
  Engine engine;
  Node* a = Node::Create("a");
  Node* b = Node::Create("b");
  std::vector<std::string> events;
  Tweens::LocalMoveX(a, 10, 1)
      ->SetEase(Ease::Linear)
      ->OnComplete([&] { events.push_back("x complete"); })
      ->OnKill([&] { events.push_back("x kill"); });
  // Three loops test the completing kill: all remaining loops are skipped and the scale lands on
  // 2.
  Tweens::Scale(a, 2, 1)->SetEase(Ease::Linear)->SetLoops(3);
  auto other = Tweens::LocalMoveX(b, 10, 1);
  engine.tweens().Update(0.5f, 0.5f);
  ASSERT_TRUE(Tweens::IsTweening(a));

  // The return value counts the tweens killed: the move and the scale on a, but not the move on b.
  EXPECT_EQ(Tweens::Kill(a, complete), 2);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(Tweens::IsTweening(b));
  if (complete) {
    EXPECT_EQ(a->localPosition().x, 10.0f);
    EXPECT_EQ(a->localScale(), Vec3(2, 2, 2));  // even looping tweens end on their end value
    // A completing kill reports completion before the kill; without completing, OnKill fires
    // alone.
    EXPECT_EQ(events, (std::vector<std::string>{"x complete", "x kill"}));
  } else {
    EXPECT_FLOAT_EQ(a->localPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(a->localScale().x, 1.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"x kill"}));
  }
  engine.tweens().Update(0.25f, 0.25f);
  EXPECT_EQ(Tweens::PlayingCount(), 1);
  EXPECT_TRUE(other->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenKillByTarget,
                         ::testing::Values(KillCase{"WithoutCompleting", false},
                                           KillCase{"Completing", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, CompleteAndIsTweeningByTarget) {
  Node* n = Node::Create("n");
  int completes = 0;
  auto t = Tweens::Rotate(n, 90, 1)->OnComplete([&] { ++completes; });
  EXPECT_TRUE(Tweens::IsTweening(n));  // counts before its first update
  // IsTweening asks whether something is playing, so a paused tween does not count, although it is
  // still active.
  t->Pause();
  EXPECT_FALSE(Tweens::IsTweening(n));
  t->Play();
  EXPECT_EQ(Tweens::Complete(n), 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(n->rotation(), 90.0f);
  EXPECT_FALSE(Tweens::IsTweening(n));
  EXPECT_FALSE(t->IsActive());

  // Any address works as a target; ids too.
  int key = 0;
  Box box;
  // The target serves as a key to find the tween by, so the address of a plain int will do. Ids
  // can be strings or integers.
  box.To(1, 1)->SetTarget(&key)->SetId("fade");
  box.To(1, 1)->SetId(7);
  EXPECT_TRUE(Tweens::IsTweening(&key));
  EXPECT_EQ(Tweens::KillById("fade"), 1);
  EXPECT_FALSE(Tweens::IsTweening(&key));
  EXPECT_EQ(Tweens::KillById(7), 1);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

// The second tween is still in its 3 s delay and has never started, yet a completing KillAll must
// bring it to its end value and fire its OnComplete too.
TEST_F(TweenTest, KillAllCompletingFiresEveryOnComplete) {
  Box a, b;
  int completes = 0;
  a.To(10, 1)->OnComplete([&] { ++completes; });
  b.To(5, 2)->SetDelay(3)->OnComplete([&] { ++completes; });
  Advance(0.1f);
  EXPECT_EQ(Tweens::KillAll(true), 2);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(a.v, 10.0f);
  EXPECT_EQ(b.v, 5.0f);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

// Setters write straight to the node: ASan reports any write after the node was freed.
TEST_F(TweenTest, TweenOnAFreedNodeIsKilledWithoutTouchingIt) {
  Node* n = Node::Create("n");
  Node* keep = Node::Create("keep");
  int updates = 0, completes = 0, kills = 0;
  auto t = Tweens::LocalMove(n, {10, 0}, 1)
               ->OnUpdate([&] { ++updates; })
               ->OnComplete([&] { ++completes; })
               ->OnKill([&] { ++kills; });
  auto shake = Tweens::ShakePosition(n, 1, {3, 3, 0});
  // Mixes a nested tween on the doomed node with one on a node that stays, so the sequence has to
  // carry on past the part that lost its target.
  auto seq = Tweens::Sequence()
                 ->Append(Tweens::Scale(n, 3, 0.5f))
                 ->Append(Tweens::Scale(keep, 2, 0.5f));
  // Five frames let the tweens start first, so that already running ones are what the destroy has
  // to stop.
  engine.StepFrames(5);
  // Keeps the address as a lookup key after the node is freed; it is compared but not followed.
  const void* where = n;
  Node::Destroy(n);
  engine.StepFrames(1);  // still moved this frame; freed at its end
  EXPECT_FALSE(Tweens::IsTweening(where));
  // Taken after the frame in which the node was freed, as that frame may still have updated the
  // tween.
  int updatesWhenFreed = updates;
  engine.StepFrames(60);
  EXPECT_EQ(updates, updatesWhenFreed);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(shake->IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 0);  // killed silently
  // The sequence has no target of its own: it plays on and leaves the freed node alone.
  EXPECT_FALSE(seq->IsActive());
  // The nested scale on the surviving node ran to its end in the 60 frames after the free.
  EXPECT_EQ(keep->localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(Tweens::Kill(where, true), 0);
}

// Getter and setter are plain lambdas that would follow n after it is freed. SetTarget ties the
// tween to the node's life, and the delay ensures neither has run before the node is destroyed.
TEST_F(TweenTest, GenericTweenOnAFreedTargetIsNeverCalled) {
  Node* n = Node::Create("n");
  int setterCalls = 0;
  Box box;
  auto t = Tweens::To([&] { return n->localPosition(); },
                      [&](Vec3 v) {
                        ++setterCalls;
                        n->SetLocalPosition(v);
                      },
                      Vec3{5, 5}, 1)
               ->SetTarget(n)
               ->SetDelay(0.5f);
  Node::Destroy(n);
  engine.StepFrames(1);
  // Every way of moving it on finds the target gone.
  t->Complete();
  t->Goto(0.5f);
  t->Restart();
  engine.StepFrames(60);
  EXPECT_EQ(setterCalls, 0);
  EXPECT_FALSE(t->IsActive());
}

// -------------------------------------------------------------------------- node shortcuts

TEST_F(TweenTest, NodeShortcutsReachTheirEnds) {
  // The parent is shifted and rotated so that world and local values differ; a shortcut working in
  // the wrong space would miss its end.
  Node* parent = Node::Create("parent");
  parent->SetLocalPosition({100, 0});
  parent->SetLocalRotation(30);
  Node* n = Node::Create("n", parent);
  Tweens::Move(n, {110, 10}, 1);
  Tweens::LocalRotate(n, 45, 1);
  Tweens::Scale(n, Vec3{2, 3, 1}, 1);
  Node* m = Node::Create("m", parent);
  Tweens::MoveX(m, 50, 1);
  Tweens::Rotate(m, 90, 1);
  Node* k = Node::Create("k");
  Tweens::LocalMoveX(k, 3, 1);
  Tweens::MoveY(k, 7, 1);
  Node* j = Node::Create("j");
  float highest = 0;
  // The jump ends at height 0, where it began, so the arc shows only in the highest y sampled
  // along the way.
  Tweens::Jump(j, {10, 0}, 4, 2, 1)->SetEase(Ease::Linear)->OnUpdate([&] {
    highest = std::max(highest, j->localPosition().y);
  });
  engine.StepFrames(60);
  EXPECT_NEAR(n->position().x, 110, 1e-3f);
  EXPECT_NEAR(n->position().y, 10, 1e-3f);
  EXPECT_EQ(n->localRotation(), 45.0f);
  EXPECT_EQ(n->localScale(), Vec3(2, 3, 1));
  EXPECT_NEAR(m->position().x, 50, 1e-3f);
  // Moving along world x under a rotated parent changes both local axes, yet world y has to stay
  // at 0.
  EXPECT_NEAR(m->position().y, 0, 1e-3f);
  EXPECT_NEAR(m->rotation(), 90, 1e-4f);
  // Local x and world y tweens shared this node and each kept to its own axis.
  EXPECT_EQ(k->localPosition(), Vec3(3, 7));
  EXPECT_EQ(j->localPosition(), Vec3(10, 0));
  EXPECT_NEAR(highest, 4, 0.05f);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

// A null node yields a handle that is already dead, not a null one, so chained setters still work
// and no tween is registered.
TEST_F(TweenTest, NullNodeGivesADeadHandle) {
  auto t = Tweens::LocalMove(nullptr, {1, 1}, 1)->SetEase(Ease::Linear)->SetLoops(2);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

// Moves of (10, 0), (0, 4) and (-2, 0) over 1 s with linear ease, each with its own loops.
TEST_F(TweenTest, BlendableMovesAddUp) {
  Node* n = Node::Create("n");
  n->SetLocalPosition({1, 1});
  // Each blendable tween adds just the change since its own last update instead of writing an
  // absolute position, which is what lets three of them share a node.
  Tweens::BlendableLocalMoveBy(n, {10, 0}, 1)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo);
  Tweens::BlendableLocalMoveBy(n, {0, 4}, 1)
      ->SetEase(Ease::Linear)
      ->SetLoops(2, LoopType::Incremental);
  // When the restart loop begins again, the -2 added by its first pass has to be taken back, or x
  // would end 2 lower.
  Tweens::BlendableMoveBy(n, {-2, 0}, 1)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Restart);
  struct Check {
    float dt;
    Vec2 at;
  };
  // Written as start plus yoyo plus restart on x, and start plus incremental on y. At 1.25 s the
  // incremental move has gained 4 and a quarter of its second 4, which is 5.
  const Check checks[] = {
      {0.5f, {1 + 5 - 1, 1 + 2}},
      {0.75f, {1 + 7.5f - 0.5f, 1 + 5}},  // 1.25 s: yoyo coming back, restart on its second run
      {0.5f, {1 + 2.5f - 1.5f, 1 + 7}},
      {0.25f, {1 + 0 - 2, 1 + 8}},
  };
  float time = 0;
  for (const auto& c : checks) {
    Advance(c.dt);
    time += c.dt;
    SCOPED_TRACE("at " + std::to_string(time) + " s");
    EXPECT_NEAR(n->localPosition().x, c.at.x, 1e-4f);
    EXPECT_NEAR(n->localPosition().y, c.at.y, 1e-4f);
  }
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(TweenTest, BlendableMoveAddsToAPlainMove) {
  Node* n = Node::Create("n");
  Tweens::LocalMoveX(n, 10, 1)->SetEase(Ease::Linear);
  Tweens::BlendableLocalMoveBy(n, {0, 3}, 1)->SetEase(Ease::Linear);
  Tweens::BlendableLocalMoveBy(n, {0, 3}, 0.5f)->SetEase(Ease::Linear);
  // The longer blend has added 1.5 and the shorter its full 3, so y is 4.5 while the plain move
  // has x at 5.
  Advance(0.5f);
  EXPECT_FLOAT_EQ(n->localPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(n->localPosition().y, 4.5f);
  Advance(0.5f);
  EXPECT_EQ(n->localPosition(), Vec3(10, 6));
}

// What one shake leaves for comparison: the position after each update and the rotation once it is
// over.
struct ShakeTrace {
  std::vector<Vec3> positions;
  float rotation = 0;
};

class TweenShake : public TweenTest {
 protected:
  // Shakes a fresh node for a second with the random source seeded.
  ShakeTrace Run(uint64_t seed, bool fadeOut) {
    // Seeding comes before the shakes are made, since their offsets are drawn from the shared
    // random source. The same seed then gives the same trace.
    Random::InitState(seed);
    Node* n = Node::Create("n");
    n->SetLocalPosition({3.25f, -1.5f, 0});
    n->SetLocalRotation(12);
    ShakeTrace trace;
    // The callback writes to a local, so the shake must be over before Run returns; it lasts 60 of
    // the 61 frames stepped below.
    Tweens::ShakePosition(n, 1, {2, 1, 0}, 10, 90, false, fadeOut)->OnUpdate([&trace, n] {
      trace.positions.push_back(n->localPosition());
    });
    Tweens::ShakeRotation(n, 0.5f, 15);
    engine.StepFrames(61);
    trace.rotation = n->localRotation();
    return trace;
  }
};

TEST_F(TweenShake, ReturnsToTheStartAndRepeatsForASeed) {
  ShakeTrace a = Run(42, true);
  ShakeTrace b = Run(42, true);
  ShakeTrace c = Run(43, true);
  // Run steps 61 frames, so exactly 60 positions show that the finished shake no longer updates.
  ASSERT_EQ(a.positions.size(), 60u);
  // Exact comparison: the node must return to its start without the rounding left over from adding
  // and removing offsets.
  EXPECT_EQ(a.positions.back(), Vec3(3.25f, -1.5f, 0));
  EXPECT_EQ(a.rotation, 12.0f);
  EXPECT_EQ(a.positions, b.positions);
  EXPECT_NE(a.positions, c.positions);

  // Within the strength, and fading out unless asked not to.
  auto offset = [](Vec3 p) { return Vec2{(p.x - 3.25f) / 2, (p.y + 1.5f) / 1}.Length(); };
  // Largest offset over samples from up to but excluding to. Offsets are divided by each axis's
  // strength, 2 for x and 1 for y, so full strength is length 1 in any direction.
  auto peak = [&](const ShakeTrace& t, size_t from, size_t to) {
    float most = 0;
    for (size_t i = from; i < to; ++i) most = std::max(most, offset(t.positions[i]));
    return most;
  };
  EXPECT_LE(peak(a, 0, 60), 1.0f + 1e-4f);
  EXPECT_GT(peak(a, 0, 20), 0.3f);
  // With fade-out the last third must stay below half the peak of the first third, while the
  // steady shake below still exceeds 0.8 there.
  EXPECT_LT(peak(a, 40, 60), peak(a, 0, 20) / 2);
  ShakeTrace steady = Run(42, false);
  EXPECT_EQ(steady.positions.back(), Vec3(3.25f, -1.5f, 0));
  EXPECT_GT(peak(steady, 40, 60), 0.8f);
}

TEST_F(TweenTest, PunchSpringsBack) {
  Node* n = Node::Create("n");
  float biggest = 0;
  Tweens::PunchScale(n, {0.5f, 0.5f, 0}, 0.5f)->OnUpdate([&] {
    biggest = std::max(biggest, n->localScale().x);
  });
  // Thirty frames are the full 0.5 s, so the scale has to be back at exactly 1. On the way it may
  // rise by at most the punch of 0.5.
  engine.StepFrames(30);
  EXPECT_EQ(n->localScale(), Vec3(1, 1, 1));
  EXPECT_GT(biggest, 1.3f);
  EXPECT_LE(biggest, 1.5f + 1e-4f);
}

// --------------------------------------------------------------------------------- counters

TEST_F(TweenTest, CounterHitsTheExactEndAndSkipsRepeats) {
  std::vector<int> seen;
  // OutQuart slows down so much that its last frames move by less than one unit; without skipping,
  // the callback would get the same integer repeatedly.
  Tweens::Counter(3, 1337, 0.7f, [&](int v) { seen.push_back(v); })->SetEase(Ease::OutQuart);
  engine.StepFrames(60);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 1337);
  // Strict increase rules out repeats as well as steps backwards.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);

  // Int properties through the generic tween, with an overshooting ease.
  int score = 10;
  // OutBack runs past the end before settling, so the integer goes below -7 on its way and still
  // has to finish on it.
  Tweens::To([&] { return score; }, [&](int v) { score = v; }, -7, 0.3f)->SetEase(Ease::OutBack);
  engine.StepFrames(30);
  EXPECT_EQ(score, -7);

  float f = 0.1f;
  Tweens::Value(0.1f, 0.7f, 0.3f, [&](float v) { f = v; })->SetEase(Ease::InOutSine);
  engine.StepFrames(30);
  // Compared exactly because the last value has to be the given end itself, not the start plus a
  // rounded difference.
  EXPECT_EQ(f, 0.7f);
}

// Components are blended separately. Green goes from 0 to 0.5 and alpha from 1 down to 0, so
// halfway they stand at 0.25 and 0.5.
TEST_F(TweenTest, VectorAndColorTweens) {
  Vec2 v{};
  Color c = Color::Black();
  Tweens::To([&] { return v; }, [&](Vec2 x) { v = x; }, Vec2{4, -2}, 1)->SetEase(Ease::Linear);
  Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color{1, 0.5f, 0, 0}, 1)
      ->SetEase(Ease::Linear);
  Advance(0.5f);
  EXPECT_FLOAT_EQ(v.x, 2.0f);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  Advance(0.5f);
  EXPECT_EQ(v, Vec2(4, -2));
  EXPECT_EQ(c, Color(1, 0.5f, 0, 0));
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime) {
  int calls = 0;
  // At half speed the realtime call is due after 60 frames and the game-time call after 120, which
  // makes the count show which one has run.
  Time::SetTimeScale(0.5f);
  Tweens::DelayedCall(1, [&] { ++calls; });
  Tweens::DelayedCall(1, [&] { ++calls; }, true);
  engine.StepFrames(60);
  EXPECT_EQ(calls, 1);
  engine.StepFrames(60);
  EXPECT_EQ(calls, 2);
}

// ------------------------------------------------------------------ killing from callbacks

TEST_F(TweenTest, KillItselfFromOnUpdate) {
  Box box;
  int updates = 0, completes = 0;
  TweenPtr t = box.To(10, 1);
  // Killing from OnUpdate takes hold at once: no fourth update follows and OnComplete is not
  // reached, though 120 frames would be enough to finish.
  t->OnUpdate([&, raw = t.get()] {
    if (++updates == 3) raw->Kill();
  })->OnComplete([&] { ++completes; });
  engine.StepFrames(120);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(engine.tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, KillEverythingFromOnComplete) {
  Box a, b, c;
  int laterUpdates = 0;
  b.To(10, 2)->OnUpdate([&] { ++laterUpdates; });
  // The 0.5 s tween completes in the 30th frame, in the middle of an update, so the walk over the
  // tweens has to cope with all of them dying under it.
  a.To(10, 0.5f)->OnComplete([&] { Tweens::KillAll(); });  // b ran before it, c runs after
  c.To(10, 2)->OnUpdate([&] { ++laterUpdates; });
  engine.StepFrames(30);
  int atKill = laterUpdates;
  engine.StepFrames(30);
  // The count is taken after the frame with the kill, so it shows that neither neighbour is
  // updated in any later frame.
  EXPECT_EQ(laterUpdates, atKill);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
  EXPECT_LT(c.v, 10.0f);
}

TEST_F(TweenTest, KillOtherTweensAndTheSequenceFromCallbacks) {
  Box a, b, c;
  TweenPtr later;
  // later is captured by reference and assigned on the next line, before any update can run this
  // callback.
  a.To(10, 1)->OnUpdate([&] { later->Kill(); });
  later = c.To(10, 1);  // updated after a, in the same update
  Advance(0.5f);
  // c was killed before its turn in the same update, so it must not be written even once.
  EXPECT_EQ(c.v, 0.0f);

  SequencePtr seq = Tweens::Sequence();
  // seq is captured by reference, so it has to stay alive and in place until the update below has
  // run.
  seq->Append(b.To(10, 1)->OnComplete([&] { seq->Kill(); }))
      ->AppendCallback([&] { ADD_FAILURE() << "ran after the kill"; })
      ->Append(c.To(20, 1));
  // Five seconds would cover the whole sequence in one step, so the kill has to stop it midway: b
  // keeps its end value, while the callback and the last tween are skipped.
  Advance(5);
  EXPECT_EQ(b.v, 10.0f);
  EXPECT_EQ(c.v, 0.0f);
  EXPECT_FALSE(seq->IsActive());

  // Killing everything from inside a nested tween's callback.
  Box d;
  // A nested tween ignores its own Kill, but KillAll also ends the sequence that holds it, and the
  // callback after it must not fire although the same step passes it.
  auto s2 = Tweens::Sequence()
                ->Append(d.To(1, 1)->OnUpdate([] { Tweens::KillAll(); }))
                ->AppendCallback([&] { ADD_FAILURE() << "ran after KillAll"; });
  Advance(2);
  EXPECT_FALSE(s2->IsActive());
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

}  // namespace
}  // namespace hr
