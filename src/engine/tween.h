// Value tweens: animate a value from a start to an end over a duration, with easing, delays,
// loops and callbacks; sequences chain and overlap tweens on one timeline.
//
//   Tweens::Move(node, {100, 0}, 0.5f)->SetEase(Ease::OutBack)->OnComplete([] { ... });
//   auto seq = Tweens::Sequence();
//   seq->Append(Tweens::Scale(node, 1.2f, 0.1f))->Append(Tweens::Scale(node, 1.0f, 0.1f));
//
// Handles are shared pointers. A killed tween is dropped by the manager but its handle stays
// safe to use: it reports IsActive() false and ignores every control call.
//
// Timing: a tween waits out its delay, then captures its start value (so a tween that follows
// another one on the same value starts where the first one ended), then plays its loops. Game
// time tweens advance by the scaled frame time, real time tweens (SetUpdate(true)) by the
// unscaled one; both are multiplied by the tween's own time scale. Tweens created during the
// frame's tween update start advancing with the next update.
//
// Targets: a tween may name a target (a scene object or any address) so that it can be killed,
// completed or asked about by target. When the target is a scene object that has been freed, the
// tween is killed silently (no OnComplete, no OnKill) before it would touch it. Tweens on other
// things than nodes are built from To(...) plus SetTarget(object); the getter and setter may
// capture the object directly, because they are never called once it is gone. Other parts of the
// engine add their shortcuts to the Tweens namespace that way:
//
//   namespace hr::Tweens {
//   TweenPtr Fade(Image* image, float alpha, float duration) {
//     return To([image] { return image->color().a; },
//               [image](float a) { Color c = image->color(); c.a = a; image->SetColor(c); },
//               alpha, duration)->SetTarget(image);
//   }
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/curve.h"
#include "engine/ease.h"
#include "engine/math.h"
#include "engine/object.h"

namespace hr {

class Node;
class Tween;
class Sequence;
class TweenManager;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

enum class LoopType {
  Restart,      // every loop plays from the start again
  Yoyo,         // every other loop plays backwards
  Incremental,  // every loop carries on from where the previous one ended
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;

  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- settings (each answers the tween so that calls chain) ------------------------------
  TweenPtr SetEase(Ease ease);
  // Back overshoot or Elastic amplitude, and Elastic period (see EaseValue).
  TweenPtr SetEase(Ease ease, float overshootOrAmplitude, float period = kElasticPeriod);
  // Progress follows the curve: time 0..1 of a loop maps to value progress.
  TweenPtr SetEase(const Curve& curve);
  TweenPtr SetDelay(float seconds);
  // Number of loops (-1: forever; 0 counts as 1).
  TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value captured when the tween starts.
  TweenPtr SetRelative(bool relative = true);
  // Plays from the given value to the current one instead; with `relative` from the current
  // value plus the given one. The from value is shown at once.
  TweenPtr From(bool relative = false);
  // True: advances in real time, unaffected by the game's time scale.
  TweenPtr SetUpdate(bool ignoreTimeScale);
  TweenPtr SetTimeScale(float scale);
  TweenPtr SetTarget(const Object* target);
  TweenPtr SetTarget(const void* target);
  TweenPtr SetTarget(std::nullptr_t);
  TweenPtr SetId(int id);
  TweenPtr SetId(std::string id);
  // With auto-kill (the default) a completed tween is killed; without it it stays and can be
  // rewound or restarted.
  TweenPtr SetAutoKill(bool autoKill);

  // --- callbacks (one of each; setting one again replaces it) ------------------------------
  TweenPtr OnStart(Callback fn);         // first time it starts playing, after its delay
  TweenPtr OnPlay(Callback fn);          // when it starts, and every time it resumes from a pause
  TweenPtr OnPause(Callback fn);
  TweenPtr OnUpdate(Callback fn);        // every update that moved it
  TweenPtr OnStepComplete(Callback fn);  // end of every loop
  TweenPtr OnComplete(Callback fn);      // end of the last loop
  TweenPtr OnKill(Callback fn);

  // --- control (ignored once killed, and on tweens owned by a sequence) --------------------
  void Play();
  void Pause();
  void TogglePause();
  // Back to the start and playing; with includeDelay the delay is waited out again.
  void Restart(bool includeDelay = true);
  // Back to the start and paused.
  void Rewind(bool includeDelay = true);
  // Jumps to the end and fires OnComplete (not for endless loops).
  void Complete();
  // Stops the tween for good; with `complete` it first jumps to the end and fires OnComplete.
  void Kill(bool complete = false);
  // Jumps to `seconds` of its body (loops included, delay not), without step callbacks.
  void Goto(float seconds, bool andPlay = false);

