// ParticleSystem: bursts and a steady rate of short-lived round sprites (coins, feathers,
// sparkles), simulated in world space and drawn by the world pass in one geometry call.
//
// Emission: `bursts` fire once per cycle at their time; `rateOverTime` emits continuously while
// the cycle runs. A cycle lasts `duration`; with `loop` it repeats. Each particle starts on a
// circle of `radius` (or anywhere inside it unless `emitFromEdge`), in the arc of `arc` degrees
// starting at `arcRotation` (counter-clockwise from +x, turned with the node), moving outward at
// a speed from `startSpeed`, and lives for a time from `lifetime`.
//
// Over its life a particle's size is startSize × `sizeOverLife` (a curve over 0..1, empty: 1)
// and its colour is startColor × lerp(colorStart, colorEnd, life). Gravity pulls it down by
// `gravityModifier` × 9.81 units/s².
//
// `stopAction` Destroy removes the node once the system has stopped emitting and its last
// particle is gone; Disable deactivates the node then. Time is scaled game time unless
// `useUnscaledTime`. Random draws come from hr::Random, so a seeded run repeats itself.
#pragma once

#include <vector>

#include "engine/curve.h"
#include "engine/render/color_target.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite.h"

namespace hr {

struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant converts
  constexpr FloatRange(float a, float b) : min(a), max(b) {}
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
};

enum class ParticleStopAction { None, Disable, Destroy };

class ParticleSystem : public WorldRenderer, public ColorTarget {
 public:
  // --- main ------------------------------------------------------------------------------
  float duration = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  int maxParticles = 500;
  FloatRange lifetime{1};
  FloatRange startSpeed{3};
  FloatRange startSize{0.2f};        // world units (diameter)
  FloatRange startRotation{0};       // degrees
  FloatRange angularVelocity{0};     // degrees per second
  Color startColor = Color::White();
  float gravityModifier = 0;
  ParticleStopAction stopAction = ParticleStopAction::None;

  // --- emission --------------------------------------------------------------------------
  float rateOverTime = 0;  // particles per second
  std::vector<ParticleBurst> bursts;

  // --- shape -----------------------------------------------------------------------------
  float radius = 0;
  float arc = 360;          // degrees
  float arcRotation = 0;    // degrees, where the arc starts
  bool emitFromEdge = false;

  // --- over life -------------------------------------------------------------------------
  Curve sizeOverLife;                 // multiplier over 0..1 of life; empty: 1
  Color colorStart = Color::White();  // multiplier at birth
  Color colorEnd = Color::White();    // multiplier at death (e.g. alpha 0 to fade out)

  // --- rendering -------------------------------------------------------------------------
  SpritePtr sprite;  // null: a soft white dot

  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;
    float angularVelocity = 0;
    Color color;
  };

  // Starts (again) from the beginning of the cycle; live particles stay.
  void Play();
  // Stops emitting; with `clear` the live particles go too.
  void Stop(bool clear = false);
  // Emits `count` particles now.
  void Emit(int count);
  void Clear() { particles_.clear(); }
  bool IsPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  size_t ParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  // Advances the simulation by `dt` seconds (Update does this with the frame time).
  void Simulate(float dt);

  // ColorTarget: the start colour of new particles.
  Color GetColor() const override { return startColor; }
  void SetColor(Color c) override { startColor = c; }

  void Awake() override;
  void Update() override;

  bool HasContent() const override { return !particles_.empty(); }
  const Texture* BatchTexture() const override;
  RectF ScreenRect(const WorldDrawContext& ctx) const override;
  void Draw(const WorldDrawContext& ctx) override;

 private:
  void SpawnOne();
  void Finish();
  std::vector<Particle> particles_;
  float time_ = 0;
  float emitDebt_ = 0;
  size_t nextBurst_ = 0;
  bool playing_ = false;
  bool finished_ = false;
};

}  // namespace hr
