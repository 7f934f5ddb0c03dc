/*
 * Runs the frame loop and ties together the scene, physics, tweens and the clock. Step advances
 * Time first, so the work of the frame sees the new deltas, then runs the fixed steps and the
 * per-frame updates. Time, Routines and Random are reached through static calls, so constructing
 * an engine resets them for the previously current engine too.
 */
#include "engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include <sys/resource.h>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/process_memory.h"
#include "engine/random.h"
#include "engine/routines.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace hr {

int64_t PeakResidentKiB() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) throw std::runtime_error("getrusage failed");
#if defined(__APPLE__)
  return static_cast<int64_t>(usage.ru_maxrss) / 1024;  // bytes there
#else
  return static_cast<int64_t>(usage.ru_maxrss);  // KiB on Linux
#endif
}

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineConfig config) : config_(config), previous_(g_engine) {
  g_engine = this;
  Time::Reset();
  Routines::Clear();
  Random::InitState(config_.seed);
  scene_ = std::make_unique<Scene>();
  physics_ = std::make_unique<PhysicsWorld>();
  tweens_ = std::make_unique<TweenManager>();
}

Engine::~Engine() {
  // Scene callbacks run while this is still the current engine and its tweens and physics exist,
  // so handlers can use them. Restoring previous_ at the end needs nested engines to be destroyed
  // in reverse order.
  if (!quitDelivered_) scene_->SendApplicationQuit();
  tweens_->KillAll();
  Routines::Clear();
  scene_->Clear();
  tweens_.reset();
  physics_.reset();
  scene_.reset();
  g_engine = previous_;
}

Engine& Engine::Current() {
  if (!g_engine) throw std::logic_error("no engine is running");
  return *g_engine;
}

bool Engine::HasCurrent() { return g_engine != nullptr; }

void Engine::Step(float realDelta) {
  Time::State& t = Time::Raw();
  float unscaled = std::clamp(realDelta, 0.0f, t.maximumDeltaTime);
  t.unscaledDeltaTime = unscaled;
  t.deltaTime = unscaled * t.timeScale;
  t.unscaledTime += unscaled;
  t.time += t.deltaTime;
  t.realtime += realDelta;

  for (auto& hook : frameBegin) hook();

  // Fixed steps follow game time: at time scale 0.5 half as many steps run per real second.
  t.fixedAccumulator += t.deltaTime;
  int steps = 0;
  // Steps run while one is due and the rest carries over: with 0.05 accumulated and a step of
  // 0.02, two run and 0.01 waits. The 1e-9 keeps rounding from delaying a step.
  while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime) {
    if (++steps > config_.maxFixedStepsPerFrame) {
      t.fixedAccumulator = 0;
      break;
    }
    float step = t.fixedDeltaTime;
    t.fixedAccumulator -= step;
    t.inFixedStep = true;
    scene_->RunFixedUpdate();
    physics_->Step(step);
    t.inFixedStep = false;
  }

  scene_->RunUpdate();
  Routines::Tick();
  tweens_->Update(t.deltaTime, t.unscaledDeltaTime);
  scene_->RunLateUpdate();
  if (render) render();
  scene_->FlushDestroyed();
  ++t.frameCount;
  if (!focusReported_) SetFocus(focus_);
}

void Engine::StepFrames(int frames) {
  for (int i = 0; i < frames && !quit_; ++i) Step(config_.headlessFrameTime);
}

void Engine::RunFor(double seconds) {
  double end = Time::UnscaledTime() + seconds - 1e-9;
  while (Time::UnscaledTime() < end && !quit_) Step(config_.headlessFrameTime);
}

void Engine::SetFocus(bool hasFocus) {
  if (focusReported_ && focus_ == hasFocus) return;
  // Set before the callbacks, so a handler repeating the same report returns at once.
  focusReported_ = true;
  focus_ = hasFocus;
  if (focusDelivered) focusDelivered(hasFocus);
  scene_->SendApplicationFocus(hasFocus);
}

void Engine::Quit() {
  if (!quitDelivered_) {
    // Set first: Quit called from a quit handler doesn't deliver again, and neither does the
    // destructor.
    quitDelivered_ = true;
    scene_->SendApplicationQuit();
  }
  quit_ = true;
}

}  // namespace hr
