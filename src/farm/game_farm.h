// GameFarm: the idle economy of the highest activated city. Owned animal kinds each pay gold on
// a cycle, more the more of the kind are owned; the count also sets the kind's growth stage.
// Income timers count real (unscaled) time, so they keep paying while a level slows or pauses
// the game. While the app is away the timers are held (SetAway) and the farm earns only through
// the offline payment: the moment focus is lost is recorded and the absence is paid, within the
// farm's limits, when focus returns. The latest wall-clock second already paid for is stored
// (FarmIncomePaidUntil); offline income pays only for time beyond it, so moving the clock back
// and forth pays no span twice.
//
//   GameFarm* farm = GameMain::instance()->GetGameFarm();
//   farm->BuyAnimal(*user, farm->GetAnimal(0), 1);     // StoreReceipt::successed, timer started
//   farm->CalcIncomePerSecond();                       // gold per second of the whole farm
//   farm->SetIncomeMuli(2, 900);                       // double income for 15 minutes
//
// The animals themselves are products of the store (GoldStore::GetFarmAnimal); the counts owned
// live in the farm record (FarmData).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "economy/product.h"
#include "engine/callback.h"
#include "engine/object.h"
#include "farm/farm_setting.h"
#include "util/timer_obj.h"

namespace hayride {

class FarmData;
class GameCity;
class UserData;

class GameFarm {
 public:
  // Progress listener of a kind's income timer, called every frame the timer runs.
  using TimerHandler = std::function<void(TimerObj*)>;

  // `city` answers the unlock rule (levels reached per city); it may be null, then every kind
  // reads as locked.
  GameFarm(std::shared_ptr<FarmData> farmData, const FarmSetting& setting, const GameCity* city);
  ~GameFarm();
  GameFarm(const GameFarm&) = delete;
  GameFarm& operator=(const GameFarm&) = delete;

  std::shared_ptr<FarmData> farmData;
  FarmSetting setting;
  std::map<int, hr::Ref<TimerObj>> animalTimers;
  std::map<int, TimerHandler> timerHandler;
  hr::Ref<TimerObj> IncomeMuliTimer;
  float ExtraIncomeMuli = 0;
  hr::Ref<TimerObj> CycleMuliTimer;
  float ExtraCycleSpeedMuli = 0;

  // --- animals ------------------------------------------------------------------------------
  // The store's product; an id outside the store's list raises the store's lookup error.
  const FarmAnimal& GetAnimal(int id) const;
  // The kinds of this farm, in display order.
  std::vector<const FarmAnimal*> GetAllAnimal() const;
  // Owned count from the farm record, 0 if none.
  int GetAnimalCount(int id) const;
  bool CountLimit(const FarmAnimal& animal) const;

  AnimalStage GetAnimalStage(const FarmAnimal& animal) const;
  AnimalStage GetAnimalStage(int id) const;
  // Stage3 from stage3.num_stage on, else Stage2 from stage2.num_stage, else Stage1 from
  // stage1.num_stage, else none.
  static AnimalStage StageLogic(const FarmAnimal& animal, int count);
  // The stage record for the owned count (none and Stage1 give stage1), its stageType set to the
  // computed stage.
  const AnimalStageData& GetAnimalStageData(const FarmAnimal& animal) const;
  const AnimalStageData& GetAnimalStageData(int id) const;
  // img_Unlock while locked, else the picture of the stage for `count`.
  SpriteRef ReturnAnimalImage(const FarmAnimal& animal, int count) const;
  // Unlocked when some city from 0 up to the highest activated one lists the kind in its farm and
  // has reached the kind's UnlockLevel.
  bool AnimalIsUnlock(const FarmAnimal& animal) const;
  bool AnimalIsUnlock(int id) const;

  // --- prices and income ----------------------------------------------------------------------
  // The price of the next animal of the kind (store price of unit owned + 1).
  float GetAnimalPrice(int id) const;
  // Gold per cycle of the kind: income × growth factor × farm multiplier, truncated; a kind not
  // owned is priced as one animal. An unknown id gives 0.
  int64_t CalcAnimalIncome(const FarmAnimal& animal) const;
  int64_t CalcAnimalIncome(int id) const;
  // (incomeCurve(count ÷ countMax) × incomeMulitple + 1)^(count − 1); 1 for one animal.
  static float CalcIncomeIncrease(const FarmAnimal& animal, int count);
  // Seconds per cycle of the kind with the speed-ups in force.
  float CycleLength(const FarmAnimal& animal) const;
  // Sum over the owned kinds of this farm of (income per cycle ÷ cycle length), each truncated.
  int64_t CalcIncomePerSecond() const;
  // IncomeMulti + boost + global income bonus.
  float GetIncomeMuli() const;
  // 1 + speed boost + global speed bonus.
  float GetIncomeCycleMuli() const;

