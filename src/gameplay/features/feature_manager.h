// Level features: rules that change scoring, punishment, time or spawning for a while.
//
// The level controller owns one FeatureManager. It keeps at most one feature object per
// FeatureType; every start prepares a fresh object (a running one of the same type is closed
// first), so a second slow motion restarts slow motion with the new settings.
//
// Timed features (TimerFeature) run for a duration of real time and close themselves: slow
// motion, score multiplier, rescue and carnival; the power-ups start them. Tracking features run
// for the whole level: the combo, the fail streak and zero-fail; the level start starts the
// combo and the fail streak.
//
//   FeatureManager& f = level->GetFeatureManager();
//   f.StartUpTimeSpeed(0.3f, 5, {this, &SlowProp::OnTimer});  // 5 s of slow motion
//   float extra = f.CalcFeatureScoreMultiple();                 // points × (extra + 1)
//
// PauseAll pauses the running features; RestoreAll resumes exactly those, each from where it
// stopped (no feature starts over, counts nothing and changes no subscription on the way).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/settings/curve_range.h"
#include "core/settings/game_setting.h"
#include "core/settings/level_setting.h"
#include "engine/callback.h"
#include "engine/object.h"

namespace hayride {

class AbstractItem;
class GameLogicController;
class SpawnPoint;
class TimerObj;

// --- base classes ------------------------------------------------------------------------------

class AbsFeatureObject {
 public:
  virtual ~AbsFeatureObject() = default;
  AbsFeatureObject(const AbsFeatureObject&) = delete;
  AbsFeatureObject& operator=(const AbsFeatureObject&) = delete;

  virtual void Startup() { enable = true; }
  virtual void Closedown() { enable = false; }
  virtual void Restart() {
    Closedown();
    Startup();
  }
  virtual void Pause() { enable = false; }
  // Undoes Pause: enabled again, the timers go on from where they were paused.
  virtual void Resume() { enable = true; }

  // Seconds this feature still runs, or a negative value for one that lasts the whole level.
  virtual float Remaining() const { return -1; }

  bool enable = false;

 protected:
  explicit AbsFeatureObject(GameLogicController* level) : level_(level) {}
  GameLogicController* level_;
};

class TimerFeature : public AbsFeatureObject {
 public:
  ~TimerFeature() override;

  void Startup() override;
  void Closedown() override;
  void Restart() override;
  void Pause() override;
  void Resume() override;
  float Remaining() const override;
  // What the feature does when it begins.
  virtual void Behavior() = 0;

  float duration = 0;
  hr::Ref<TimerObj> Timer;
  hr::Delegate<TimerObj*> timerHandler;

 protected:
  using AbsFeatureObject::AbsFeatureObject;
  // Every report of the timer: first to timerHandler, then an ended timer closes the feature.
  void OnTimer(TimerObj* timer);
};

// --- timed features ----------------------------------------------------------------------------

class TimeScaleFeature : public TimerFeature {
 public:
  explicit TimeScaleFeature(GameLogicController* level) : TimerFeature(level) {}
  void Behavior() override;
  // Also sets the time scale back to the game's normal speed.
  void Closedown() override;

  float speed = 1;
};

class MultiScoreFeature : public TimerFeature {
 public:
  explicit MultiScoreFeature(GameLogicController* level) : TimerFeature(level) {}
  void Behavior() override {}

  float multipler = 0;  // extra score multiple while it runs
};

// Takes over the level's enemy spawn point for its duration (its own list, interval and
// probability; enemies launched meanwhile are worth PointMulti times more) and gives it back.
class ResuceFeature : public TimerFeature {
 public:
  explicit ResuceFeature(GameLogicController* level) : TimerFeature(level) {}
  ~ResuceFeature() override;
  void Behavior() override;
  void Closedown() override;

  std::vector<ItemData> items;
  float interval = 1;
  float probability = 1;
  float PointMulti = 1;
  ItemSpawnSetting setting;  // stored, not read
  CurveRange intervalCurve;  // stored, not read
  float originInterval = 1;
  float originProbability = 1;
  std::vector<ItemData> originItems;