  // --- queries ------------------------------------------------------------------------------
  bool IsActive() const { return active_; }
  bool IsPlaying() const;
  bool IsComplete() const { return complete_; }
  // True once the start value has been captured.
  bool HasStarted() const { return captured_; }
  bool IsNested() const { return nested_; }
  // Body time played (delay not included); with includeLoops over all loops, else in this one.
  float Elapsed(bool includeLoops = true) const;
  // Length of one loop, or of all loops (infinity for endless loops).
  float Duration(bool includeLoops = true) const;
  float ElapsedPercentage(bool includeLoops = true) const;
  int CompletedLoops() const;
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  float delay() const { return delay_; }
  Ease ease() const { return ease_; }
  float timeScale() const { return timeScale_; }
  bool IgnoresTimeScale() const { return ignoreTimeScale_; }
  bool AutoKills() const { return autoKill_; }
  const void* target() const { return target_; }
  bool HasIntId() const { return hasIntId_; }
  int intId() const { return intId_; }
  const std::string& StringId() const { return stringId_; }

 protected:
  explicit Tween(double duration);

  // Hooks of the concrete tweens.
  // Reads the start value (after the delay).
  virtual void Capture() {}
  // Shows the state at `toLocal` seconds into loop `loop`, having come from `fromLocal` in the
  // same loop. Answers false when a callback killed or moved the tween.
  virtual bool ApplySpan(int loop, double fromLocal, double toLocal, bool fire) = 0;
  // A new loop was entered (forward: at its start; backwards: at its end).
  virtual bool BeginLoop(int /*loop*/, bool /*forward*/) { return true; }
  // Back to the very start, showing the start state.
  virtual void RewindBody() = 0;
  // Moves the start and end values on by `passes` times the change one pass makes.
  virtual void ApplyIncrement(int /*passes*/) {}
  virtual void DoFrom(bool /*relative*/) {}
  virtual void BumpVersion() { ++version_; }
  // Marks the tween (and what it owns) killed; fires OnKill when `callbacks`.
  virtual void MarkKilled(bool callbacks);

  // Eased progress (0..1, Back and Elastic beyond) at `local` seconds into loop `loop`, yoyo
  // direction included.
  float EasedAt(int loop, double local) const;
  double BodyElapsed() const { return loop_ * duration_ + local_; }
  double TotalBody() const;
  bool IsTargetGone() const { return targetLife_ && !targetLife_->object; }
  bool IsAlive(uint64_t version) const { return active_ && version_ == version; }
  static bool Fire(const Callback& fn);  // runs a copy; the callback may replace itself
  TweenPtr Self() { return shared_from_this(); }

  // Settings.
  double duration_ = 0;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  Ease defaultEase_ = Ease::OutQuad;  // what Ease::Unset stands for
  bool customShape_ = false;  // overshoot_ and period_ apply
  float overshoot_ = kBackOvershoot;
  float period_ = kElasticPeriod;
  std::shared_ptr<const Curve> curve_;
  float timeScale_ = 1;
  bool ignoreTimeScale_ = false;
  bool autoKill_ = true;
  bool relative_ = false;
  bool from_ = false;
  const void* target_ = nullptr;
  std::shared_ptr<ObjectLife> targetLife_;
  bool hasIntId_ = false;
  int intId_ = 0;
  std::string stringId_;
  Callback onStart_, onPlay_, onPause_, onUpdate_, onStepComplete_, onComplete_, onKill_;

  // State.
  bool active_ = true;
  bool playing_ = true;
  bool complete_ = false;
  bool captured_ = false;
  bool playedOnce_ = false;
  bool nested_ = false;
  // The next sequence span includes its first end (callbacks sitting exactly there fire).
  bool inclusiveStart_ = true;
  double delayElapsed_ = 0;
  int loop_ = 0;
  double local_ = 0;
  // Changes whenever the tween is killed or moved from outside, so that a walk interrupted by
  // a callback can tell.
  uint64_t version_ = 0;
  Sequence* parent_ = nullptr;

 private:
  friend class TweenManager;
  friend class Sequence;
  // One frame of a top-level tween.
  void Tick(float dt);
  // Captures the start values if needed and fires OnStart/OnPlay the first time.
  bool Begin(bool fire);
  // Moves the body to `target` seconds, loop by loop, applying values and firing callbacks.
  bool Walk(double target, bool fire);
  // Driven by a sequence: `local` seconds into the tween's own span (delay included).
  bool DriveNested(double local, bool fire);
  // Back to the start inside a rewinding sequence.
  void RewindNested();
  // Jumps to the end and fires OnComplete; false when the tween is gone afterwards.
  bool CompleteNow();
  void Split(double body, int& loop, double& local) const;
  double Span() const;
  bool IsControllable(const char* what) const;
};

// A timeline of tweens, intervals and callbacks. The tweens added to it are driven by the
// sequence alone: they leave the manager and ignore their own control calls, time scale and
// update mode (a tween with endless loops plays one loop). Add everything before the sequence
// starts (on the next tween update). Sequences play linearly unless given an ease.
//
// Callbacks fire once per pass, in timeline order, however long the frame. Loops of a sequence:
// Restart rewinds every tween in it; Yoyo plays the timeline backwards (callbacks too, in
// reverse); Incremental moves every tween in it on by the change it made in one pass.
class Sequence final : public Tween {
 public:
  ~Sequence() override;