  // --- changes ---------------------------------------------------------------------------------
  // limit when owned + count would pass countMax; otherwise the store's answer, and on success
  // the animals are received.
  StoreReceipt BuyAnimal(UserData& user, const FarmAnimal& animal, int count);
  // Adds animals without payment or limit check, raises the stage event with the stage the kind
  // has reached (the collection records it) and starts or retunes the kind's income timer.
  void ReceivedAnimal(const FarmAnimal& animal, int count);
  // Raised with (animal id, stage reached) each time animals are received. The root connects the
  // collection book when it creates the cities (GameMain::GetGameCityMgr).
  void AddOnAnimalStage(hr::Delegate<int, AnimalStage> handler) { onAnimalStage_.Add(std::move(handler)); }
  bool RemoveOnAnimalStage(const hr::Delegate<int, AnimalStage>& handler) { return onAnimalStage_.Remove(handler); }
  // Pays one cycle of an owned kind and stamps its last income time.
  void PickUpIncome(int id);
  // Temporary boosts on real time; starting one that runs restarts it from `duration`.
  TimerObj* SetIncomeMuli(float muli, float duration);
  TimerObj* SetCycleMuli(float muli, float duration);
  TimerObj* GetIncomeSpeedUpTimer() const { return CycleMuliTimer.Get(); }

  void RecordTimerHandler(int id, TimerHandler handler);
  // Removes the kind's listener whatever `handler` is.
  void RemoveTimerHandler(int id, const TimerHandler& handler);

  // Creates (looping, real time) or retunes the income timer of an owned kind of this farm.
  void InitAnimalIncomeTimer(int id);
  void ResetCityAnimalTimer();
  void StartUp() { ResetCityAnimalTimer(); }
  // Moves the farm to another city's farm: every timer of the old one is stopped and destroyed,
  // the listeners are dropped, and the owned kinds of the new farm start earning.
  void ResetFarmSetting(const FarmSetting& newSetting);

  float offlineDurationLimitMax() const { return static_cast<float>(setting.offlineDurationLimitMax); }
  float offlineDurationLimitMin() const { return static_cast<float>(setting.offlineDurationLimitMin); }

  // --- offline income --------------------------------------------------------------------------
  // Holds (away) or resumes the income timers, which keep their progress. While away, kinds
  // received start held too.
  void SetAway(bool away);
  bool IsAway() const { return away_; }
  // Focus lost (or the game closing): stores the current time stamp as the moment the app went
  // away; everything up to now has been paid by the timers.
  void RecordOfflineTime();
  // The latest wall-clock second (time stamp, seconds) the farm's income is paid up to.
  int64_t PaidUntil() const { return paidUntil_; }
  // The absence d (now − the later of the recorded moment and PaidUntil), capped at
  // offlineDurationLimitMax. When d reaches
  // offlineDurationLimitMin, offlineDuration = d and totalIncome = income per second × d;
  // otherwise both keep the caller's values. With `RecordTime` every owned animal's last income
  // time becomes now, and so does PaidUntil (unless it is later already). True when d ≥ the minimum and totalIncome > 0. A clock set back gives a
  // negative d: nothing is paid.
  bool CalcOfflineIncome2(bool RecordTime, int64_t& totalIncome, int64_t& offlineDuration);
  // Focus regained on the main or farm screen: CalcOfflineIncome2(true, …), then the user gains
  // totalIncome gold. Returns the calculation's answer (true: show the offline screen with the
  // two values). Callers pass both values as 0.
  bool PickUpOfflieIncome(int64_t& totalIncome, int64_t& offlineDuration);

 private:
  // The store's animal, or null (without raising) for an id the store does not know.
  const FarmAnimal* FindAnimal(int id) const;
  void OnIncomeTimer(int id, TimerObj* timer);
  void OnIncomeBoostTimer(TimerObj* timer);
  void OnCycleBoostTimer(TimerObj* timer);
  TimerObj* StartBoost(hr::Ref<TimerObj>& slot, float duration, void (GameFarm::*onChange)(TimerObj*));
  // Moves PaidUntil forward to `stamp` (saved); an earlier stamp changes nothing.
  void MarkPaidUntil(int64_t stamp);

  const GameCity* city_ = nullptr;
  hr::CallbackList<int, AnimalStage> onAnimalStage_;
  bool away_ = false;
  int64_t paidUntil_ = 0;
  // Timers may outlive the farm by a frame; their callbacks check this first.
  std::shared_ptr<GameFarm*> alive_;
};

}  // namespace hayride
