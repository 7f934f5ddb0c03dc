/*
 * Plays tweens, sequences of tweens and the manager that ticks them. Tick spends the delay, Begin
 * captures the start and fires the opening callbacks, and Walk moves the position loop by loop
 * through ApplySpan and BeginLoop, which a Sequence implements by driving its nested tweens along
 * a timeline. Callbacks may restart or kill a tween in the middle of this, so Restart, Goto,
 * completion and kills bump version_, and the code below a callback compares its saved version
 * through IsAlive and backs out. New tweens wait in the manager's added_ list until the next
 * Update.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween_value.h"

namespace hr {

namespace {
// Slack for float frame times adding up to a duration (60 × 1/60 s is not exactly 1 s).
constexpr double kEps = 1e-6;
// Serves as the total length of an endless tween, so Walk's clamp leaves its target unbounded
// above.
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// ===================================================================================== Tween

Tween::Tween(double duration) : duration_(std::max(0.0, duration)) {}
Tween::~Tween() = default;

// Drops a curve or custom shape set earlier; otherwise EasedAt would go on preferring the old
// curve.
TweenPtr Tween::SetEase(Ease ease) {
  ease_ = ease == Ease::Unset ? defaultEase_ : ease;
  curve_.reset();
  customShape_ = false;
  return Self();
}

// The plain SetEase has to run first, because it clears customShape_. A period of 0 or less falls
// back to kElasticPeriod.
TweenPtr Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  SetEase(ease);
  customShape_ = true;
  overshoot_ = overshootOrAmplitude;
  period_ = period > 0 ? period : kElasticPeriod;
  return Self();
}

// Stores its own copy of the curve, so later edits to the caller's curve do not reach the tween.
TweenPtr Tween::SetEase(const Curve& curve) {
  ease_ = Ease::InternalCurve;
  curve_ = std::make_shared<const Curve>(curve);
  return Self();
}

TweenPtr Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return Self();
}

// Any negative count means endless and is stored as -1; 0 becomes 1, since a tween plays at least
// once.
TweenPtr Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return Self();
}

TweenPtr Tween::SetRelative(bool relative) {
  if (captured_)
    Log::Warning("tween: SetRelative after the tween started has no effect");
  else
    relative_ = relative;
  return Self();
}

TweenPtr Tween::From(bool relative) {
  if (!active_) return Self();
  // A tween that is captured but has from_ set still counts as not started, so From may be called
  // on it again. Adopt makes the same exception.
  if (playedOnce_ || BodyElapsed() > 0 || (captured_ && !from_)) {
    Log::Warning("tween: From must be set before the tween starts");
    return Self();
  }
  if (IsTargetGone()) {
    MarkKilled(false);
    return Self();
  }
  DoFrom(relative);
  return Self();
}

TweenPtr Tween::SetUpdate(bool ignoreTimeScale) {
  ignoreTimeScale_ = ignoreTimeScale;
  return Self();
}

TweenPtr Tween::SetTimeScale(float scale) {
  timeScale_ = std::max(0.0f, scale);
  return Self();
}

// Keeps the address for lookups by target and the Life() token for noticing that the object is
// gone. The cast goes through Object, as in Tweens::Kill(const Object*), so both sides compare the
// same address even if the caller's class has several bases.
TweenPtr Tween::SetTarget(const Object* target) {
  target_ = static_cast<const void*>(target);
  if (target)
    targetLife_ = target->Life();
  else
    targetLife_.reset();
  return Self();
}

// A plain address has no life token, so the token of an earlier Object target must be dropped with
// it.
TweenPtr Tween::SetTarget(const void* target) {
  target_ = target;
  targetLife_.reset();
  return Self();
}

// Without this overload a bare nullptr would be ambiguous between the two pointer versions.
TweenPtr Tween::SetTarget(std::nullptr_t) { return SetTarget(static_cast<const void*>(nullptr)); }

// The flag is needed because every int, 0 included, is a usable id.
TweenPtr Tween::SetId(int id) {
  hasIntId_ = true;
  intId_ = id;
  return Self();
}

TweenPtr Tween::SetId(std::string id) {
  stringId_ = std::move(id);
  return Self();
}

TweenPtr Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return Self();
}

TweenPtr Tween::OnStart(Callback fn) { onStart_ = std::move(fn); return Self(); }
TweenPtr Tween::OnPlay(Callback fn) { onPlay_ = std::move(fn); return Self(); }
TweenPtr Tween::OnPause(Callback fn) { onPause_ = std::move(fn); return Self(); }
TweenPtr Tween::OnUpdate(Callback fn) { onUpdate_ = std::move(fn); return Self(); }
TweenPtr Tween::OnStepComplete(Callback fn) { onStepComplete_ = std::move(fn); return Self(); }
TweenPtr Tween::OnComplete(Callback fn) { onComplete_ = std::move(fn); return Self(); }
TweenPtr Tween::OnKill(Callback fn) { onKill_ = std::move(fn); return Self(); }

// Runs a copy, since the callback may replace the very member it was called from and so destroy
// the function while it is running. The result tells the caller whether user code ran and an
// IsAlive check is due.
bool Tween::Fire(const Callback& fn) {
  if (!fn) return false;
  Callback copy = fn;
  copy();
  return true;
}

// Guards the public controls. A killed tween refuses silently; a nested one warns, because its
// position belongs to the sequence and a separate change would put the two out of step.
bool Tween::IsControllable(const char* what) const {
  if (!active_) return false;
  if (nested_) {
    Log::Warning(std::string("tween: ") + what + " ignored on a tween inside a sequence");
    return false;
  }
  return true;
}

void Tween::Play() {
  if (!IsControllable("Play") || playing_ || complete_) return;
  playing_ = true;
  // Before the first start nothing fires here: Begin calls onPlay_ right after onStart_, and
  // firing now would report it twice.
  if (playedOnce_) Fire(onPlay_);
}

void Tween::Pause() {
  if (!IsControllable("Pause") || !playing_) return;
  playing_ = false;
  Fire(onPause_);
}

void Tween::TogglePause() {
  if (playing_)
    Pause();
  else
    Play();
}

// Goes back to the start and plays. captured_ stays set, so the start values are not read again,
// while clearing playedOnce_ lets OnStart and OnPlay fire once more.
void Tween::Restart(bool includeDelay) {
  if (!IsControllable("Restart")) return;
  if (IsTargetGone()) {
    MarkKilled(false);
    return;
  }
  // Makes a Walk that is still on the stack, when Restart is called from a callback, stop at its
  // next IsAlive check instead of moving the rewound tween on.
  BumpVersion();
  if (captured_) RewindBody();
  loop_ = 0;
  local_ = 0;
  complete_ = false;
  // Skipping the delay means marking it as already spent, so Tick goes straight to the body.
  delayElapsed_ = includeDelay ? 0 : delay_;
  playedOnce_ = false;
  inclusiveStart_ = true;
  playing_ = true;
}

void Tween::Rewind(bool includeDelay) {
  if (!IsControllable("Rewind")) return;
  // Read before Restart, which sets playing_ and clears complete_; OnPause then fires only for a
  // tween that was really running.
  bool wasPlaying = playing_ && !complete_;
  Restart(includeDelay);
  // Restart kills the tween if its target is gone, and then there is nothing left to pause.
  if (!active_) return;
  playing_ = false;
  if (wasPlaying) Fire(onPause_);
}

// Endless tweens are left alone, as they have no end to jump to.
void Tween::Complete() {
  if (!IsControllable("Complete") || loops_ < 0) return;
  if (!CompleteNow()) return;
  if (active_ && complete_ && autoKill_) Kill();
}

// Jumps to the end without OnStart, OnPlay, OnUpdate or OnStepComplete; of this tween's own
// callbacks OnComplete alone fires. Returns false if the target is gone or a callback killed or
// restarted the tween, so the caller must not go on with it.
bool Tween::CompleteNow() {
  if (complete_) return true;
  if (IsTargetGone()) {
    MarkKilled(false);
    return false;
  }
  BumpVersion();
  const uint64_t ver = version_;
  delayElapsed_ = delay_;
  if (!Begin(false) || !Walk(TotalBody(), false)) return false;
  Fire(onComplete_);
  return IsAlive(ver);
}

void Tween::Kill(bool complete) {
  if (!IsControllable("Kill")) return;
  // With complete set, the tween finishes first. If that fails, or a callback restarts the tween
  // on the way, the kill stops here.
  if (complete && loops_ >= 0 && !complete_ && !CompleteNow()) return;
  if (!active_) return;
  MarkKilled(true);
}

// Clearing active_ before the callback makes a second Kill from inside OnKill do nothing. Callers
// pass false when the target is gone, so user code is not run on its behalf.
void Tween::MarkKilled(bool callbacks) {
  if (!active_) return;
  active_ = false;
  BumpVersion();
  if (callbacks) Fire(onKill_);
}

// Seconds count from the end of the delay and run across loops: with a duration of 2, Goto(5)
// lands 1 second into the third loop if there is one. Times past the end are clamped in Walk.
void Tween::Goto(float seconds, bool andPlay) {
  if (!IsControllable("Goto")) return;
  if (IsTargetGone()) {
    MarkKilled(false);
    return;
  }
  BumpVersion();
  const uint64_t ver = version_;
  delayElapsed_ = delay_;
  bool wasComplete = complete_;
  if (!Begin(false) || !Walk(std::max(0.0, static_cast<double>(seconds)), false)) return;
  playing_ = andPlay;
  // A jump from the end to the end does not report completion twice.
  if (complete_ && !wasComplete) {
    Fire(onComplete_);
    if (IsAlive(ver) && complete_ && autoKill_) Kill();
  }
}

bool Tween::IsPlaying() const {
  if (!active_ || complete_) return false;
  // The state of a nested tween is that of its sequence, asked upwards to the outermost one.
  if (parent_) return parent_->IsPlaying();
  return playing_;
}

float Tween::Elapsed(bool includeLoops) const {
  return static_cast<float>(includeLoops ? BodyElapsed() : local_);
}

float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return static_cast<float>(duration_);
  return static_cast<float>(TotalBody());
}

float Tween::ElapsedPercentage(bool includeLoops) const {
  double total = includeLoops ? TotalBody() : duration_;
  if (std::isinf(total)) return 0.0f;
  // A zero-length tween has no fraction to compute: it is at 1 once captured or complete, and at 0
  // before.
  if (total <= 0) return complete_ || captured_ ? 1.0f : 0.0f;
  double done = includeLoops ? BodyElapsed() : local_;
  return static_cast<float>(std::clamp(done / total, 0.0, 1.0));
}

// On completion loop_ stays at the last index: after 3 loops it is 2, so loops_ gives the true
// count.
int Tween::CompletedLoops() const { return complete_ ? loops_ : loop_; }

double Tween::TotalBody() const { return loops_ < 0 ? kInf : duration_ * loops_; }

// The room a tween takes on a sequence's timeline, delay included: delay 0.5, duration 1 and 3
// loops take 3.5 seconds.
double Tween::Span() const { return delay_ + duration_ * std::max(1, loops_); }

// Odd Yoyo loops flip the time before easing, so the way back retraces the way out: with duration
// 1, local 0.25 in loop 1 is eased as 0.75. A zero duration counts as the end.
float Tween::EasedAt(int loop, double local) const {
  double t = duration_ > 0 ? local / duration_ : 1.0;
  if (loopType_ == LoopType::Yoyo && (loop & 1)) t = 1.0 - t;
  float t01 = static_cast<float>(std::clamp(t, 0.0, 1.0));
  if (ease_ == Ease::InternalCurve && curve_) return curve_->Evaluate(t01);
  return customShape_ ? EaseValue(ease_, t01, overshoot_, period_) : EaseValue(ease_, t01);
}

// Turns a time across loops into a loop index and a time within that loop.
void Tween::Split(double body, int& loop, double& local) const {
  // The very end belongs to the last loop, not to the start of one that does not exist: duration 2
  // with 3 loops maps 6 to loop 2, local 2, where the division below would give loop 3, local 0.
  if (loops_ > 0 && body >= TotalBody() - kEps) {
    loop = loops_ - 1;
    local = duration_;
    return;
  }
  if (duration_ <= 0) {
    loop = 0;
    local = 0;
    return;
  }
  // The slack lets a time just short of a boundary count as the next loop: with duration 2, body
  // 1.9999995 gives loop 1, and the clamp lifts the slightly negative local to 0.
  double q = std::floor((body + kEps) / duration_);
  loop = static_cast<int>(q);
  local = std::clamp(body - q * duration_, 0.0, duration_);
}

// Readies the tween for Walk: captures once, then, if fire is set, reports OnStart and OnPlay once
// per start. Silent jumps leave playedOnce_ alone, so a later Tick still reports the start. False
// means a callback or the capture ended this run.
bool Tween::Begin(bool fire) {
  const uint64_t ver = version_;
  if (!captured_) {
    // Endless loops of nothing would never end a frame.
    if (duration_ <= 0 && loops_ < 0) loops_ = 1;
    captured_ = true;
    // Lets sequence callbacks placed exactly at time 0 fire in the first span.
    inclusiveStart_ = true;
    Capture();
    if (!IsAlive(ver)) return false;
  }
  if (fire && !playedOnce_) {
    playedOnce_ = true;
    Fire(onStart_);
    if (!IsAlive(ver)) return false;
    Fire(onPlay_);
    if (!IsAlive(ver)) return false;
  }
  return true;
}

// Moves from the current position to target, finishing each loop crossed on the way. With duration
// 1, going from loop 0 at 0.8 to a target of 2.3 applies 0.8 to 1, 0 to 1 and 0 to 0.3, with two
// OnStepComplete calls and a single OnUpdate. Returns false once the tween was killed or
// restarted, and the caller must then leave it untouched.
bool Tween::Walk(double target, bool fire) {
  const uint64_t ver = version_;
  target = std::clamp(target, 0.0, TotalBody());
  int toLoop;
  double toLocal;
  Split(target, toLoop, toLocal);
  // Standing still counts as forward, so a zero-length tween can complete on a step of 0.
  const bool forward = toLoop > loop_ || (toLoop == loop_ && toLocal >= local_);
  if (forward) {
    while (loop_ < toLoop) {
      double from = local_;
      // The position is moved before the span is applied, so callbacks that ask for Elapsed() see
      // where the tween is going.
      local_ = duration_;
      if (!ApplySpan(loop_, from, duration_, fire) || !IsAlive(ver)) return false;
      // The index advances before OnStepComplete, so CompletedLoops() already includes the loop
      // just finished.
      ++loop_;
      local_ = 0;
      if (fire && Fire(onStepComplete_) && !IsAlive(ver)) return false;
      if (!BeginLoop(loop_, true) || !IsAlive(ver)) return false;
    }
  } else {
    // Going backwards takes back completion, and the loops crossed fire no OnStepComplete.
    complete_ = false;
    while (loop_ > toLoop) {
      double from = local_;
      local_ = 0;
      if (!ApplySpan(loop_, from, 0, fire) || !IsAlive(ver)) return false;
      --loop_;
      local_ = duration_;
      if (!BeginLoop(loop_, false) || !IsAlive(ver)) return false;
    }
  }
  double from = local_;
  local_ = toLocal;
  if (!ApplySpan(loop_, from, toLocal, fire) || !IsAlive(ver)) return false;
  if (fire && Fire(onUpdate_) && !IsAlive(ver)) return false;
  // Completion is reached going forward only, and the complete_ test keeps it from being reported
  // again. The flag is set before the callbacks so that a Restart inside them can clear it.
  if (forward && !complete_ && loops_ > 0 && loop_ == loops_ - 1 && local_ >= duration_ - kEps) {
    complete_ = true;
    local_ = duration_;
    if (fire) {
      if (Fire(onStepComplete_) && !IsAlive(ver)) return false;
      if (Fire(onComplete_) && !IsAlive(ver)) return false;
    }
  }
  return true;
}

// One frame of a top-level tween. The delay runs under the tween's own time scale too.
void Tween::Tick(float dt) {
  if (!active_ || !playing_ || complete_) return;
  if (IsTargetGone()) {
    MarkKilled(false);
    return;
  }
  const uint64_t ver = version_;
  double step = std::max(0.0, static_cast<double>(dt) * timeScale_);
  if (delayElapsed_ < delay_) {
    delayElapsed_ += step;
    if (delayElapsed_ < delay_ - kEps) return;
    // Time beyond the delay flows into the body, so no part of the frame is lost: with delay 0.5,
    // 0.45 elapsed and a step of 0.1, the body starts with 0.05.
    step = std::max(0.0, delayElapsed_ - delay_);
    delayElapsed_ = delay_;
  }
  if (!Begin(true) || !Walk(BodyElapsed() + step, true)) return;
  // A callback may have restarted the tween; the version check keeps that new run from being
  // killed.
  if (IsAlive(ver) && complete_ && autoKill_) Kill();
}

// Sets a nested tween to a time counted from its item's start, delay included. Its own playing_
// and time scale play no part here.
bool Tween::DriveNested(double local, bool fire) {
  if (!active_) return true;  // gone with a freed target: the rest of the sequence plays on
  double body = local - delay_;
  if (body < 0) {
    if (!captured_) return true;  // still waiting out its delay
    // Already started and now back inside the delay: hold it at its start values.
    body = 0;
  }
  delayElapsed_ = std::min(local, static_cast<double>(delay_));
  return Begin(fire) && Walk(body, fire);
}

// Like Restart for a nested tween, but the delay starts over and playing_ is left alone. Clearing
// playedOnce_ makes OnStart fire in the next run.
void Tween::RewindNested() {
  if (captured_) RewindBody();
  loop_ = 0;
  local_ = 0;
  complete_ = false;
  delayElapsed_ = 0;
  playedOnce_ = false;
  inclusiveStart_ = true;
}

// ================================================================================== Sequence

SequencePtr Sequence::Create() { return SequencePtr(new Sequence()); }

// nested_ stays set, so these handles go on refusing Play, Pause and Kill.
Sequence::~Sequence() {
  // Handles to the nested tweens may outlive the sequence.
  for (auto& it : items_)
    if (it.tween) it.tween->parent_ = nullptr;
}

// Items are sorted at capture, and a parent records the span at the moment of adding, so later
// additions would break the order or outgrow the slot.
bool Sequence::CanAdd(const char* what) const {
  if (!active_ || captured_ || nested_) {
    Log::Warning(std::string("sequence: ") + what +
                 " ignored: the sequence has started, is killed or sits in another sequence");
    return false;
  }
  return true;
}

bool Sequence::Adopt(const TweenPtr& tween) {
  if (!tween) {
    Log::Warning("sequence: cannot add a null tween");
    return false;
  }
  // Looks at this sequence and its ancestors, because a cycle would send the recursive kill and
  // version bump round without end.
  for (const Tween* p = this; p; p = p->parent_) {
    if (p == tween.get()) {
      Log::Warning("sequence: cannot add a sequence to itself");
      return false;
    }
  }
  if (!tween->active_ || tween->nested_ || tween->playedOnce_ || tween->delayElapsed_ > 0 ||
      tween->BodyElapsed() > 0 || (tween->captured_ && !tween->from_)) {
    Log::Warning("sequence: only new tweens that have not started can be added");
    return false;
  }
  if (tween->loops_ < 0) {
    Log::Warning("sequence: a tween with endless loops plays its loop once inside a sequence");
    // A finite count gives the nested tween an end to reach and complete at.
    tween->loops_ = 1;
  }
  // From here the manager skips the tween and drops its handle at the next Prune; the sequence's
  // item keeps it alive.
  tween->nested_ = true;
  tween->parent_ = this;
  return true;
}

// Starts at the current end, and lastStart_ remembers where, for a following Join. Appending 1 s
// and 2 s, then joining 3 s, starts both later tweens at 1 and makes the total 4.
SequencePtr Sequence::Append(const TweenPtr& tween) {
  if (CanAdd("Append") && Adopt(tween)) {
    lastStart_ = duration_;
    items_.push_back({duration_, tween->Span(), tween, {}});
    duration_ += tween->Span();
  }
  return SelfSeq();
}

SequencePtr Sequence::Join(const TweenPtr& tween) {
  if (CanAdd("Join") && Adopt(tween)) {
    items_.push_back({lastStart_, tween->Span(), tween, {}});
    duration_ = std::max(duration_, lastStart_ + tween->Span());
  }
  return SelfSeq();
}

// Leaves lastStart_ alone, so a later Join still lines up with the last appended or prepended
// item. The sequence grows only if the tween ends beyond it.
SequencePtr Sequence::Insert(float atTime, const TweenPtr& tween) {
  if (CanAdd("Insert") && Adopt(tween)) {
    double at = std::max(0.0f, atTime);
    items_.push_back({at, tween->Span(), tween, {}});
    duration_ = std::max(duration_, at + tween->Span());
  }
  return SelfSeq();
}

// Shifts the existing items by the new span; a following Join then starts at 0 beside this tween.
SequencePtr Sequence::Prepend(const TweenPtr& tween) {
  if (CanAdd("Prepend") && Adopt(tween)) {
    double span = tween->Span();
    for (auto& it : items_) it.time += span;
    items_.insert(items_.begin(), Item{0, span, tween, {}});
    duration_ += span;
    lastStart_ = 0;
  }
  return SelfSeq();
}

// A gap needs no item, just a longer duration. A Join after it starts together with the gap, not
// behind it.
SequencePtr Sequence::AppendInterval(float seconds) {
  if (CanAdd("AppendInterval")) {
    lastStart_ = duration_;
    duration_ += std::max(0.0f, seconds);
  }
  return SelfSeq();
}

SequencePtr Sequence::PrependInterval(float seconds) {
  if (CanAdd("PrependInterval")) {
    double s = std::max(0.0f, seconds);
    for (auto& it : items_) it.time += s;
    duration_ += s;
    lastStart_ = 0;
  }
  return SelfSeq();
}

// A callback has no span, so the sequence does not grow and the next append starts at the same
// time.
SequencePtr Sequence::AppendCallback(Callback fn) {
  if (CanAdd("AppendCallback")) {
    lastStart_ = duration_;
    items_.push_back({duration_, 0, nullptr, std::move(fn)});
  }
  return SelfSeq();
}

SequencePtr Sequence::InsertCallback(float atTime, Callback fn) {
  if (CanAdd("InsertCallback")) {
    double at = std::max(0.0f, atTime);
    items_.push_back({at, 0, nullptr, std::move(fn)});
    // Stretches the sequence if needed, since a callback beyond the end would not be reached.
    duration_ = std::max(duration_, at);
  }
  return SelfSeq();
}

SequencePtr Sequence::PrependCallback(Callback fn) {
  if (CanAdd("PrependCallback")) items_.insert(items_.begin(), Item{0, 0, nullptr, std::move(fn)});
  return SelfSeq();
}

// DriveRange visits items in list order, so they must be sorted by start. The stable sort keeps
// items with equal times in the order of the list.
void Sequence::Capture() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.time < b.time; });
}

// Maps a time within a loop to a place on the timeline. The linear case skips EasedAt, which works
// in float, and stays in double. Duration 4 with local 1 in a returning Yoyo loop gives 3.
double Sequence::Position(int loop, double local) const {
  if (duration_ <= 0) return 0;
  if (ease_ == Ease::Linear) {
    bool back = loopType_ == LoopType::Yoyo && (loop & 1);
    return back ? duration_ - local : local;
  }
  // Eases that overshoot are cut to 0..1, as there is no timeline outside it.
  return std::clamp(static_cast<double>(EasedAt(loop, local)), 0.0, 1.0) * duration_;
}

bool Sequence::ApplySpan(int loop, double fromLocal, double toLocal, bool fire) {
  return DriveRange(Position(loop, fromLocal), Position(loop, toLocal), fire);
}

// Moves the timeline from a to b. A span leaves out callbacks at its starting point unless
// inclusiveStart_ was set, so two spans that meet at 1.0 fire a callback there once. That flag is
// spent by this call.
bool Sequence::DriveRange(double a, double b, bool fire) {
  const uint64_t ver = version_;
  const bool inclusive = inclusiveStart_;
  inclusiveStart_ = false;
  // Items are never added once the sequence runs, so indexes stay valid across callbacks.
  if (b >= a) {
    for (size_t i = 0; i < items_.size(); ++i) {
      const Item& it = items_[i];
      if (it.tween) {
        // Tweens that overlap the span are driven, even if it jumps right over them: an item from
        // 1 to 2 goes straight to its end when the span is 0.5 to 3.
        if (it.time <= b && it.time + it.span >= a) {
          double local = std::clamp(b - it.time, 0.0, it.span);
          if (!it.tween->DriveNested(local, fire) || !IsAlive(ver)) return false;
        }
      } else if (fire && it.time <= b && (it.time > a || (inclusive && it.time >= a))) {
        if (Fire(it.callback) && !IsAlive(ver)) return false;
      }
    }
  } else {
    // Backwards the items are visited in reverse, so that where two tweens write the same value
    // the earlier one has the last word.
    for (size_t i = items_.size(); i-- > 0;) {
      const Item& it = items_[i];
      if (it.tween) {
        if (it.time <= a && it.time + it.span >= b) {
          double local = std::clamp(b - it.time, 0.0, it.span);
          if (!it.tween->DriveNested(local, fire) || !IsAlive(ver)) return false;
        }
      } else if (fire && it.time >= b && (it.time < a || (inclusive && it.time <= a))) {
        if (Fire(it.callback) && !IsAlive(ver)) return false;
      }
    }
  }
  return true;
}

// Prepares the nested tweens for the neighbouring loop. A Yoyo loop starts where the last one
// ended, so nothing moves, and inclusiveStart_ stays off to keep a callback at the turning point
// from firing twice.
bool Sequence::BeginLoop(int /*loop*/, bool forward) {
  if (loopType_ == LoopType::Yoyo) return true;
  const uint64_t ver = version_;
  if (forward) {
    // Everything stands at its end: move the values on (incremental), then rewind.
    if (loopType_ == LoopType::Incremental) {
      ApplyIncrement(1);
      // Counts the increments in force, so that RewindBody can take them back together.
      ++increments_;
    }
    // Silent and in reverse order, so the earliest tween writes its start last. Unlike
    // RewindNested this keeps playedOnce_, so nested OnStart does not repeat with each loop.
    for (size_t i = items_.size(); i-- > 0;)
      if (items_[i].tween && !items_[i].tween->DriveNested(0, false)) return false;
  } else {
    // Back into the previous loop's end: everything stands at its start.
    if (loopType_ == LoopType::Incremental) {
      ApplyIncrement(-1);
      --increments_;
    }
    if (!DriveRange(0, duration_, false)) return false;
  }
  // Set after DriveRange, which clears it, so that the new loop also fires callbacks lying exactly
  // at its starting edge.
  inclusiveStart_ = true;
  return IsAlive(ver);
}

