/*
 * Runs a countdown as a small state machine. Play, Pause, Stop and Complete change the status,
 * while Update, once a frame, tells the listeners, takes off the elapsed time and then deals with
 * a finished timer by destroying it, starting it again or leaving it at rest. Stop and Complete
 * therefore only mark the end; the clean-up follows in Update.
 */
#include "util/timer_obj.h"

#include "core/debuger.h"
#include "engine/node.h"
#include "engine/time.h"

namespace hayride {

TimerObj* TimerObj::CreateOne(float duration, Action action, bool unTimeScale, bool autoDestroy,
                              bool loop) {
  hr::Node* node = hr::Node::Create("TimerObj");
  auto* timer = node->AddComponent<TimerObj>();
  timer->autoDestroy = autoDestroy;
  timer->duration = duration;
  if (action) timer->action.Add(std::move(action));
  timer->unTimeScale = unTimeScale;
  timer->loop = loop;
  return timer;
}

TimerObj* TimerObj::PlayOne(float duration, Action action, bool unTimeScale, bool autoDestroy,
                            bool loop) {
  return CreateOne(duration, std::move(action), unTimeScale, autoDestroy, loop)->Play();
}

void TimerObj::SetUp(float d, Action a, bool unscaled) {
  duration = d;
  if (a) action.Add(std::move(a));
  unTimeScale = unscaled;
}

void TimerObj::Awake() {
  status_ = TimerStatus::prepared;
  Notify();
}

TimerObj* TimerObj::Play() {
  // Stopped, ended and prepared timers start from the full duration, while a paused one goes on
  // with the countdown it had left. Starting or resuming sends no notice of its own; listeners
  // hear of it at the next Update.
  switch (status_) {
    case TimerStatus::stop:
    case TimerStatus::ended:
      status_ = TimerStatus::prepared;
      [[fallthrough]];
    case TimerStatus::prepared:
      status_ = TimerStatus::playing;
      countdown_ = duration;
      break;
    case TimerStatus::pausing:
      status_ = TimerStatus::playing;
      break;
    case TimerStatus::playing:
      break;
    case TimerStatus::destroy:
      Debuger::LogError("play error!timer is destroyed!");
      break;
  }
  return this;
}

TimerObj* TimerObj::Replay() {
  // Going back to `prepared` makes Play reload the full duration, even for a timer that is running
  // or paused.
  status_ = TimerStatus::prepared;
  return Play();
}

TimerObj* TimerObj::Pause() {
  if (status_ == TimerStatus::playing) {
    status_ = TimerStatus::pausing;
    Notify();
  } else if (status_ == TimerStatus::prepared || status_ == TimerStatus::ended) {
    Debuger::LogWarning("timer status is not playing");
  }
  return this;
}

TimerObj* TimerObj::Stop(bool destroyObj) {
  status_ = TimerStatus::stop;
  // The flag is only ever switched on here; Stop(false) does not cancel an earlier autoDestroy.
  if (destroyObj) autoDestroy = true;
  Notify();
  return this;
}

void TimerObj::Complete() {
  status_ = TimerStatus::ended;
  Notify();
}

float TimerObj::GetProgress() const {
  if (countdown_ > duration) return duration;
  // A timer without length is complete rather than a division by zero.
  if (duration <= 0) return 1.0f;
  // With a duration of 4 and 1 left, the progress is 0.75.
  return (duration - countdown_) / duration;
}

bool TimerObj::IsOver() const {
  return status_ == TimerStatus::stop || status_ == TimerStatus::ended ||
         status_ == TimerStatus::destroy;
}

void TimerObj::Destroy() { hr::Node::Destroy(node()); }

void TimerObj::Update() {
  if (status_ == TimerStatus::ended) return;
  if (status_ == TimerStatus::playing) {
    // Listeners are called before the time is taken off, so the first call after a fresh start
    // sees the full countdown. In the final frame they are called twice: here, then from Complete
    // with the status `ended`.
    Notify();
    countdown_ -= unTimeScale ? hr::Time::UnscaledDeltaTime() : hr::Time::DeltaTime();
    if (countdown_ <= 0 || GetProgress() >= 1) Complete();
  }
  // Checked separately from the block above, so a timer that has just run out is handled in the
  // same frame.
  if (status_ == TimerStatus::stop || status_ == TimerStatus::ended) {
    // Comes before the loop check, so a timer with both flags set goes after one round.
    if (autoDestroy) {
      status_ = TimerStatus::destroy;
      Destroy();
      return;
    }
    if (status_ == TimerStatus::ended && loop) {
      // Only an ended timer loops, not a stopped one. The new round starts at the full duration,
      // and time overrun is not carried over: at -0.1 a one-second timer restarts at 1, not 0.9.
      status_ = TimerStatus::prepared;
      Play();
    }
    return;
  }
  if (status_ == TimerStatus::destroy) Destroy();
}

}  // namespace hayride
