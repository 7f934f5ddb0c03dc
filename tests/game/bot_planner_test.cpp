// The bot's aim: planned launches land on the truck, the strokes it draws make the swipe give
// the strength the plan needs, and its hand repeats itself for a seed.
#include <gtest/gtest.h>

#include <cmath>

#include "core/settings/skill_settings.h"
#include "engine/engine.h"
#include "gameplay/bot/swipe_planner.h"
#include "gameplay/skills/swipe_skill.h"

namespace hayride {
namespace {

using hr::Vec2;

// `mass` matters because the speed is the power divided by it; `reachable` says whether PlanLaunch
// should return a launch at all.
struct LaunchCase {
  const char* name;
  Vec2 from, to;
  float mass;
  bool reachable;
};

TEST(BotPlanner, LaunchesLandOnTheTargetWithAStrengthTheSwipeCanGive) {
  SwipePhysics ph;  // 18 per unit, 5..14, chords up to 0.7: at most 12.6
  const LaunchCase cases[] = {
      {"truck down and to the left", {3, 2}, {-7.4f, -3.5f}, 0.97f, true},
      {"truck to the right, above", {-2, -3}, {3, -1}, 1.02f, true},
      {"straight above, close", {0, 0}, {0, 1}, 1, true},
      {"heavy animal, far away", {8, 0}, {-8, -3}, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto launch = PlanLaunch(c.from, c.to, c.mass, ph);
    ASSERT_EQ(launch.has_value(), c.reachable);
    if (!launch) continue;
    EXPECT_GE(launch->power, ph.powerMin);
    // The longest chord sets the cap, not the upper power limit: 18 × 0.7 = 12.6, below 14.
    EXPECT_LE(launch->power, ph.baseValue * ph.chordMax + 1e-3f);
    EXPECT_NEAR(launch->velocity.Length(), launch->power / c.mass, 1e-3f);
    // A vertical launch has almost no horizontal speed to divide by, so for the target straight
    // above only the strength and speed are checked.
    if (std::fabs(c.to.x - c.from.x) < 1e-3f) continue;
    float t = (c.to.x - c.from.x) / launch->velocity.x;
    ASSERT_GT(t, 0) << "flies toward the target";
    Vec2 at = Predict(c.from, launch->velocity, ph.gravity, t);
    EXPECT_NEAR(at.y, c.to.y, 0.02f);
  }
}

TEST(BotPlanner, AStrokeGivesTheSwipeVectorOfThePlannedStrength) {
  hr::Engine engine;
  SwipeSkillSetting s;
  s.PerfectDuration = 1;
  s.colliderDuration = s.artDuration = s.burnPathDuration = 1;
  s.pointDistance = 0.1f;
  s.pointCount = 30;
  s.pointInitCount = 2;
  s.tweenDistance = 0.35f;
  SwipePhysics ph;
  // The swipe's vector has length power / 18, so the three strengths need 0.278, 0.5 and 0.7, the
  // last being the longest chord allowed.
  for (float power : {5.0f, 9.0f, 12.6f}) {
    SCOPED_TRACE(power);
    Vec2 dir = Vec2{-1, 0.6f}.Normalized();
    Stroke stroke = StraightStroke({1, 1}, dir, StepForPower(power, ph), 6, 4);
    // The factory takes point 0 as the start and point 1 as the first finger position, so the loop
    // below goes on from point 2.
    auto* swipe = AbstractSkill::SkillFactory<SwipeSkill>(stroke.points[0], {hr::Vec3{stroke.points[1].x, stroke.points[1].y, 0}}, &s);
    for (size_t i = 2; i <= 6; ++i) swipe->UpdateSkill({hr::Vec3{stroke.points[i].x, stroke.points[i].y, 0}});
    Vec2 v = swipe->GetDirectionLength({1, 1});
    EXPECT_NEAR(v.Length() * ph.baseValue, power, 0.05f);
    EXPECT_NEAR(v.Normalized().x, dir.x, 1e-3f);
    swipe->DestroySkill();
  }
}

TEST(BotPlanner, TheSameSeedMakesTheSameHand) {
  BotHand a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 20; ++i) {
    auto x = a.Perturb({0, 0}, {1, 0});
    auto y = b.Perturb({0, 0}, {1, 0});
    auto z = c.Perturb({0, 0}, {1, 0});
    EXPECT_EQ(x.target, y.target);
    EXPECT_EQ(a.ReactionTime(), b.ReactionTime());
    // The result is dropped, but the call keeps `c` on the same sequence of calls as `a` and `b`,
    // so that only the seed can explain a difference.
    c.ReactionTime();
    differs |= !(x.target == z.target);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace hayride

namespace hayride {
namespace {

struct BombCase {
  const char* name;
  hr::Vec2 p, v;
  bool meets;
};

// A stroke from (-2, 0) to (2, 0), 0.2 per frame of 1/60 s; reach 0.9.
TEST(BotPlanner, AStrokeMeetsABombWhereTheBombWillBe) {
  Stroke s = StraightStroke({0, 0}, {1, 0}, 0.2f, 10, 10);
  // The late faller is at y = 2 - 6 × 19/60 = 0.1 when the finger reaches x = 1.8, so they meet.
  // The early one starts 1.07 from the finger and has dropped to about -2.2 when the finger passes
  // x = -1.5. The last bomb stays 1.2 from the stroke's end, outside the reach of 0.9.
  const BombCase cases[] = {
      {"resting on the line", {0.5f, 0.5f}, {0, 0}, true},
      {"resting well above", {0, 2}, {0, 0}, false},
      {"falling into the line late", {1.8f, 2.0f}, {0, -6}, true},
      {"falling away before the finger comes", {-1.5f, -0.95f}, {0, -30}, false},
      {"beside the end of the stroke", {3.2f, 0}, {0, 0}, false},
  };
  for (const BombCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StrokeMeets(s, c.p, c.v, 0, 1.0f / 60, 0.9f), c.meets);
  }
}

TEST(BotPlanner, TheHandIsCarelessAboutBombsNowAndThen) {
  BotHand hand(11);
  int careless = 0;
  for (int i = 0; i < 1000; ++i) careless += hand.Careless() ? 1 : 0;
  // The seed is fixed, and both bounds are exclusive: 101 to 199 careless answers in 1000 pass,
  // roughly one in seven.
  EXPECT_GT(careless, 100);
  EXPECT_LT(careless, 200);
}

}  // namespace
}  // namespace hayride