void Sequence::RewindBody() {
  // Increments must be undone before the tweens are put back, or they would return to shifted
  // values.
  if (increments_ != 0) {
    ApplyIncrement(-increments_);
    increments_ = 0;
  }
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i].tween) items_[i].tween->RewindNested();
  loop_ = 0;
  local_ = 0;
  complete_ = false;
  inclusiveStart_ = true;
}

void Sequence::ApplyIncrement(int passes) {
  for (auto& it : items_)
    if (it.tween) it.tween->ApplyIncrement(passes);
}

// Nested tweens save versions of their own, so a restart or kill from a nested callback has to
// invalidate their walks as well.
void Sequence::BumpVersion() {
  Tween::BumpVersion();
  for (auto& it : items_)
    if (it.tween) it.tween->BumpVersion();
}

// Nested tweens are marked directly, because Kill refuses them, and their OnKill callbacks run
// before the sequence's own.
void Sequence::MarkKilled(bool callbacks) {
  if (!active_) return;
  active_ = false;
  BumpVersion();
  for (auto& it : items_)
    if (it.tween) it.tween->MarkKilled(callbacks);
  if (callbacks) Fire(onKill_);
}

// ============================================================================== TweenManager

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() { KillAll(); }

void TweenManager::Add(TweenPtr tween) {
  if (tween) added_.push_back(std::move(tween));
}

