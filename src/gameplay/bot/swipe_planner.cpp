/*
 * Turns a wanted throw into finger points and makes them imperfect like a hand's. PlanLaunch picks
 * a velocity and a strength, StepForPower turns the strength into a step length, and
 * StraightStroke lays the points along the direction of that velocity. StrokeMeets checks such a
 * stroke against another moving body, using Predict for its path. Only BotHand holds state, its
 * random generator, so the order in which its methods are called decides what each one draws.
 */
#include "gameplay/bot/swipe_planner.h"

#include <algorithm>
#include <cmath>

namespace hayride {

hr::Vec2 Predict(hr::Vec2 p, hr::Vec2 v, float gravity, float t) {
  return {p.x + v.x * t, p.y + v.y * t - 0.5f * gravity * t * t};
}

std::optional<Launch> PlanLaunch(hr::Vec2 from, hr::Vec2 to, float mass, const SwipePhysics& ph) {
  float dx = to.x - from.x, dy = to.y - from.y;
  float x = std::fabs(dx);
  float g = ph.gravity;
  // The chord can cap the strength below powerMax: with the defaults 18 × 0.7 gives 12.6, not 14.
  float strongest = std::min(ph.powerMax, ph.baseValue * ph.chordMax);
  // Of the strengths that reach, take the one whose lower arc rises closest to 35 degrees: steep
  // enough to drop into the truck bed, flat enough to get there quickly.
  std::optional<Launch> best;
  float bestScore = 1e9f;
  for (float power = ph.powerMin; power <= strongest + 1e-4f; power += 0.25f) {
    float s = power / mass;
    // With no sideways distance the arc formula below would divide by zero. Going up, s² must
    // reach 2·g·dy, and the weakest strength that does is returned at once.
    if (x < 1e-4f) {
      if (dy > 0 && s * s < 2 * g * dy) continue;
      return Launch{{0, dy >= 0 ? s : -s}, power};
    }
    // A negative value means this speed cannot reach the target. With g = 10, x = 10, dy = 0 and s
    // = 10 it is exactly 0, and the angle is atan(100 / 100), 45 degrees.
    float disc = s * s * s * s - g * (g * x * x + 2 * dy * s * s);
    if (disc < 0) continue;
    float theta = std::atan((s * s - std::sqrt(disc)) / (g * x));  // the lower arc
    float score = std::fabs(theta - 35.0f * 3.14159265f / 180.0f);
    if (score < bestScore) {
      bestScore = score;
      best = Launch{{std::cos(theta) * s * (dx < 0 ? -1.0f : 1.0f), std::sin(theta) * s}, power};
    }
  }
  return best;
}

float StepForPower(float power, const SwipePhysics& ph) {
  float chord = power / ph.baseValue;
  // std::clamp needs its lower bound not above the upper, so chordMax must be at least 2.1 ×
  // pointDistance.
  return std::clamp(chord * 0.5f, ph.pointDistance * 1.05f, ph.chordMax * 0.5f);
}

Stroke StraightStroke(hr::Vec2 target, hr::Vec2 dir, float step, int lead, int follow) {
  Stroke s;
  for (int i = -lead; i <= follow; ++i) s.points.push_back(target + dir * (step * static_cast<float>(i)));
  return s;
}

bool StrokeMeets(const Stroke& stroke, hr::Vec2 p, hr::Vec2 v, float gravity, float frame, float reach) {
  for (size_t i = 0; i < stroke.points.size(); ++i) {
    // Point i is compared with the body at i × frame, so the stroke is taken to start now.
    hr::Vec2 at = Predict(p, v, gravity, static_cast<float>(i) * frame);
    hr::Vec2 d = stroke.points[i] - at;
    if (d.x * d.x + d.y * d.y <= reach * reach) return true;
    // Between two finger points the trail is a segment; test its middle too.
    if (i + 1 < stroke.points.size()) {
      hr::Vec2 mid = (stroke.points[i] + stroke.points[i + 1]) * 0.5f - at;
      if (mid.x * mid.x + mid.y * mid.y <= reach * reach) return true;
    }
  }
  return false;
}

float BotHand::ReactionTime() { return Uniform(0.16f, 0.38f); }
float BotHand::AimTime() { return Uniform(0.06f, 0.12f); }
float BotHand::RestTime() { return Uniform(0.05f, 0.16f); }

BotHand::Aim BotHand::Perturb(hr::Vec2 target, hr::Vec2 dir) {
  Aim a;
  float angle = Uniform(-angleErrorDegrees, angleErrorDegrees) * 3.14159265f / 180.0f;
  a.dir = {dir.x * std::cos(angle) - dir.y * std::sin(angle), dir.x * std::sin(angle) + dir.y * std::cos(angle)};
  hr::Vec2 side{-a.dir.y, a.dir.x};
  float offset = Uniform(-offsetError, offsetError);
  a.miss = Uniform(0, 1) < missChance;
  // A miss passes clearly beside the animal.
  if (a.miss) offset = (Uniform(0, 1) < 0.5f ? -1.0f : 1.0f) * Uniform(1.2f, 1.8f);
  a.target = target + side * offset;
  a.powerScale = Uniform(0.9f, 1.1f);
  return a;
}

}  // namespace hayride