  // At the end of the timeline.
  SequencePtr Append(const TweenPtr& tween);
  // At the same time as the last thing appended or prepended.
  SequencePtr Join(const TweenPtr& tween);
  SequencePtr Insert(float atTime, const TweenPtr& tween);
  // At the start, moving everything else back by its length.
  SequencePtr Prepend(const TweenPtr& tween);
  SequencePtr AppendInterval(float seconds);
  SequencePtr PrependInterval(float seconds);
  SequencePtr AppendCallback(Callback fn);
  SequencePtr InsertCallback(float atTime, Callback fn);
  SequencePtr PrependCallback(Callback fn);

  // The common settings, answering the sequence.
  SequencePtr SetEase(Ease ease) { return Cast(Tween::SetEase(ease)); }
  SequencePtr SetEase(const Curve& curve) { return Cast(Tween::SetEase(curve)); }
  SequencePtr SetDelay(float s) { return Cast(Tween::SetDelay(s)); }
  SequencePtr SetLoops(int loops, LoopType type = LoopType::Restart) {
    return Cast(Tween::SetLoops(loops, type));
  }
  SequencePtr SetUpdate(bool ignoreTimeScale) { return Cast(Tween::SetUpdate(ignoreTimeScale)); }
  SequencePtr SetTimeScale(float scale) { return Cast(Tween::SetTimeScale(scale)); }
  SequencePtr SetTarget(const Object* target) { return Cast(Tween::SetTarget(target)); }
  SequencePtr SetTarget(const void* target) { return Cast(Tween::SetTarget(target)); }
  SequencePtr SetId(int id) { return Cast(Tween::SetId(id)); }
  SequencePtr SetId(std::string id) { return Cast(Tween::SetId(std::move(id))); }
  SequencePtr SetAutoKill(bool autoKill) { return Cast(Tween::SetAutoKill(autoKill)); }
  SequencePtr OnStart(Callback fn) { return Cast(Tween::OnStart(std::move(fn))); }
  SequencePtr OnPlay(Callback fn) { return Cast(Tween::OnPlay(std::move(fn))); }
  SequencePtr OnUpdate(Callback fn) { return Cast(Tween::OnUpdate(std::move(fn))); }
  SequencePtr OnStepComplete(Callback fn) { return Cast(Tween::OnStepComplete(std::move(fn))); }
  SequencePtr OnComplete(Callback fn) { return Cast(Tween::OnComplete(std::move(fn))); }
  SequencePtr OnKill(Callback fn) { return Cast(Tween::OnKill(std::move(fn))); }

  size_t ItemCount() const { return items_.size(); }

  // Unregistered; Tweens::Sequence() is the usual way to get one.
  static SequencePtr Create();

 private:
  Sequence() : Tween(0) { ease_ = defaultEase_ = Ease::Linear; }
  struct Item {
    double time = 0;
    double span = 0;
    TweenPtr tween;
    Callback callback;
  };
  static SequencePtr Cast(const TweenPtr& t) { return std::static_pointer_cast<Sequence>(t); }
  SequencePtr SelfSeq() { return Cast(Self()); }
  bool CanAdd(const char* what) const;
  bool Adopt(const TweenPtr& tween);

  void Capture() override;
  bool ApplySpan(int loop, double fromLocal, double toLocal, bool fire) override;
  bool BeginLoop(int loop, bool forward) override;
  void RewindBody() override;
  void ApplyIncrement(int passes) override;
  void BumpVersion() override;
  void MarkKilled(bool callbacks) override;
  // Sequence position of `local` seconds into loop `loop` (ease and yoyo applied).
  double Position(int loop, double local) const;
  // Moves the timeline from position a to b: tweens overlapping the way are driven, callbacks
  // passed are fired in the order of travel.
  bool DriveRange(double a, double b, bool fire);

  std::vector<Item> items_;
  double lastStart_ = 0;
  int increments_ = 0;
};

// One per engine (Engine::tweens()); the Tweens:: functions go to the current engine's.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Advances every tween; game-time tweens by `scaledDt`, real-time tweens by `unscaledDt`
  // (each times its own time scale).
  void Update(float scaledDt, float unscaledDt);
  // Kills every tween (jumping each to its end first with `complete`); answers how many.
  int KillAll(bool complete = false);