 private:
  void OnSpawn(AbstractItem* item);
  // The spawn point this feature took over and has not given back yet.
  hr::Ref<SpawnPoint> takenOver_;
};

class CarnivalFeature : public TimerFeature {
 public:
  explicit CarnivalFeature(GameLogicController* level) : TimerFeature(level) {}
  void Behavior() override {}

  std::vector<ItemData> items;
  float interval = 1;
  float probability = 1;
  ItemSpawnSetting setting;  // stored, not read
  CurveRange intervalCurve;  // stored, not read
};

// --- tracking features -------------------------------------------------------------------------

using ContinueScoreDelegate = hr::Delegate<int, TimerObj*>;
using ZeroFailDelegate = hr::Delegate<bool, TimerObj*>;

// The combo: scoring hits that follow each other within continueDuration seconds (game time).
// ContinueScoreEvent is raised for every hit from the second one on, and once more when the
// combo ends (the timer then reports ended or stop).
class ContinueScoreFeature : public AbsFeatureObject {
 public:
  explicit ContinueScoreFeature(GameLogicController* level) : AbsFeatureObject(level) {}
  ~ContinueScoreFeature() override;

  ContinueScoreFeature* SetUp(float continueDuration);
  void Startup() override;
  void Closedown() override;
  void Restart() override;
  void Pause() override;
  void Resume() override;

  void OnChange_GameScore(int64_t curScore, int64_t addend);
  void OnChange_Hp(int curHp, int change, bool isBomb);
  void RefreshTimer();
  const std::map<int, int>& GetComboCounter() const { return ComboCounter; }
  // The boss phase: the hold time becomes 999 s, so the combo runs until hit points change.
  void StartBossCombo();
  // One hit on the boss: counts in the combo and in BossComboCounter.
  void DoBossCombo();
  void AddContinueScoreEvent(ContinueScoreDelegate h) { ContinueScoreEvent.Add(std::move(h)); }
  void RemoveContinueScoreEvent(const ContinueScoreDelegate& h) { ContinueScoreEvent.Remove(h); }

  int continueCount() const { return continueCount_; }
  void SetcontinueCount(int v) { continueCount_ = v; }
  int ComboCounter_2() const { return comboCounter2_; }
  void SetComboCounter_2(int v) { comboCounter2_ = v; }
  int BossComboCounter() const { return bossComboCounter_; }
  void SetBossComboCounter(int v) { bossComboCounter_ = v; }

  float continueDuration = 1;
  hr::Ref<TimerObj> continueTimer;
  hr::CallbackList<int, TimerObj*> ContinueScoreEvent;
  // For every combo length above 1 that ended this level, how many combos of that length ended.
  std::map<int, int> ComboCounter;
  bool BossCombo = false;

 private:
  void OnComboTimer(TimerObj* timer);
  void Subscribe(bool on);
  int continueCount_ = 0;
  int comboCounter2_ = 0;
  int bossComboCounter_ = 0;
  bool subscribed_ = false;
};

// The fail streak: failures in a row without a scoring hit make each further one cost more.
class ContinueFailFeature : public AbsFeatureObject {
 public:
  explicit ContinueFailFeature(GameLogicController* level) : AbsFeatureObject(level) {}
  ~ContinueFailFeature() override;

  ContinueFailFeature* SetUp(float baseMulit, float triggerCount);
  void Startup() override;
  void Closedown() override;

  void OnChange_HP(int curHp, int change, bool isBomb);
  void OnChange_GameScore(int64_t curScore, int64_t addend);
  // 0 below triggerCount failures in a row, then baseMulit ^ (failCount − triggerCount).
  float CalcFailMulit() const;

  float baseMulit = 0;
  float triggerCount = 0;
  int failCount = 0;

 private:
  void Subscribe(bool on);
  bool subscribed_ = false;
};

// Zero-fail: after continueDuration seconds (game time) without a hit-point change, scoring
// hits are worth GameSetting.zeroFailSetting.mulitple more until the next change.
class ZeroFailFeature : public AbsFeatureObject {
 public:
  explicit ZeroFailFeature(GameLogicController* level) : AbsFeatureObject(level) {}
  ~ZeroFailFeature() override;

  ZeroFailFeature* SetUp(float continueDuration);
  void Startup() override;
  void Closedown() override;
  void Restart() override;
  void Pause() override;
  void Resume() override;

