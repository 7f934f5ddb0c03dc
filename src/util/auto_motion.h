// Decorative motion: small components that designers put on scene nodes and interface widgets
// to give them idle motion. None of them takes part in the rules of the game.
//
//   {"type": "AutoZoom", "min": 0.95, "max": 1.1, "duration": 0.6, "isCycle": true, "loopType": "Yoyo"}
//   {"type": "AutoMove", "targetDelta": [0, 0.3, 0], "duration": 1.2, "isCycle": true, "loopType": "Yoyo"}
//   {"type": "AutoRotate2D", "speed": 2, "clockwise": true}
//
// The tween-based ones (AutoMove, AutoMoveUGUI, AutoZoom, AutoZoom2, AutoImageColor,
// AutoSpriteColor) share one pattern: the tween is built when the component starts and rebuilt
// from scratch whenever `replay` is found set in a frame update (the flag is then cleared).
// Rebuilding first kills the tween the component made before, so a replay never leaves two
// endless tweens fighting over one value. `curve` eases a pass (time 0..1 to progress 0..1; an
// empty curve plays linearly); `isCycle` loops forever with `loopType`, otherwise one pass plays;
// `unTimeScale` (the default) keeps the motion at its speed through slow motion and the level
// pause. A component's tweens stop when the component goes away.
#pragma once

#include <functional>

#include "core/settings/game_setting.h"
#include "engine/component.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace hayride {

// The options every tween-based component carries, and the build-and-restart step.
class AutoTweenComponent : public hr::Component {
 public:
  float duration = 0;  // seconds of one pass
  bool isCycle = false;
  hr::LoopType loopType = hr::LoopType::Restart;
  hr::Curve curve;
  bool replay = false;
  bool unTimeScale = true;

  // The running tween (empty before Start and after the component went away).
  const hr::TweenPtr& tween() const { return tween_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  // Creates the component's tween; the shared options are applied by the caller.
  virtual hr::TweenPtr BuildTween() = 0;
  // Whether the build ends by restarting the new tween (AutoMove's does not).
  virtual bool RestartAfterBuild() const { return true; }
  // Kills the previous tween, builds a new one and applies the shared options.
  void Rebuild();

 private:
  hr::TweenPtr tween_;
};

// Moves the node from its start position + `targetDelta` back to the start position.
class AutoMove : public AutoTweenComponent {
 public:
  hr::Vec3 targetDelta;
  std::function<void()> callBack;
  hr::Vec3 sourcePos;  // the local position when the component started

  void SetCallBack(std::function<void()> cb) { callBack = std::move(cb); }
  void Start() override;

 protected:
  hr::TweenPtr BuildTween() override;
  bool RestartAfterBuild() const override { return false; }
};

// Slides an interface widget's anchored position from `from` to `to` (x and y are used).
class AutoMoveUGUI : public AutoTweenComponent {
 public:
  hr::Vec3 from;
  hr::Vec3 to;
  std::function<void()> completeCallBack;
  std::function<void()> playCallBack;
  std::function<void()> stepCompleteCallBack;

  void SetCallBack(std::function<void()> complete, std::function<void()> play,
                   std::function<void()> stepComplete) {
    completeCallBack = std::move(complete);
    playCallBack = std::move(play);
    stepCompleteCallBack = std::move(stepComplete);
  }

 protected:
  hr::TweenPtr BuildTween() override;
};

// Pulses the uniform scale: set to `max`, tween to `min`.
class AutoZoom : public AutoTweenComponent {
 public:
  float min = 0.9f;
  float max = 1.2f;
  AutoZoom() { duration = 0.5f; }

 protected:
  hr::TweenPtr BuildTween() override;
};

// Pulses the uniform scale: set to `from`, tween to `to`.
class AutoZoom2 : public AutoTweenComponent {
 public:
  float from = 0.9f;
  float to = 1.2f;
  AutoZoom2() { duration = 0.5f; }

 protected:
  hr::TweenPtr BuildTween() override;
};

// Tweens the colour of the node's interface image from `source` to `target`.
class AutoImageColor : public AutoTweenComponent {
 public:
  hr::Color source = hr::Color::White();
  hr::Color target = hr::Color::White();
  AutoImageColor() { duration = 0.5f; }

 protected:
  hr::TweenPtr BuildTween() override;
};

// Tweens the colour of the node's sprite renderer from `from` to `to`.
class AutoSpriteColor : public AutoTweenComponent {
 public:
  hr::Color from = hr::Color::White();
  hr::Color to = hr::Color::White();
  AutoSpriteColor() { duration = 0.5f; }

 protected:
  hr::TweenPtr BuildTween() override;
};

// Two relative moves that add up on the same node (a drift made of two motions). The boss
// carries two such records in its settings.
class AutoBlendMove : public hr::Component {
 public:
  AutoBlendMoveData data1;
  AutoBlendMoveData data2;
  bool replay = false;
  hr::TweenPtr Tweener1;
  hr::TweenPtr Tweener2;

  float TimeScale() const { return timeScale_; }
  // Stores the value and, once both tweens exist, sets it on both.
  void SetTimeScale(float scale);
  // Kills both tweens, then removes the component.
  void Destroy();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  float timeScale_ = 1;
};

// Spins the node about the screen axis by `speed` degrees every frame (counter-clockwise, or
// clockwise when `clockwise`). The turn is per frame on purpose: it ignores frame time and the
// game's time scale.
class AutoRotate2D : public hr::Component {
 public:
  bool clockwise = false;
  float speed = 1;

  void Update() override;
};

// Jitters the node around its start position: every `interval` seconds of game time it tweens
// the local position to a random offset over `tweenDuration`.
class AutoShake : public hr::Component {
 public:
  float shakeXmin = -0.1f;
  float shakeXmax = 0.3f;
  float shakeYmin = -0.3f;
  float shakeYmax = 0.3f;
  float interval = 0.1f;
  float tweenDuration = 0;
  hr::Vec2 pivot;  // the local x and y when the component started
  float lastTime = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  hr::TweenPtr tween_;
};

// Registers the motion components (and ScrollBG) for templates. Safe to call more than once.
void RegisterMotionComponents();

}  // namespace hayride