// Ticks the top-level tweens. A call from inside a callback returns at once, as it would tick
// tweens twice in a frame. Tweens created during the walk get their first tick in the next Update.
void TweenManager::Update(float scaledDt, float unscaledDt) {
  if (updating_) return;
  for (auto& t : added_) tweens_.push_back(std::move(t));
  added_.clear();
  updating_ = true;
  // Clears the flag even if a callback throws; otherwise later updates would return at once.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{updating_};
  // New tweens go to added_, so the list does not grow while it is walked.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenPtr t = tweens_[i];  // keeps it alive if a callback drops every other handle
    if (!t->active_ || t->nested_) continue;
    t->Tick(t->ignoreTimeScale_ ? unscaledDt : scaledDt);
  }
  updating_ = false;
  Prune();
}

// Must not run during Update, whose index walk would skip tweens if entries were erased.
void TweenManager::Prune() {
  auto gone = [](const TweenPtr& t) { return !t->active_ || t->nested_; };
  std::erase_if(tweens_, gone);
  std::erase_if(added_, gone);
}

// Live top-level tweens; those whose target was freed only wait to be dropped (and a new object
// may have come to the same address), so they never match.
template <class Pred>
std::vector<TweenPtr> TweenManager::Collect(Pred pred) const {
  std::vector<TweenPtr> out;
  for (const auto* list : {&tweens_, &added_})
    for (const auto& t : *list)
      if (t->active_ && !t->nested_ && !t->IsTargetGone() && pred(*t)) out.push_back(t);
  return out;
}

