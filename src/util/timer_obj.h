// TimerObj: the one countdown timer of the game. Each timer is a component on a node of its
// own; it reports every state change, and every frame while it runs, to one callback list.
#pragma once

#include "engine/callback.h"
#include "engine/component.h"

namespace hayride {

enum class TimerStatus { prepared = 0, playing = 1, pausing = 2, stop = 3, ended = 4, destroy = 5 };

class TimerObj : public hr::Component {
 public:
  using Action = hr::Delegate<TimerObj*>;

  float duration = 0;
  hr::CallbackList<TimerObj*> action;
  bool unTimeScale = false;
  bool autoDestroy = false;
  bool loop = false;

  TimerStatus status() const { return status_; }
  void SetStatus(TimerStatus s) { status_ = s; }
  float countdown() const { return countdown_; }
  void SetCountdown(float c) { countdown_ = c; }

  // A new node "TimerObj" with a timer left in `prepared`.
  static TimerObj* CreateOne(float duration, Action action = {}, bool unTimeScale = false,
                             bool autoDestroy = false, bool loop = false);
  // CreateOne followed by Play.
  static TimerObj* PlayOne(float duration, Action action = {}, bool unTimeScale = false,
                           bool autoDestroy = false, bool loop = false);

  void SetUp(float duration, Action action, bool unTimeScale);
  TimerObj* Play();
  TimerObj* Replay();
  TimerObj* Pause();
  TimerObj* Stop(bool destroyObj = false);
  void Complete();
  float GetProgress() const;
  bool IsOver() const;
  void RegistTimerEvent(Action handler) { action.Add(std::move(handler)); }
  void RemoveTimerEvent(const Action& handler) { action.Remove(handler); }
  void Destroy();

  void Awake() override;
  void Update() override;

 private:
  void Notify() { action.Invoke(this); }
  TimerStatus status_ = TimerStatus::prepared;
  float countdown_ = 0;
};

}  // namespace hayride
