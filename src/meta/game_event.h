// Timed reward events (the radio of the main screen). Every few minutes an event starts and
// stays available for a while; when it is taken or its time runs out, the next one is scheduled
// after a random wait. Both waits run on unscaled time, so they carry on while a level slows or
// pauses the game. Nothing is stored: every launch starts the cycle afresh.
//
//   GameEventManager* events = GameMain::instance()->GetGameEventMgr();
//   events->RegistOnEventStart(hr::Delegate<const GameEvent&, TimerObj*>(this, &MainPanel::OnRadio));
//   GameEvent e; TimerObj* left = nullptr;
//   if (events->GetCurEvent(e, left)) ShowRadio(left->countdown());
//   events->CompleteEvent(e);   // the radio was tapped: the event ends, the next wait begins
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/callback.h"
#include "engine/object.h"
#include "util/timer_obj.h"

namespace hayride {

class GameMain;

enum class GameEventType { Reward = 0 };

struct GameEvent {
  int id = 0;
  std::string name;
  GameEventType type = GameEventType::Reward;
};

class GameEventManager {
 public:
  using OnGameEventStart = hr::Delegate<const GameEvent&, TimerObj*>;
  using OnGameEventOver = hr::Delegate<const GameEvent&>;

  GameEventManager();
  ~GameEventManager();
  GameEventManager(const GameEventManager&) = delete;
  GameEventManager& operator=(const GameEventManager&) = delete;

  // The wait before the next event, and the current event's remaining time. Both are one-shot
  // timers on unscaled time that remove themselves when they end or are stopped.
  hr::Ref<TimerObj> HappenTimer;
  hr::Ref<TimerObj> OverTimer;
  int min = 0;  // seconds; the wait is drawn from min to max, both included
  int max = 0;
  int lostTime = 0;  // how long an event stays available
  std::optional<GameEvent> curEvent;
  hr::CallbackList<const GameEvent&, TimerObj*> onEventStart;
  hr::CallbackList<const GameEvent&> onEventOver;

  GameEventManager& Init(int min, int max, int lostTime);

  // Scheduling on or off. Turning it on schedules at once; turning it off only keeps Next()
  // from scheduling (a wait already running still starts its event).
  bool Enable() const { return _enable; }
  void SetEnable(bool enable);

  // Schedules the next event after a random wait; does nothing while scheduling is off. A wait
  // already running restarts with the new length.
  void Next();
  // Starts an event now; it ends after lostTime seconds unless completed earlier.
  void CreatEvent();

  void RegistOnEventStart(OnGameEventStart callback) { onEventStart.Add(std::move(callback)); }
  void RemoveOnEventStart(const OnGameEventStart& callback) { onEventStart.Remove(callback); }
  void RegistOnEventOver(OnGameEventOver callback) { onEventOver.Add(std::move(callback)); }
  void RemoveOnEventOver(const OnGameEventOver& callback) { onEventOver.Remove(callback); }

  // True, with the event and its remaining-time timer, while an event runs.
  bool GetCurEvent(GameEvent& eventObj, TimerObj*& eventTimer) const;
  // Ends the running event at once (its end listeners run and the next wait starts). Does
  // nothing when no event runs.
  void CompleteEvent(const GameEvent& eventObj);

 private:
  static bool Usable(const hr::Ref<TimerObj>& timer);
  void OnHappenTimer(TimerObj* timer);
  void OnOverTimer(TimerObj* timer);

  bool _enable = false;
  // Timers may outlive the manager by a frame; their callbacks check this first.
  std::shared_ptr<GameEventManager*> alive_;
};

// The start steps of the reward events. CreateRewardEvents makes the manager with minTime,
// maxTime and lostTime of the current gameplay settings' eventSetting and keeps it in
// root.eventMgr (scheduling still off), so the first screen can register its listeners.
// StartRewardEvents creates it when that has not happened yet, then turns scheduling on, which
// schedules the first event.
GameEventManager& CreateRewardEvents(GameMain& root);
void StartRewardEvents(GameMain& root);

}  // namespace hayride
