#include "meta/game_event.h"

#include <utility>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "engine/node.h"
#include "engine/random.h"

namespace hayride {

GameEventManager::GameEventManager() : alive_(std::make_shared<GameEventManager*>(this)) {}

// The timers are left to run out and remove themselves; their callbacks find the manager gone.
GameEventManager::~GameEventManager() { *alive_ = nullptr; }

GameEventManager& GameEventManager::Init(int minTime, int maxTime, int lost) {
  min = minTime;
  max = maxTime;
  lostTime = lost;
  return *this;
}

void GameEventManager::SetEnable(bool enable) {
  _enable = enable;
  if (enable) Next();
}

bool GameEventManager::Usable(const hr::Ref<TimerObj>& timer) {
  return timer.IsAlive() && timer->status() != TimerStatus::destroy;
}

void GameEventManager::Next() {
  if (!_enable) return;
  // Random::Range(int, int) leaves out its upper end; the longest wait is a possible one.
  const int wait = hr::Random::Range(min, max + 1);
  if (Usable(HappenTimer)) {
    HappenTimer->duration = static_cast<float>(wait);
    HappenTimer->Replay();
    return;
  }
  std::weak_ptr<GameEventManager*> alive = alive_;
  TimerObj::Action onChange = [alive](TimerObj* t) {
    if (auto self = alive.lock(); self && *self) (*self)->OnHappenTimer(t);
  };
  TimerObj* timer = TimerObj::PlayOne(static_cast<float>(wait), std::move(onChange), /*unTimeScale=*/true,
                                      /*autoDestroy=*/true);
  timer->node()->SetName("EventHappenTimer");
  timer->node()->MarkPersistent();
  HappenTimer = timer;
}

void GameEventManager::OnHappenTimer(TimerObj* timer) {
  if (timer != HappenTimer.Get() || timer->status() != TimerStatus::ended) return;
  CreatEvent();
}

void GameEventManager::CreatEvent() {
  // An event still running gives way to the new one without its end steps.
  if (Usable(OverTimer)) {
    TimerObj* old = OverTimer.Get();
    OverTimer.Reset();
    old->Stop(true);
  }
  curEvent = GameEvent{};
  std::weak_ptr<GameEventManager*> alive = alive_;
  TimerObj::Action onChange = [alive](TimerObj* t) {
    if (auto self = alive.lock(); self && *self) (*self)->OnOverTimer(t);
  };
  TimerObj* timer = TimerObj::PlayOne(static_cast<float>(lostTime), std::move(onChange), /*unTimeScale=*/true,
                                      /*autoDestroy=*/true);
  timer->node()->SetName("EventOverTimer");
  timer->node()->MarkPersistent();
  OverTimer = timer;
  onEventStart.Invoke(*curEvent, timer);
}

void GameEventManager::OnOverTimer(TimerObj* timer) {
  if (timer != OverTimer.Get()) return;
  if (timer->status() != TimerStatus::ended && timer->status() != TimerStatus::stop) return;
  OverTimer.Reset();  // the timer removes itself; the next event gets a new one
  const GameEvent ended = curEvent.value_or(GameEvent{});
  onEventOver.Invoke(ended);
  curEvent.reset();
  Next();
}

bool GameEventManager::GetCurEvent(GameEvent& eventObj, TimerObj*& eventTimer) const {
  if (!curEvent || !Usable(OverTimer)) return false;
  eventObj = *curEvent;
  eventTimer = OverTimer.Get();
  return true;
}

void GameEventManager::CompleteEvent(const GameEvent&) {
  if (!curEvent || !Usable(OverTimer)) {
    Debuger::LogWarning("CompleteEvent: no reward event is running");
    return;
  }
  OverTimer->Stop(true);  // runs the end steps through OnOverTimer
}

GameEventManager& CreateRewardEvents(GameMain& root) {
  const GameEventSetting& s = root.GetGameSetting().eventSetting;
  auto mgr = std::make_shared<GameEventManager>();
  mgr->Init(s.minTime, s.maxTime, s.lostTime);
  root.eventMgr = mgr;
  return *mgr;
}

void StartRewardEvents(GameMain& root) {
  GameEventManager& mgr = root.eventMgr ? *root.eventMgr : CreateRewardEvents(root);
  mgr.SetEnable(true);  // turning scheduling on schedules the first event
}

}  // namespace hayride
