/*
 * Keeps one city's farm earning: purchases go through FarmStore into farmData, and each owned kind
 * has a looping timer that pays its income into the current user's gold. Prices, stages and income
 * are worked out on demand from the recorded counts, so nothing has to be refreshed after a change
 * except the timers' periods. Boosts are two extra terms in the multipliers, cleared by timers of
 * their own. Timers and offline income share paidUntil_, the moment up to which income counts as
 * paid, so the same seconds are not paid twice.
 */
#include "farm/game_farm.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/debuger.h"
#include "core/game_main.h"
#include "data/farm_data.h"
#include "data/player_prefs_game.h"
#include "data/user_data.h"
#include "economy/attribute.h"
#include "economy/game_city.h"
#include "economy/saturate.h"
#include "farm/farm_store.h"
#include "util/time_stamp_helper.h"

namespace hayride {

namespace {

UserData* CurrentUser() {
  GameMain* root = GameMain::instance();
  return root ? root->GetUserData().get() : nullptr;
}

const GameAdditionalAttributes* GlobalBonus() {
  GameMain* root = GameMain::instance();
  return root ? root->AdditionalAttributes() : nullptr;
}

}  // namespace

GameFarm::GameFarm(std::shared_ptr<FarmData> data, const FarmSetting& farmSetting, const GameCity* city)
    : farmData(std::move(data)), setting(farmSetting), city_(city), alive_(std::make_shared<GameFarm*>(this)) {
  // A stamp that does not read as a number is warned about by the store and counts as never.
  paidUntil_ = PlayerPrefsGame::instance().TryGetDataLong(PersistenceKey::FarmIncomePaidUntil).value_or(0);
}

GameFarm::~GameFarm() {
  // Callbacks of timers still in the scene go quiet first; then the timers are let go.
  alive_.reset();
  for (auto& [id, timer] : animalTimers)
    if (timer) timer->Stop(true);
  if (IncomeMuliTimer) IncomeMuliTimer->Stop(true);
  if (CycleMuliTimer) CycleMuliTimer->Stop(true);
}

// --- animals ----------------------------------------------------------------------------------

const FarmAnimal& GameFarm::GetAnimal(int id) const { return FarmStore::GetFarmAnimal(id); }

const FarmAnimal* GameFarm::FindAnimal(int id) const { return FarmStore::FindFarmAnimal(id); }

std::vector<const FarmAnimal*> GameFarm::GetAllAnimal() const {
  std::vector<const FarmAnimal*> out;
  out.reserve(setting.AnimalIDs.size());
  // GetAnimal raises for an id the store lacks, so one bad id in the setting fails the whole call;
  // there are no null entries.
  for (int id : setting.AnimalIDs) out.push_back(&GetAnimal(id));
  return out;
}

int GameFarm::GetAnimalCount(int id) const {
  if (!farmData) return 0;
  const RecordData* record = farmData->animalRecord().Find(id);
  return record ? record->count : 0;
}

bool GameFarm::CountLimit(const FarmAnimal& animal) const { return GetAnimalCount(animal.id) >= animal.countMax; }

AnimalStage GameFarm::StageLogic(const FarmAnimal& animal, int count) {
  // Tested from the highest stage down, which relies on rising thresholds: with 1, 5 and 10, a
  // count of 7 is Stage2 and 0 is none.
  if (count >= animal.stage3.num_stage) return AnimalStage::Stage3;
  if (count >= animal.stage2.num_stage) return AnimalStage::Stage2;
  if (count >= animal.stage1.num_stage) return AnimalStage::Stage1;
  return AnimalStage::none;
}

AnimalStage GameFarm::GetAnimalStage(const FarmAnimal& animal) const {
  return StageLogic(animal, GetAnimalCount(animal.id));
}

AnimalStage GameFarm::GetAnimalStage(int id) const { return GetAnimalStage(GetAnimal(id)); }

const AnimalStageData& GameFarm::GetAnimalStageData(const FarmAnimal& animal) const {
  const AnimalStage stage = GetAnimalStage(animal);
  const AnimalStageData& data = stage == AnimalStage::Stage3   ? animal.stage3
                                : stage == AnimalStage::Stage2 ? animal.stage2
                                                               : animal.stage1;
  // An empty pen returns stage1's data marked none. The mark is written into the animal's own
  // settings entry, which callers share, so it holds the result of the latest call; read it before
  // asking about that kind again.
  data.stageType = stage;
  return data;
}

const AnimalStageData& GameFarm::GetAnimalStageData(int id) const { return GetAnimalStageData(GetAnimal(id)); }

// Draws the stage for the count passed in, which need not be the number owned; whether the kind is
// unlocked is still judged by real progress.
SpriteRef GameFarm::ReturnAnimalImage(const FarmAnimal& animal, int count) const {
  if (!AnimalIsUnlock(animal)) return animal.img_Unlock;
  switch (StageLogic(animal, count)) {
    case AnimalStage::Stage3: return animal.stage3.img_stage;
    case AnimalStage::Stage2: return animal.stage2.img_stage;
    default: return animal.stage1.img_stage;
  }
}

// A kind is unlocked once any city up to the active one both keeps it and has reached its level,
// so progress in an earlier city goes on counting after the player moves on. Without a city
// everything is locked.
bool GameFarm::AnimalIsUnlock(const FarmAnimal& animal) const {
  if (!city_) return false;
  const auto& citys = city_->setting().citys;
  const int last = city_->GetActiveCityId();
  for (int cityId = 0; cityId <= last && cityId < static_cast<int>(citys.size()); ++cityId) {
    if (citys[static_cast<size_t>(cityId)].farm.HasAnimal(animal.id) &&
        city_->GetCityLevelId(cityId) >= animal.UnlockLevel)
      return true;
  }
  return false;
}

bool GameFarm::AnimalIsUnlock(int id) const { return AnimalIsUnlock(GetAnimal(id)); }

// --- prices and income ------------------------------------------------------------------------

float GameFarm::GetAnimalPrice(int id) const {
  // The price of the next animal, hence the + 1: with 4 owned it is the fifth one's.
  return AbsProductExchange::CalcRealPrice(GetAnimal(id), GetAnimalCount(id) + 1);
}

float GameFarm::CalcIncomeIncrease(const FarmAnimal& animal, int count) {
  // The curve is read at the filled share of the pen, and the result compounds by count - 1. A
  // single animal therefore always has a power of 1; with a curve value of 0.5, incomeMulitple 0.2
  // and 3 animals it is 1.1 squared, or 1.21.
  const float x = animal.incomeCurve.Evaluate(static_cast<float>(count) / static_cast<float>(animal.countMax));
  return SaturateFactor(std::pow(x * animal.incomeMulitple + 1.0f, static_cast<float>(count - 1)));
}

int64_t GameFarm::CalcAnimalIncome(const FarmAnimal& animal) const {
  int count = GetAnimalCount(animal.id);
  // With none owned this gives what the first animal would earn. Sums over the farm must skip
  // empty kinds themselves, as CalcIncomePerSecond does.
  if (count <= 0) count = 1;
  // In single precision like every farm figure; a count far beyond the pen gives infinity,
  // which reads as the largest balance.
  return SaturateToInt64(animal.income * CalcIncomeIncrease(animal, count) * GetIncomeMuli());
}

int64_t GameFarm::CalcAnimalIncome(int id) const {
  const FarmAnimal* animal = FindAnimal(id);
  return animal ? CalcAnimalIncome(*animal) : 0;
}

float GameFarm::CycleLength(const FarmAnimal& animal) const {
  // A higher multiplier means shorter cycles: 10 s at a multiplier of 2 becomes 5 s.
  return static_cast<float>(animal.incomeCycle) / GetIncomeCycleMuli();
}

int64_t GameFarm::CalcIncomePerSecond() const {
  if (!farmData) return 0;
  int64_t sum = 0;
  for (const auto& [id, record] : farmData->animalRecord()) {
    if (record.count <= 0 || !setting.HasAnimal(id)) continue;
    const FarmAnimal* animal = FindAnimal(id);
    if (!animal) continue;
    // Each kind is cut to whole gold before adding, so a kind earning less than 1 a second adds
    // nothing here although its timer pays.
    sum = SaturatingAdd64(sum, SaturateToInt64(static_cast<float>(CalcAnimalIncome(*animal)) / CycleLength(*animal)));
  }
  return sum;
}

float GameFarm::GetIncomeMuli() const {
  const GameAdditionalAttributes* bonus = GlobalBonus();
  // The terms are added, not multiplied: a base of 2, a boost term of 2 and a bonus of 0.5 give
  // 4.5.
  return setting.IncomeMulti + ExtraIncomeMuli + (bonus ? bonus->IncomeBonudsMulti : 0.0f);
}

float GameFarm::GetIncomeCycleMuli() const {
  const GameAdditionalAttributes* bonus = GlobalBonus();
  return 1.0f + ExtraCycleSpeedMuli + (bonus ? bonus->IncomeSpeedBonudsMulti : 0.0f);
}

// --- changes ----------------------------------------------------------------------------------

StoreReceipt GameFarm::BuyAnimal(UserData& user, const FarmAnimal& animal, int count) {
  const int owned = GetAnimalCount(animal.id);
  // Checked before the store is asked, so a full pen costs the player nothing.
  if (animal.countMax < owned + count) return StoreReceipt::limit;
  const StoreReceipt receipt = FarmStore::BuyFarmAnimal(user, animal.id, owned + count);
  if (receipt != StoreReceipt::successed) return receipt;
  ReceivedAnimal(animal, count);
  return StoreReceipt::successed;
}

void GameFarm::ReceivedAnimal(const FarmAnimal& animal, int count) {
  if (!farmData) return;
  // The count is recorded first because both the stage and the timer below are worked out from it.
  // Listeners are told the stage on every call, even when it has not changed.
  farmData->RecordAnimal(animal.id, count);
  onAnimalStage_.Invoke(animal.id, GetAnimalStage(animal));
  InitAnimalIncomeTimer(animal.id);
}

void GameFarm::PickUpIncome(int id) {
  const FarmAnimal* animal = FindAnimal(id);
  const int owned = GetAnimalCount(id);
  if (!animal || owned <= 0) return;
  // Uses the count and multipliers at the moment of payment, so an animal or boost gained during
  // the cycle raises the whole cycle's income.
  const int64_t gold = SaturateToInt64(animal->income * CalcIncomeIncrease(*animal, owned) * GetIncomeMuli());
  farmData->RecordAnimalIncomeTime(id);
  // Moves the paid mark to now, so that offline income does not start from before this payment.
  MarkPaidUntil(TimeStampHelper::GetTimeStamp_Second());
  if (UserData* user = CurrentUser()) user->AddGold(gold);
}

TimerObj* GameFarm::StartBoost(hr::Ref<TimerObj>& slot, float duration, void (GameFarm::*onChange)(TimerObj*)) {
  TimerObj* timer = slot.Get();
  // A boost still running is restarted with the new duration, so durations do not add up.
  // Otherwise a new timer takes the slot.
  if (timer && !timer->IsOver()) {
    timer->duration = duration;
    timer->Replay();
    return timer;
  }
  // The callback holds only a weak link, because the timer can outlive the farm; once the
  // destructor resets alive_, lock() fails and the call does nothing.
  std::weak_ptr<GameFarm*> alive = alive_;
  timer = TimerObj::PlayOne(
      duration,
      [alive, onChange](TimerObj* t) {
        if (auto self = alive.lock()) ((*self)->*onChange)(t);
      },
      /*unTimeScale=*/true, /*autoDestroy=*/true, /*loop=*/false);
  slot = timer;
  return timer;
}

TimerObj* GameFarm::SetIncomeMuli(float muli, float duration) {
  TimerObj* timer = StartBoost(IncomeMuliTimer, duration, &GameFarm::OnIncomeBoostTimer);
  // Scaled by the base because GetIncomeMuli adds it: a muli of 2 on a base of 1.5 adds 1.5 and
  // makes 3. A new boost replaces the old term and does not stack.
  ExtraIncomeMuli = (muli - 1.0f) * setting.IncomeMulti;
  return timer;
}

TimerObj* GameFarm::SetCycleMuli(float muli, float duration) {
  TimerObj* timer = StartBoost(CycleMuliTimer, duration, &GameFarm::OnCycleBoostTimer);
  ExtraCycleSpeedMuli = muli - 1.0f;
  // Must follow the new value, since running timers keep their old period until CycleLength is
  // worked out again.
  ResetCityAnimalTimer();
  return timer;
}

void GameFarm::OnIncomeBoostTimer(TimerObj* timer) {
  const TimerStatus s = timer->status();
  // Pausing takes the boost off just as ending and stopping do.
  if (s == TimerStatus::ended || s == TimerStatus::stop || s == TimerStatus::pausing) ExtraIncomeMuli = 0;
}

void GameFarm::OnCycleBoostTimer(TimerObj* timer) {
  const TimerStatus s = timer->status();
  if (s == TimerStatus::ended || s == TimerStatus::stop || s == TimerStatus::pausing) {
    // Cleared before the reset, which would otherwise compute the periods with the boost still in
    // them.
    ExtraCycleSpeedMuli = 0;
    ResetCityAnimalTimer();
  }
}

// There is one handler per kind: a second registration replaces the first, and removal goes by id
// alone.
void GameFarm::RecordTimerHandler(int id, TimerHandler handler) { timerHandler[id] = std::move(handler); }

void GameFarm::RemoveTimerHandler(int id, const TimerHandler&) { timerHandler.erase(id); }

void GameFarm::OnIncomeTimer(int id, TimerObj* timer) {
  switch (timer->status()) {
    // The timer loops, so this pays once per completed cycle. While it is playing, the kind's
    // handler gets the timer to follow its progress.
    case TimerStatus::ended:
      PickUpIncome(id);
      break;
    case TimerStatus::playing:
      if (auto it = timerHandler.find(id); it != timerHandler.end() && it->second) it->second(timer);
      break;
    default:
      break;
  }
}

void GameFarm::InitAnimalIncomeTimer(int id) {
  const FarmAnimal* animal = FindAnimal(id);
  if (!animal || !farmData || !farmData->animalRecord().Contains(id)) return;
  // Only the kinds of this farm earn.
  if (!setting.HasAnimal(id)) return;
  const float period = CycleLength(*animal);
  // A kind keeps its single timer, and calling again only updates the period. Starting another
  // would pay the kind twice.
  if (auto it = animalTimers.find(id); it != animalTimers.end() && it->second) {
    it->second->duration = period;
    return;
  }
  std::weak_ptr<GameFarm*> alive = alive_;
  TimerObj* timer = TimerObj::PlayOne(
      period,
      [alive, id](TimerObj* t) {
        if (auto self = alive.lock()) (*self)->OnIncomeTimer(id, t);
      },
      /*unTimeScale=*/true, /*autoDestroy=*/false, /*loop=*/true);
  // A timer made while the farm is away starts paused like the rest, and SetAway(false) sets it
  // going.
  if (away_) timer->Pause();
  animalTimers[id] = timer;
}

void GameFarm::ResetCityAnimalTimer() {
  for (int id : setting.AnimalIDs)
    if (GetAnimalCount(id) > 0) InitAnimalIncomeTimer(id);
}

void GameFarm::ResetFarmSetting(const FarmSetting& newSetting) {
  setting = newSetting;
  for (auto& [id, timer] : animalTimers)
    if (timer) timer->Stop(true);
  // Without clearing, InitAnimalIncomeTimer would find the stopped timers and only change their
  // duration. The handlers go too, so screens must register theirs again.
  animalTimers.clear();
  timerHandler.clear();
  ResetCityAnimalTimer();
}

// --- offline income ---------------------------------------------------------------------------

void GameFarm::SetAway(bool away) {
  // Repeated calls change nothing. On return only timers that are pausing are played, so one that
  // was stopped stays stopped.
  if (away_ == away) return;
  away_ = away;
  for (auto& [id, timer] : animalTimers) {
    if (!timer) continue;
    if (away)
      timer->Pause();
    else if (timer->status() == TimerStatus::pausing)
      timer->Play();
  }
}

void GameFarm::MarkPaidUntil(int64_t stamp) {
  // The mark only moves forward: after 1000, a stamp of 900 from a clock set back is ignored.
  if (stamp <= paidUntil_) return;
  paidUntil_ = stamp;
  PlayerPrefsGame::instance().SaveData(PersistenceKey::FarmIncomePaidUntil, stamp);
}

void GameFarm::RecordOfflineTime() {
  if (!farmData) return;
  farmData->RecordOfflineTimeStamp();
  MarkPaidUntil(TimeStampHelper::GetTimeStamp_Second());
}

bool GameFarm::CalcOfflineIncome2(bool RecordTime, int64_t& totalIncome, int64_t& offlineDuration) {
  if (!farmData) {
    offlineDuration = 0;
    return false;
  }
  const int64_t now = TimeStampHelper::GetTimeStamp_Second();
  // Time already paid for (by the timers, or by an earlier return with the clock moved) is not
  // paid again.
  const int64_t from = std::max(TimeStampHelper::ParseStamp(farmData->FarmOfflineTimeStamp()), paidUntil_);
  // With the farm left at 1000, paid until 1600 and now 10000, d is 8400, cut to 7200 by a maximum
  // of 7200. A clock set back makes d negative, which falls below the minimum and pays nothing.
  int64_t d = now - from;
  if (d > setting.offlineDurationLimitMax) d = setting.offlineDurationLimitMax;
  const bool longEnough = d >= setting.offlineDurationLimitMin;
  // When the absence is too short neither output is written, and the caller's starting values
  // stand.
  if (longEnough) {
    offlineDuration = d;
    totalIncome = SaturatingMul(CalcIncomePerSecond(), d);
  }
  // With RecordTime false the call is only a preview and can be repeated. With true the time is
  // used up even if it was too short to pay, so short absences do not add up.
  if (RecordTime) {
    const std::string stamp = std::to_string(now);
    // The ids are copied first so that the records are not changed while being iterated.
    std::vector<int> ids;
    for (const auto& [id, record] : farmData->animalRecord()) ids.push_back(id);
    for (int id : ids) farmData->RecordAnimalIncomeTime(id, stamp);
    MarkPaidUntil(now);
  }
  return longEnough && totalIncome > 0;
}

bool GameFarm::PickUpOfflieIncome(int64_t& totalIncome, int64_t& offlineDuration) {
  // Passing true settles the absence before the gold is added, so calling again at once finds no
  // new time to pay.
  const bool paid = CalcOfflineIncome2(true, totalIncome, offlineDuration);
  if (totalIncome > 0)
    if (UserData* user = CurrentUser()) user->AddGold(totalIncome);
  return paid;
}

}  // namespace hayride