// Tweens with a freed target go first, without callbacks and outside the returned count. The rest
// are killed from a snapshot, because their callbacks may add or kill tweens.
int TweenManager::KillAll(bool complete) {
  for (const auto* list : {&tweens_, &added_})
    for (const auto& t : *list)
      if (t->IsTargetGone()) t->MarkKilled(false);
  auto all = Collect([](const Tween&) { return true; });
  for (auto& t : all) t->Kill(complete);
  if (!updating_) Prune();
  return static_cast<int>(all.size());
}

int TweenManager::Kill(const void* target, bool complete) {
  // A null target would match the tweens that have no target set.
  if (!target) return 0;
  auto found = Collect([target](const Tween& t) { return t.target_ == target; });
  for (auto& t : found) t->Kill(complete);
  if (!updating_) Prune();
  return static_cast<int>(found.size());
}

// Returns how many tweens matched, including endless ones, which Complete leaves running.
int TweenManager::Complete(const void* target) {
  if (!target) return 0;
  auto found = Collect([target](const Tween& t) { return t.target_ == target; });
  for (auto& t : found) t->Complete();
  if (!updating_) Prune();
  return static_cast<int>(found.size());
}

int TweenManager::Pause(const void* target) {
  if (!target) return 0;
  auto found = Collect([target](const Tween& t) { return t.target_ == target; });
  for (auto& t : found) t->Pause();
  return static_cast<int>(found.size());
}