  void OnChange_HP(int curHp, int change, bool isBomb);
  void StartZeroFailTimer();
  void AddZeroFailEvent(ZeroFailDelegate h) { ZeroFailEvent.Add(std::move(h)); }
  void RemoveZeroFailEvent(const ZeroFailDelegate& h) { ZeroFailEvent.Remove(h); }

  bool zeroFail() const { return zeroFail_; }
  void SetzeroFail(bool v) { zeroFail_ = v; }

  float continueDuration = 1;
  hr::Ref<TimerObj> continueTimer;
  hr::CallbackList<bool, TimerObj*> ZeroFailEvent;

 private:
  void OnZeroFailTimer(TimerObj* timer);
  void StopTimer();
  bool zeroFail_ = false;
  bool subscribed_ = false;
};

// --- the manager -------------------------------------------------------------------------------

class FeatureManager {
 public:
  enum class FeatureType { TimeScale = 0, Carnival = 1, Resuce = 2, ContinueScore = 3, ZeroFail = 4, ContinueFail = 5, MultiScore = 6 };

  // `level` is the controller whose notifications, time scale and enemy spawn point the
  // features use; it outlives the manager.
  explicit FeatureManager(GameLogicController* level);
  ~FeatureManager();
  FeatureManager(const FeatureManager&) = delete;
  FeatureManager& operator=(const FeatureManager&) = delete;

  // Handlers passed to the timed features see every report of the feature's timer: ticks, a
  // pause, `ended` then `stop` at a natural end, only `stop` when closed early.
  void StartUpTimeSpeed(float speed, float duration, hr::Delegate<TimerObj*> handler = {});
  void StartUpMultiScore(float multiple, float duration, hr::Delegate<TimerObj*> handler = {});
  // Also starts slow motion at `timeScale` for the same duration (replacing any running one).
  void StartUpResuce(float timeScale, float pointMulti, const std::vector<ItemData>& items,
                     const ItemSpawnSetting& setting, float interval, float probability,
                     const CurveRange& intervalCurve, float duration, hr::Delegate<TimerObj*> handler = {});
  void StartUpCarnival(const std::vector<ItemData>& items, const ItemSpawnSetting& setting, float interval,
                       float probability, const CurveRange& intervalCurve, float duration,
                       hr::Delegate<TimerObj*> handler = {});
  void StartUpContinueScore(float continueDuration);
  void StartUpZeroFail(float continueDuration);
  void StartUpContinueFail(float baseMulit, float triggerCount);

  // Closes the feature of that type, if there is one (it stays in the map).
  void CloseDownFeature(FeatureType type);
  // Closes every feature in the map, running or not.
  void CloseDownAll();
  void PauseAll();
  void RestoreAll();

  // Extra score multiple: zero-fail's while it holds, plus a running score multiplier's.
  float CalcFeatureScoreMultiple() const;
  // Extra punishment multiple of the fail streak (0 without one).
  float CalcFeatureFunishMultiple() const;

  void AddContinueScoreEvent(ContinueScoreDelegate h);
  void RemoveContinueScoreEvent(const ContinueScoreDelegate& h);
  void AddZeroFailEvent(ZeroFailDelegate h);
  void RemoveZeroFailEvent(const ZeroFailDelegate& h);

  AbsFeatureObject* GetFeatureObj(FeatureType type) const;
  ContinueScoreFeature* GetComboFeature() const;

  // Closes a feature of that type still in the map and puts a new object in its place.
  AbsFeatureObject* PrepareFeature(FeatureType type);

  std::map<FeatureType, std::unique_ptr<AbsFeatureObject>> featuresDic;

 private:
  template <class T>
  T* Prepare(FeatureType type) {
    return static_cast<T*>(PrepareFeature(type));
  }
  GameLogicController* level_;
  // Features PauseAll paused; RestoreAll resumes those still in the map.
  std::vector<AbsFeatureObject*> paused_;
  // Replaced objects are kept until the level closes: a replacement may come from inside one of
  // the replaced feature's own callbacks.
  std::vector<std::unique_ptr<AbsFeatureObject>> retired_;
};

const char* FeatureTypeName(FeatureManager::FeatureType type);

}  // namespace hayride
