// The engine: owns the scene, the physics world and the tweens, and runs the frame loop.
//
// Frame order: frame-begin hooks (input) → Start of new components → fixed steps (FixedUpdate,
// physics step, trigger reports; accumulated in scaled time) → Update → waiting routines →
// tweens → LateUpdate → render → end-of-frame destroys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene.h"

namespace hr {

class PhysicsWorld;
class TweenManager;

struct EngineConfig {
  bool headless = true;
  // Virtual frame time of headless runs.
  float headlessFrameTime = 1.0f / 60.0f;
  uint64_t seed = 0x4861797269646521ull;
  // Most fixed steps run in one frame; the rest of a long frame is dropped.
  int maxFixedStepsPerFrame = 64;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  const EngineConfig& config() const { return config_; }
  Scene& scene() { return *scene_; }
  PhysicsWorld& physics() { return *physics_; }
  TweenManager& tweens() { return *tweens_; }

  // Runs one frame of `realDelta` seconds (before the cap and the time scale).
  void Step(float realDelta);
  // Headless: runs frames of the virtual frame time.
  void StepFrames(int frames);
  // Headless: runs whole frames until `seconds` of real (unscaled) time have passed.
  void RunFor(double seconds);

  // Application focus report, delivered to every active component. The first report of a run is
  // always delivered; after it only changes are. When nobody reports focus during the first frame,
  // the engine delivers the launch report itself (focus gained) at the end of that frame, after
  // every component of the first scene has started, as a phone platform does when an app opens.
  void SetFocus(bool hasFocus);
  bool HasFocus() const { return focus_; }
  // Delivers OnApplicationQuit and asks the app loop to stop.
  void Quit();
  bool IsQuitRequested() const { return quit_; }

  // Hooks of the platform pieces above the core (input, rendering).
  std::vector<std::function<void()>> frameBegin;
  std::function<void()> render;
  // Sees every focus report that is delivered (a recording of the run keeps them).
  std::function<void(bool hasFocus)> focusDelivered;

 private:
  EngineConfig config_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenManager> tweens_;
  bool focus_ = true;
  bool focusReported_ = false;
  bool quit_ = false;
  bool quitDelivered_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace hr