int TweenManager::Play(const void* target) {
  if (!target) return 0;
  auto found = Collect([target](const Tween& t) { return t.target_ == target; });
  for (auto& t : found) t->Play();
  return static_cast<int>(found.size());
}

// Paused tweens do not count, while one still waiting out its delay does.
bool TweenManager::IsTweening(const void* target) const {
  if (!target) return false;
  return !Collect([target](const Tween& t) { return t.target_ == target && t.IsPlaying(); })
              .empty();
}

int TweenManager::KillById(int id, bool complete) {
  auto found = Collect([id](const Tween& t) { return t.hasIntId_ && t.intId_ == id; });
  for (auto& t : found) t->Kill(complete);
  if (!updating_) Prune();
  return static_cast<int>(found.size());
}

int TweenManager::KillById(std::string_view id, bool complete) {
  // An empty string means no id; searching for it would match tweens that were not given one.
  if (id.empty()) return 0;
  auto found = Collect([id](const Tween& t) { return t.stringId_ == id; });
  for (auto& t : found) t->Kill(complete);
  if (!updating_) Prune();
  return static_cast<int>(found.size());
}

int TweenManager::PlayingCount() const {
  return static_cast<int>(Collect([](const Tween& t) { return t.IsPlaying(); }).size());
}

// A sequence counts as one, however many tweens it holds; paused tweens are included.
int TweenManager::ActiveCount() const {
  return static_cast<int>(Collect([](const Tween&) { return true; }).size());
}