  // Registers a new tween; it advances from the next Update on.
  void Add(TweenPtr tween);

  // By target (compared by address); answer how many tweens they touched. Tweens inside a
  // sequence are reached through the sequence (give the sequence the target).
  int Kill(const void* target, bool complete = false);
  int Complete(const void* target);
  int Pause(const void* target);
  int Play(const void* target);
  // Any active, playing tween with that target?
  bool IsTweening(const void* target) const;
  // By id.
  int KillById(int id, bool complete = false);
  int KillById(std::string_view id, bool complete = false);

  // Active, playing top-level tweens (sequences count once).
  int PlayingCount() const;
  // Active top-level tweens, playing or not.
  int ActiveCount() const;

 private:
  template <class Pred>
  std::vector<TweenPtr> Collect(Pred pred) const;
  void Prune();

  std::vector<TweenPtr> tweens_;
  std::vector<TweenPtr> added_;  // created since the last Update
  bool updating_ = false;
};

template <class T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, int> ||
                                   std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                                   std::is_same_v<T, Color>;

namespace Tweens {

// Generic tween of a float, int, Vec2, Vec3 or Color property; the value type comes from
// `endValue`. Ints are tweened as floats and rounded for the setter (the end value is exact).
template <class T>
TweenPtr To(std::type_identity_t<std::function<T()>> getter,
            std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration);

// Counts from `from` to `to`; `onValue` hears every new whole number, the last one being `to`.
TweenPtr Counter(int from, int to, float duration, std::function<void(int)> onValue);
// A float that exists only for `onValue`.
TweenPtr Value(float from, float to, float duration, std::function<void(float)> onValue);
// Calls `fn` after `seconds` (a tween with nothing but OnComplete).
TweenPtr DelayedCall(float seconds, Tween::Callback fn, bool ignoreTimeScale = false);

// --- nodes (the node is the target) ------------------------------------------------------
TweenPtr Move(Node* node, Vec3 worldPosition, float duration);
TweenPtr MoveX(Node* node, float worldX, float duration);
TweenPtr MoveY(Node* node, float worldY, float duration);
TweenPtr LocalMove(Node* node, Vec3 localPosition, float duration);
TweenPtr LocalMoveX(Node* node, float localX, float duration);
TweenPtr LocalMoveY(Node* node, float localY, float duration);
TweenPtr Rotate(Node* node, float worldDegrees, float duration);
TweenPtr LocalRotate(Node* node, float localDegrees, float duration);
TweenPtr Scale(Node* node, Vec3 localScale, float duration);
TweenPtr Scale(Node* node, float uniformScale, float duration);
// Hops to `worldPosition` in `jumps` arcs of `power` height.
TweenPtr Jump(Node* node, Vec3 worldPosition, float power, int jumps, float duration);
// Kicks the local position / scale / rotation by `punch` and springs back to it.
TweenPtr PunchPosition(Node* node, Vec3 punch, float duration, int vibrato = 10,
                       float elasticity = 1);
TweenPtr PunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr PunchRotation(Node* node, float punchDegrees, float duration, int vibrato = 10,
                       float elasticity = 1);
// Shakes the local position / rotation / scale and ends on the start value. `vibrato` is the
// number of shakes per second, `randomness` (0..180 degrees) how far each shake may turn away
// from the opposite of the previous one. Draws from hr::Random when created.
TweenPtr ShakePosition(Node* node, float duration, Vec3 strength, int vibrato = 10,
                       float randomness = 90, bool snapping = false, bool fadeOut = true);
TweenPtr ShakeRotation(Node* node, float duration, float strength, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);
TweenPtr ShakeScale(Node* node, float duration, Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
TweenPtr ShakeScale(Node* node, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
// Moves by `delta`, adding up with other blendable moves running on the same node.
TweenPtr BlendableLocalMoveBy(Node* node, Vec3 delta, float duration);
TweenPtr BlendableMoveBy(Node* node, Vec3 delta, float duration);

// --- sequences ---------------------------------------------------------------------------
SequencePtr Sequence();

// --- by target, by id, all ---------------------------------------------------------------
int Kill(const Object* target, bool complete = false);
int Kill(const void* target, bool complete = false);
int Complete(const Object* target);
int Complete(const void* target);
int Pause(const Object* target);
int Pause(const void* target);
int Play(const Object* target);
int Play(const void* target);
bool IsTweening(const Object* target);
bool IsTweening(const void* target);
int KillById(int id, bool complete = false);
int KillById(std::string_view id, bool complete = false);
int KillAll(bool complete = false);
int PlayingCount();

}  // namespace Tweens

}  // namespace hr
