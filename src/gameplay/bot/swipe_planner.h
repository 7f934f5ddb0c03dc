// The bot's aim: where to swipe so a flying animal lands in the truck.
//
// An animal hit by the swipe stops and takes an impulse along the stroke with a strength from
// the stroke's speed (clamped between the swipe's minimum and maximum). The planner picks the
// launch velocity that carries the animal from where it will be to the truck on a ballistic arc,
// and the finger stroke that gives it: a straight line through the animal along the launch
// direction, with finger steps as long as that strength needs.
//
// Human touches come from BotHand: a reaction time before each stroke, a small aim error on
// every stroke and now and then a clear miss, all drawn from its own seeded generator so a run
// repeats itself.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/math.h"

namespace hayride {

struct SwipePhysics {
  float baseValue = 18;   // impulse per unit of stroke chord
  float powerMin = 5;
  float powerMax = 14;
  float chordMax = 0.7f;  // the longest chord the trail makes (twice its fill spacing)
  float pointDistance = 0.1f;
  float gravity = 9.81f;  // world units per s², already × the body's gravity scale
};

// A launch: the velocity the animal should get and the impulse (strength) that gives it.
struct Launch {
  hr::Vec2 velocity;
  float power = 0;
};

// The velocity that takes a body of `mass` from `from` to `to` under gravity, on the lower arc
// of a strength the swipe can give (the one rising closest to 35 degrees); nothing when no such
// strength reaches the target.
std::optional<Launch> PlanLaunch(hr::Vec2 from, hr::Vec2 to, float mass, const SwipePhysics& physics);

// Where a body at `p` with velocity `v` is after `t` seconds of game time.
hr::Vec2 Predict(hr::Vec2 p, hr::Vec2 v, float gravity, float t);

struct Stroke {
  std::vector<hr::Vec2> points;  // one finger point per frame, world units
};

// A straight stroke through `target` along `dir` (unit), `lead` finger steps before it and
// `follow` after, each step `step` long.
Stroke StraightStroke(hr::Vec2 target, hr::Vec2 dir, float step, int lead, int follow);

// The finger step that makes a chord of the strength `power`: chord = 2 × step.
float StepForPower(float power, const SwipePhysics& physics);

// Whether the stroke's finger, one point per frame of `frame` seconds (game time), comes within
// `reach` of a body at `p` with velocity `v` as it moves on: a stroke that would set a bomb off.
bool StrokeMeets(const Stroke& stroke, hr::Vec2 p, hr::Vec2 v, float gravity, float frame, float reach);

class BotHand {
 public:
  explicit BotHand(uint64_t seed) : rng_(seed) {}
  float ReactionTime();  // seconds before a stroke at a newly seen animal
  float AimTime();       // seconds to aim at an animal already in view
  float RestTime();      // seconds between strokes
  // Turns an intended stroke direction and target into what the hand really does.
  struct Aim {
    hr::Vec2 target;
    hr::Vec2 dir;
    float powerScale = 1;
    bool miss = false;
  };
  Aim Perturb(hr::Vec2 target, hr::Vec2 dir);
  // A stroke that would set a bomb off is drawn anyway this often; otherwise the hand waits.
  bool Careless() { return Uniform(0, 1) < carelessChance; }

  float missChance = 0.1f;
  float carelessChance = 0.15f;
  float angleErrorDegrees = 5;
  float offsetError = 0.12f;

 private:
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  std::mt19937_64 rng_;
};

}  // namespace hayride