// ==================================================================================== Tweens

TweenPtr RegisterTween(TweenPtr tween) {
  Engine::Current().tweens().Add(tween);
  return tween;
}

namespace Tweens {

// T is deduced from endValue alone; type_identity keeps the functions out of deduction, so plain
// lambdas can be passed.
template <class T>
TweenPtr To(std::type_identity_t<std::function<T()>> getter,
            std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
  static_assert(kTweenable<T>, "tweens animate float, int, Vec2, Vec3 or Color");
  // Ints animate as float and are rounded on writing, halves away from zero: 2.5 gives 3, where
  // truncation would give 2 and reach the end value late.
  if constexpr (std::is_same_v<T, int>) {
    std::function<float()> g = [getter = std::move(getter)] {
      return getter ? static_cast<float>(getter()) : 0.0f;
    };
    std::function<void(float)> s = [setter = std::move(setter)](float v) {
      if (setter) setter(static_cast<int>(std::lround(v)));
    };
    return RegisterTween(
        MakeValueTween<float>(std::move(g), std::move(s), static_cast<float>(endValue), duration));
  } else {
    return RegisterTween(
        MakeValueTween<T>(std::move(getter), std::move(setter), endValue, duration));
  }
}

// The template body lives in this source file, so callers elsewhere can link only against these
// instantiations.
template TweenPtr To<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenPtr To<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenPtr To<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template TweenPtr To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template TweenPtr To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

TweenPtr Counter(int from, int to, float duration, std::function<void(int)> onValue) {
  auto t = MakeValueTween<float>(
      [from] { return static_cast<float>(from); },
      [onValue = std::move(onValue), last = std::optional<int>()](float v) mutable {
        int n = static_cast<int>(std::lround(v));
        // Reports changes only: 1.2 followed by 1.4 calls onValue(1) once. last starts empty, so
        // the first value is reported even when it is 0.
        if (last == n) return;
        last = n;
        if (onValue) onValue(n);
      },
      static_cast<float>(to), duration);
  t->SetFixedStart(static_cast<float>(from));
  return RegisterTween(t);
}

TweenPtr Value(float from, float to, float duration, std::function<void(float)> onValue) {
  auto t = MakeValueTween<float>([from] { return from; },
                                 [onValue = std::move(onValue)](float v) {
                                   if (onValue) onValue(v);
                                 },
                                 to, duration);
  t->SetFixedStart(from);
  return RegisterTween(t);
}

// An empty tween whose duration is the wait. With 0 seconds fn runs in the next Update, not inside
// this call; Complete() runs it early, and a plain Kill drops it.
TweenPtr DelayedCall(float seconds, Tween::Callback fn, bool ignoreTimeScale) {
  auto t = MakeValueTween<float>([] { return 0.0f; }, [](float) {}, 0.0f, seconds);
  t->SetEase(Ease::Linear)->SetUpdate(ignoreTimeScale)->OnComplete(std::move(fn));
  return RegisterTween(t);
}

SequencePtr Sequence() {
  // The qualification is needed because this function hides the class name inside the namespace.
  auto s = hr::Sequence::Create();
  RegisterTween(s);
  return s;
}

namespace {
TweenManager& Manager() { return Engine::Current().tweens(); }
}  // namespace

int Kill(const Object* target, bool complete) {
  return Manager().Kill(static_cast<const void*>(target), complete);
}
int Kill(const void* target, bool complete) { return Manager().Kill(target, complete); }
int Complete(const Object* target) { return Manager().Complete(static_cast<const void*>(target)); }
int Complete(const void* target) { return Manager().Complete(target); }
int Pause(const Object* target) { return Manager().Pause(static_cast<const void*>(target)); }
int Pause(const void* target) { return Manager().Pause(target); }
int Play(const Object* target) { return Manager().Play(static_cast<const void*>(target)); }
int Play(const void* target) { return Manager().Play(target); }
bool IsTweening(const Object* target) {
  return Manager().IsTweening(static_cast<const void*>(target));
}
bool IsTweening(const void* target) { return Manager().IsTweening(target); }
int KillById(int id, bool complete) { return Manager().KillById(id, complete); }
int KillById(std::string_view id, bool complete) { return Manager().KillById(id, complete); }
int KillAll(bool complete) { return Manager().KillAll(complete); }
int PlayingCount() { return Manager().PlayingCount(); }

}  // namespace Tweens

}  // namespace hr
