/*
 * Simulates particles in world space and draws them as textured quads in one geometry call. Update
 * feeds frame time to Simulate, which moves and expires the live particles, then advances the
 * emission cycle and spawns through Emit and SpawnOne. Play resets the cycle state that Simulate
 * consumes: the time, the fractional emission debt and the next burst index. Once emission has
 * stopped and the last particle is gone, Finish applies the stop action.
 */
#include "engine/render/particles.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/shape_art.h"
#include "engine/time.h"

namespace hr {

namespace {
// A constant range takes no random draw, so it leaves the seeded sequence untouched.
float Pick(const FloatRange& r) { return r.min == r.max ? r.min : Random::Range(r.min, r.max); }
}  // namespace

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ParticleSystem::Play() {
  // Simulate walks the bursts with one forward index, so they must be in time order. Bursts added
  // or retimed later are sorted only at the next Play.
  std::stable_sort(bursts.begin(), bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  playing_ = true;
  finished_ = false;
  time_ = 0;
  emitDebt_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  // Particles beyond maxParticles are dropped, not queued for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  Vec2 centre{};
  float nodeRot = 0;
  if (node()) {
    centre = node()->position().xy();
    nodeRot = node()->rotation();
  }
  float angle = (arcRotation + nodeRot + Random::Range(0.0f, std::max(0.0f, arc))) * kDeg2Rad;
  Vec2 dir{std::cos(angle), std::sin(angle)};
  // The square root spreads particles evenly over the disc's area: a draw of 0.25 lands at half
  // the radius, which encloses a quarter of the area.
  float r = emitFromEdge ? radius : radius * std::sqrt(Random::Value());
  Particle p;
  p.position = centre + dir * r;
  p.velocity = dir * Pick(startSpeed);
  // Draw divides age by lifetime, so it must stay above zero.
  p.lifetime = std::max(Pick(lifetime), 1e-3f);
  p.size = Pick(startSize);
  p.rotation = Pick(startRotation);
  p.angularVelocity = Pick(angularVelocity);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Particles alive before this step move first; the ones born now start where they are.
  const float g = gravityModifier * 9.81f;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= g * dt;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  // Expired particles go before emission, which frees their places under maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (playing_) {
    // The minimum keeps a zero duration from looping forever below.
    float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    // A long step may cross the end of a cycle: bursts of both sides fire.
    while (true) {
      // With duration 1, time 0.9 and dt 0.3, the first pass takes 0.1 to the cycle's end and a
      // looping system spends the other 0.2 in the next cycle.
      float step = std::min(remaining, cycle - time_);
      if (rateOverTime > 0) {
        // Fractions carry over between steps: 10 per second at 0.016 s adds 0.16 a step, so the
        // first particle comes on the seventh step, at 1.12, leaving 0.12.
        emitDebt_ += rateOverTime * step;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
      }
      time_ += step;
      remaining -= step;
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
      if (time_ < cycle) break;
      if (!loop) {
        playing_ = false;
        break;
      }
      time_ = 0;
      nextBurst_ = 0;
      // A step that ends exactly on the cycle's end leaves bursts at time 0 to the next step.
      if (remaining <= 0) break;
    }
  }
  // The finished_ flag limits the stop action to one run until Play clears it.
  if (!playing_ && particles_.empty() && !finished_) Finish();
}

void ParticleSystem::Finish() {
  finished_ = true;
  if (!node()) return;
  switch (stopAction) {
    case ParticleStopAction::Destroy: Node::Destroy(node()); break;
    case ParticleStopAction::Disable: node()->SetActive(false); break;
    case ParticleStopAction::None: break;
  }
}

const Texture* ParticleSystem::BatchTexture() const {
  if (sprite) return sprite->texture().get();
  SpritePtr dot = ShapeArt::SoftCircle(64);
  return dot ? dot->texture().get() : nullptr;
}

RectF ParticleSystem::ScreenRect(const WorldDrawContext& ctx) const {
  if (particles_.empty()) return {};
  Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
  float maxSize = 0;
  for (const Particle& p : particles_) {
    mn = {std::min(mn.x, p.position.x), std::min(mn.y, p.position.y)};
    mx = {std::max(mx.x, p.position.x), std::max(mx.y, p.position.y)};
    maxSize = std::max(maxSize, p.size);
  }
  // Starting at 1 means the curve can only enlarge the padding, never shrink it.
  float sizeK = 1;
  if (!sizeOverLife.IsEmpty())
    for (auto& k : sizeOverLife.keys()) sizeK = std::max(sizeK, k.value);
  float pad = maxSize * sizeK;  // a diagonal of a rotated quad is under one size
  Vec2 c[4] = {{mn.x - pad, mn.y - pad}, {mx.x + pad, mn.y - pad}, {mx.x + pad, mx.y + pad}, {mn.x - pad, mx.y + pad}};
  Vec2 smn{1e30f, 1e30f}, smx{-1e30f, -1e30f};
  // All four corners are mapped because a rotated view can make any of them the outermost on
  // screen.
  for (auto& w : c) {
    Vec2 s = ctx.worldToScreen.Apply(w);
    smn = {std::min(smn.x, s.x), std::min(smn.y, s.y)};
    smx = {std::max(smx.x, s.x), std::max(smx.y, s.y)};
  }
  return {smn.x, smn.y, smx.x - smn.x, smx.y - smn.y};
}

void ParticleSystem::Draw(const WorldDrawContext& ctx) {
  if (particles_.empty()) return;
  SpritePtr base = sprite ? sprite : ShapeArt::SoftCircle(64);
  if (!base) return;
  float largest = 0;
  for (const Particle& p : particles_) largest = std::max(largest, p.size);
  // Resolved once for the largest start size, so all particles share one texture and fit in one
  // call.
  const Sprite* s = base->Resolve(largest * ctx.pixelsPerUnit);
  const Texture* tex = s->texture().get();
  if (!tex || !tex->IsValid()) return;
  const RectF& reg = s->region();
  float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  float u0 = reg.x / tw, v0 = reg.y / th, u1 = reg.Right() / tw, v1 = reg.Bottom() / th;
  // A particle's size is the sprite's larger side; the other side keeps the aspect.
  Vec2 ls = s->size();
  // A 200 by 100 sprite gives ax 1 and ay 0.5.
  float ax = ls.x >= ls.y ? 1.0f : ls.x / ls.y, ay = ls.y >= ls.x ? 1.0f : ls.y / ls.x;
  float camRot = ctx.camera.node() ? ctx.camera.node()->rotation() : 0.0f;

  // The buffers keep their capacity between calls, which avoids allocating anew for each draw.
  static thread_local std::vector<SDL_Vertex> verts;
  static thread_local std::vector<int> idx;
  verts.clear();
  idx.clear();
  auto byte = [](float x) { return static_cast<Uint8>(std::lround(mathf::Clamp01(x) * 255.0f)); };
  for (const Particle& p : particles_) {
    float life = mathf::Clamp01(p.age / p.lifetime);
    float size = p.size * (sizeOverLife.IsEmpty() ? 1.0f : sizeOverLife.Evaluate(life));
    if (size <= 0) continue;
    Color c = p.color * Color::Lerp(colorStart, colorEnd, life);
    if (c.a <= 0) continue;
    Vec2 at = ctx.worldToScreen.Apply(p.position);
    float half = size * ctx.pixelsPerUnit * 0.5f;
    // Subtracting the camera's rotation turns the particle's world angle into its angle on screen.
    float a = (p.rotation - camRot) * kDeg2Rad;
    // Screen y points down: a counter-clockwise turn is (cos, -sin).
    Vec2 ux = Vec2{std::cos(a), -std::sin(a)} * (half * ax);
    Vec2 uy = Vec2{std::sin(a), std::cos(a)} * (half * ay);  // screen down
    SDL_Color col{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    int b = static_cast<int>(verts.size());
    // Corners run top-left, top-right, bottom-right, bottom-left before rotation, and uv must
    // follow the same order.
    Vec2 q[4] = {at - ux - uy, at + ux - uy, at + ux + uy, at - ux + uy};
    SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int k = 0; k < 4; ++k) verts.push_back(SDL_Vertex{SDL_FPoint{q[k].x, q[k].y}, col, uv[k]});
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  // Every particle may have been skipped for zero size or alpha.
  if (idx.empty()) return;
  ctx.renderer.DrawGeometry(tex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                            static_cast<int>(idx.size()));
}

}  // namespace hr
