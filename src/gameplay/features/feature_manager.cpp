/*
 * Runs the timed and streak-based effects of a level, and the manager that owns one object per
 * feature type. A start-up call has PrepareFeature close and replace the old object, fills in the
 * new one's fields and then calls Startup, which applies the effect or subscribes to the level's
 * score and HP changes. Timed features undo themselves when their timer ends; the streak features
 * count events and answer through listeners or the manager's multiplier queries. The enable flag
 * is shared ground: Pause and Closedown clear it, Resume sets it, and PauseAll and the score
 * multiplier go by it.
 */
#include "gameplay/features/feature_manager.h"

#include <algorithm>
#include <cmath>

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/spawn/spawn_point.h"
#include "services/audio_mgr.h"
#include "util/timer_obj.h"

namespace hayride {

namespace {

const GameSetting& Setting() {
  // Static, so the returned reference stays valid when there is no GameMain; callers then read
  // default settings.
  static const GameSetting none{};
  GameMain* root = GameMain::instance();
  return root ? root->GetGameSetting() : none;
}

// Stops a timer for good; its handlers see `stop` unless `quiet`.
void StopAndRemove(hr::Ref<TimerObj>& timer, bool quiet = false) {
  if (TimerObj* t = timer.Get()) {
    if (quiet) t->action.Clear();
    // Emptied before Stop, so a handler that Stop runs no longer finds this timer as the current
    // one. Handlers that compare against the handle therefore ignore the report.
    timer = nullptr;
    if (!t->IsMarkedForDestroy()) t->Stop(true);
  }
  timer = nullptr;
}

}  // namespace

// --- TimerFeature ------------------------------------------------------------------------------

TimerFeature::~TimerFeature() { StopAndRemove(Timer, true); }

void TimerFeature::Startup() {
  enable = true;
  // A timer that already exists is at most resumed: Behavior does not run again and a changed
  // duration is not picked up. Closedown has to come first for a fresh start.
  if (TimerObj* t = Timer.Get()) {
    if (t->status() == TimerStatus::playing)
      Debuger::LogWarning("feature obj is playing");
    else if (t->status() == TimerStatus::pausing)
      t->Play();
    return;
  }
  Behavior();
  Timer = TimerObj::CreateOne(duration, {this, &TimerFeature::OnTimer}, true, false, false);
  Timer->Play();
}

void TimerFeature::OnTimer(TimerObj* timer) {
  // Read before the handler runs, since the handler may stop or replay the timer. Only `ended`
  // closes the feature; the `stop` reported while Closedown halts the timer must not lead back
  // into Closedown.
  TimerStatus status = timer->status();
  if (timerHandler) timerHandler(timer);
  if (status == TimerStatus::ended) Closedown();
}

void TimerFeature::Closedown() {
  enable = false;
  StopAndRemove(Timer);
}

void TimerFeature::Restart() {
  // Closing empties Timer, so Startup takes its fresh path: Behavior runs again and the full
  // duration starts over.
  Closedown();
  Startup();
}

void TimerFeature::Pause() {
  enable = false;
  if (TimerObj* t = Timer.Get()) t->Pause();
}

void TimerFeature::Resume() {
  enable = true;
  if (TimerObj* t = Timer.Get(); t && t->status() == TimerStatus::pausing) t->Play();
}

float TimerFeature::Remaining() const {
  TimerObj* t = Timer.Get();
  return t ? std::max(0.0f, t->countdown()) : 0.0f;
}

// --- timed features ----------------------------------------------------------------------------

void TimeScaleFeature::Behavior() { level_->SetTimeScale(speed); }

void TimeScaleFeature::Closedown() {
  TimerFeature::Closedown();
  // Goes back to the configured speed, not to the one found at Startup. When one time scale
  // replaces another, the old one must therefore be closed before the new one starts, or this line
  // would overwrite the new speed.
  level_->SetTimeScale(Setting().GameSpeed);
}

ResuceFeature::~ResuceFeature() {
  // The spawn event holds a delegate to this object, so it has to be withdrawn before the object
  // goes.
  if (SpawnPoint* p = takenOver_.Get()) p->RemoveSpawnEvent({this, &ResuceFeature::OnSpawn});
}

void ResuceFeature::Behavior() {
  SpawnPoint* p = level_->GetEnemySpawnPoint();
  // Without a spawn point takenOver_ stays empty, so Closedown restores nothing, though the timer
  // still runs its course.
  if (!p) {
    Debuger::LogError("rescue: the play field has no EnemySpawnPoint");
    return;
  }
  p->intervalMode = SpawnIntervalMode::Normal;
  // Saved before being overwritten: with an intervalBase of 2 and a rescue interval of 0.5, the
  // point runs at 0.5 and Closedown puts the 2 back. Taking over twice without closing would save
  // the rescue's own values as the originals. The mode is not saved; Closedown sets ProgressCurve.
  originInterval = p->intervalBase;
  originProbability = p->probability;
  originItems = p->itemData;
  p->intervalBase = interval;
  p->probability = probability;
  p->itemData = items;
  p->RegistSpawnEvent({this, &ResuceFeature::OnSpawn});
  takenOver_ = p;
  if (GameMain* root = GameMain::instance())
    if (AudioMgr* audio = root->GetAudioMgr()) audio->PlayCrazy();
}

void ResuceFeature::Closedown() {
  TimerFeature::Closedown();
  // Only the point this rescue took over gets its values back, and only once: a rescue closed
  // again later (the boss phase, the next level) must not write old values over new ones.
  SpawnPoint* p = takenOver_.Get();
  if (!p) return;
  takenOver_ = nullptr;
  p->intervalMode = SpawnIntervalMode::ProgressCurve;
  p->intervalBase = originInterval;
  p->probability = originProbability;
  p->itemData = originItems;
  p->RemoveSpawnEvent({this, &ResuceFeature::OnSpawn});
}

void ResuceFeature::OnSpawn(AbstractItem* item) {
  // Only enemies spawned during the rescue are marked; other items pass through unchanged.
  if (auto* enemy = dynamic_cast<EnemyItem*>(item)) enemy->PointMulti = PointMulti;
}

// --- ContinueScoreFeature ----------------------------------------------------------------------

ContinueScoreFeature::~ContinueScoreFeature() { StopAndRemove(continueTimer, true); }

ContinueScoreFeature* ContinueScoreFeature::SetUp(float d) {
  continueDuration = d;
  return this;
}

void ContinueScoreFeature::Subscribe(bool on) {
  // Makes repeated calls harmless: a second Startup would otherwise register the handlers twice
  // and count each score change double.
  if (on == subscribed_) return;
  subscribed_ = on;
  if (on) {
    level_->AddOnChange_GameScore({this, &ContinueScoreFeature::OnChange_GameScore});
    level_->AddOnChange_HP({this, &ContinueScoreFeature::OnChange_Hp});
  } else {
    level_->RemoveOnChange_GameScore({this, &ContinueScoreFeature::OnChange_GameScore});
    level_->RemoveOnChange_HP({this, &ContinueScoreFeature::OnChange_Hp});
  }
}

void ContinueScoreFeature::Startup() {
  // Resets the tallies but makes no timer; the first score change does that through RefreshTimer.
  enable = true;
  Subscribe(true);
  ComboCounter.clear();
  comboCounter2_ = 0;
  bossComboCounter_ = 0;
  continueCount_ = 0;
  BossCombo = false;
}

void ContinueScoreFeature::OnChange_GameScore(int64_t, int64_t) {
  continueCount_ += 1;
  // Keeps the longest streak reached since Startup, while continueCount_ falls back to 0 when a
  // combo ends.
  if (comboCounter2_ < continueCount_) comboCounter2_ = continueCount_;
  RefreshTimer();
}

void ContinueScoreFeature::RefreshTimer() {
  // Each hit gives the combo its full time again. The first hit only creates the timer and raises
  // no event, so listeners first hear of a combo at its second hit, with count 2.
  if (TimerObj* t = continueTimer.Get()) {
    t->duration = continueDuration;
    t->Replay();
    ContinueScoreEvent.Invoke(continueCount_, t);
    return;
  }
  continueTimer = TimerObj::CreateOne(continueDuration, {this, &ContinueScoreFeature::OnComboTimer}, false, true, false);
  continueTimer->Play();
}

void ContinueScoreFeature::OnComboTimer(TimerObj* timer) {
  if (timer->status() != TimerStatus::ended && timer->status() != TimerStatus::stop) return;
  if (continueTimer.Get() != timer) return;  // an old timer's late report
  // A tally of finished combos by length: two combos of 3 hits leave ComboCounter[3] at 2. A lone
  // hit is not a combo and goes uncounted.
  if (continueCount_ > 1) ComboCounter[continueCount_] += 1;
  // Raised before the reset, so listeners still get the final count, and can tell the end of a
  // combo from a further hit by the timer's status.
  ContinueScoreEvent.Invoke(continueCount_, timer);
  continueTimer = nullptr;
  continueCount_ = 0;
}

void ContinueScoreFeature::OnChange_Hp(int, int, bool) {
  // Any HP change ends the combo, whichever way it goes. Stopping the timer leads to OnComboTimer,
  // which tallies the combo and resets the count.
  if (TimerObj* t = continueTimer.Get()) t->Stop(true);
}

void ContinueScoreFeature::StartBossCombo() {
  // Stored in the field as well, because RefreshTimer copies it into the timer at every hit;
  // changing only the running timer would last until the next one.
  continueDuration = 999;
  BossCombo = true;
  if (TimerObj* t = continueTimer.Get()) {
    t->duration = 999;
    t->Replay();
  }
}

void ContinueScoreFeature::DoBossCombo() {
  // Counted separately as well as in the combo, which it extends without any score change.
  bossComboCounter_ += 1;
  continueCount_ += 1;
  RefreshTimer();
}

void ContinueScoreFeature::Closedown() {
  enable = false;
  // Stopped while continueTimer still names it: OnComboTimer ignores any other timer, so emptying
  // the handle first, as StopAndRemove does, would lose the combo in progress.
  if (TimerObj* t = continueTimer.Get()) t->Stop(true);
  continueTimer = nullptr;
  Subscribe(false);
}

void ContinueScoreFeature::Restart() {
  Closedown();
  Startup();
  if (TimerObj* t = continueTimer.Get()) t->Play();
}

void ContinueScoreFeature::Pause() {
  enable = false;
  if (TimerObj* t = continueTimer.Get()) t->Pause();
}

void ContinueScoreFeature::Resume() {
  enable = true;
  if (TimerObj* t = continueTimer.Get(); t && t->status() == TimerStatus::pausing) t->Play();
}

// --- ContinueFailFeature -----------------------------------------------------------------------

ContinueFailFeature::~ContinueFailFeature() = default;

ContinueFailFeature* ContinueFailFeature::SetUp(float base, float trigger) {
  baseMulit = base;
  triggerCount = trigger;
  return this;
}

void ContinueFailFeature::Subscribe(bool on) {
  if (on == subscribed_) return;
  subscribed_ = on;
  if (on) {
    level_->AddOnChange_HP({this, &ContinueFailFeature::OnChange_HP});
    level_->AddOnChange_GameScore({this, &ContinueFailFeature::OnChange_GameScore});
  } else {
    level_->RemoveOnChange_HP({this, &ContinueFailFeature::OnChange_HP});
    level_->RemoveOnChange_GameScore({this, &ContinueFailFeature::OnChange_GameScore});
  }
}

void ContinueFailFeature::Startup() {
  enable = true;
  Subscribe(true);
  failCount = 0;
}

void ContinueFailFeature::Closedown() {
  enable = false;
  Subscribe(false);
}

void ContinueFailFeature::OnChange_HP(int, int, bool isBomb) {
  // Losses caused by a bomb leave the streak as it is; they neither add to it nor reset it.
  if (!isBomb) failCount += 1;
}

void ContinueFailFeature::OnChange_GameScore(int64_t, int64_t) { failCount = 0; }

float ContinueFailFeature::CalcFailMulit() const {
  // With baseMulit 2 and triggerCount 3, two failures give 0, three give 2^0 = 1 and five give 2^2
  // = 4.
  if (triggerCount > static_cast<float>(failCount)) return 0;
  float m = std::pow(baseMulit, static_cast<float>(failCount) - triggerCount);
  // A negative base never makes a failure cheaper; a long streak saturates instead of overflowing.
  if (!(m > 0)) return 0;
  return std::min(m, 1e9f);
}

// --- ZeroFailFeature ---------------------------------------------------------------------------

ZeroFailFeature::~ZeroFailFeature() { StopAndRemove(continueTimer, true); }

ZeroFailFeature* ZeroFailFeature::SetUp(float d) {
  continueDuration = d;
  return this;
}

void ZeroFailFeature::Startup() {
  enable = true;
  if (!subscribed_) {
    subscribed_ = true;
    level_->AddOnChange_HP({this, &ZeroFailFeature::OnChange_HP});
  }
  StartZeroFailTimer();
}

void ZeroFailFeature::StartZeroFailTimer() {
  // Replaces the handle without stopping the timer it held, so callers stop that one first;
  // OnZeroFailTimer drops reports from any timer but the current one.
  continueTimer = TimerObj::CreateOne(continueDuration, {this, &ZeroFailFeature::OnZeroFailTimer}, false, true, false);
  continueTimer->Play();
}

void ZeroFailFeature::OnZeroFailTimer(TimerObj* timer) {
  if (timer->status() != TimerStatus::ended || continueTimer.Get() != timer) return;
  // Nothing here starts another round: once a full continueDuration passes without an HP change,
  // the state holds until the next change clears it.
  zeroFail_ = true;
  ZeroFailEvent.Invoke(true, timer);
}

void ZeroFailFeature::StopTimer() { StopAndRemove(continueTimer); }

void ZeroFailFeature::OnChange_HP(int, int, bool) {
  zeroFail_ = false;
  StopTimer();
  // Started before the event is raised, so listeners receive the new countdown and not the stopped
  // timer.
  StartZeroFailTimer();
  ZeroFailEvent.Invoke(false, continueTimer.Get());
}

void ZeroFailFeature::Closedown() {
  enable = false;
  if (subscribed_) {
    subscribed_ = false;
    level_->RemoveOnChange_HP({this, &ZeroFailFeature::OnChange_HP});
  }
  StopTimer();
}

void ZeroFailFeature::Restart() {
  Closedown();
  Startup();
  if (TimerObj* t = continueTimer.Get()) t->Replay();
}

void ZeroFailFeature::Pause() {
  enable = false;
  if (TimerObj* t = continueTimer.Get()) t->Pause();
}

void ZeroFailFeature::Resume() {
  enable = true;
  if (TimerObj* t = continueTimer.Get(); t && t->status() == TimerStatus::pausing) t->Play();
}

// --- FeatureManager ----------------------------------------------------------------------------

FeatureManager::FeatureManager(GameLogicController* level) : level_(level) {}

FeatureManager::~FeatureManager() = default;

AbsFeatureObject* FeatureManager::PrepareFeature(FeatureType type) {
  std::unique_ptr<AbsFeatureObject> fresh;
  switch (type) {
    case FeatureType::TimeScale: fresh = std::make_unique<TimeScaleFeature>(level_); break;
    case FeatureType::Carnival: fresh = std::make_unique<CarnivalFeature>(level_); break;
    case FeatureType::Resuce: fresh = std::make_unique<ResuceFeature>(level_); break;
    case FeatureType::ContinueScore: fresh = std::make_unique<ContinueScoreFeature>(level_); break;
    case FeatureType::ZeroFail: fresh = std::make_unique<ZeroFailFeature>(level_); break;
    case FeatureType::ContinueFail: fresh = std::make_unique<ContinueFailFeature>(level_); break;
    case FeatureType::MultiScore: fresh = std::make_unique<MultiScoreFeature>(level_); break;
  }
  auto& slot = featuresDic[type];
  if (slot) {
    AbsFeatureObject* old = slot.get();
    // Closed before the caller starts the new object, so that what the old one restores, such as
    // the game speed or spawn values, is in place first and does not overwrite the new effect.
    old->Closedown();
    std::erase(paused_, old);
    // Kept alive instead of deleted: a timerHandler may start the same feature again, and OnTimer
    // still uses the old object after that handler returns. CloseDownAll frees these.
    retired_.push_back(std::move(slot));
  }
  slot = std::move(fresh);
  return slot.get();
}

void FeatureManager::StartUpTimeSpeed(float speed, float duration, hr::Delegate<TimerObj*> handler) {
  auto* f = Prepare<TimeScaleFeature>(FeatureType::TimeScale);
  // The fields go in between Prepare and Startup, because Startup applies the speed and creates
  // the timer from them at once.
  f->speed = speed;
  f->duration = duration;
  f->timerHandler = std::move(handler);
  f->Startup();
}

void FeatureManager::StartUpMultiScore(float multiple, float duration, hr::Delegate<TimerObj*> handler) {
  auto* f = Prepare<MultiScoreFeature>(FeatureType::MultiScore);
  f->multipler = multiple;
  f->duration = duration;
  f->timerHandler = std::move(handler);
  f->Startup();
}

void FeatureManager::StartUpResuce(float timeScale, float pointMulti, const std::vector<ItemData>& items,
                                   const ItemSpawnSetting& setting, float interval, float probability,
                                   const CurveRange& intervalCurve, float duration, hr::Delegate<TimerObj*> handler) {
  auto* f = Prepare<ResuceFeature>(FeatureType::Resuce);
  f->PointMulti = pointMulti;
  f->items = items;
  f->setting = setting;
  f->interval = interval;
  f->probability = probability;
  f->intervalCurve = intervalCurve;
  f->duration = duration;
  f->timerHandler = std::move(handler);
  f->Startup();
  // The rescue brings its own time scale of equal length, replacing any that was running. It gets
  // no handler, so the caller's handler is attached to the rescue's timer alone.
  auto* slow = Prepare<TimeScaleFeature>(FeatureType::TimeScale);
  slow->speed = timeScale;
  slow->duration = duration;
  slow->Startup();
}

void FeatureManager::StartUpCarnival(const std::vector<ItemData>& items, const ItemSpawnSetting& setting,
                                     float interval, float probability, const CurveRange& intervalCurve,
                                     float duration, hr::Delegate<TimerObj*> handler) {
  auto* f = Prepare<CarnivalFeature>(FeatureType::Carnival);
  f->items = items;
  f->setting = setting;
  f->interval = interval;
  f->probability = probability;
  f->intervalCurve = intervalCurve;
  f->duration = duration;
  f->timerHandler = std::move(handler);
  f->Startup();
}

void FeatureManager::StartUpContinueScore(float continueDuration) {
  // PrepareFeature carries no listeners over to the new object, so they have to be added after
  // this call.
  Prepare<ContinueScoreFeature>(FeatureType::ContinueScore)->SetUp(continueDuration)->Startup();
}

void FeatureManager::StartUpZeroFail(float continueDuration) {
  Prepare<ZeroFailFeature>(FeatureType::ZeroFail)->SetUp(continueDuration)->Startup();
}

void FeatureManager::StartUpContinueFail(float baseMulit, float triggerCount) {
  Prepare<ContinueFailFeature>(FeatureType::ContinueFail)->SetUp(baseMulit, triggerCount)->Startup();
}

void FeatureManager::CloseDownFeature(FeatureType type) {
  if (AbsFeatureObject* f = GetFeatureObj(type)) {
    // Taken off the paused list too, or RestoreAll would set enable again on a feature closed
    // during a pause. The closed object stays in the map and can still be queried.
    std::erase(paused_, f);
    f->Closedown();
  }
}

void FeatureManager::CloseDownAll() {
  // Cleared first, so a later RestoreAll revives nothing that is closed here.
  paused_.clear();
  for (auto& [type, f] : featuresDic) f->Closedown();
  retired_.clear();
}

void FeatureManager::PauseAll() {
  for (auto& [type, f] : featuresDic) {
    // Features already closed are left out and so are not revived by RestoreAll. A second PauseAll
    // adds nothing either, since Pause has cleared enable.
    if (!f->enable) continue;
    f->Pause();
    paused_.push_back(f.get());
  }
}

void FeatureManager::RestoreAll() {
  std::vector<AbsFeatureObject*> paused;
  // Takes the list over before any Resume runs, so each pause is restored once and paused_ is
  // ready for new entries.
  paused.swap(paused_);
  for (AbsFeatureObject* f : paused) {
    // Only objects still in the map: a feature replaced meanwhile is closed for good.
    bool present = std::any_of(featuresDic.begin(), featuresDic.end(), [f](const auto& e) { return e.second.get() == f; });
    if (present) f->Resume();
  }
}

float FeatureManager::CalcFeatureScoreMultiple() const {
  // The bonuses add up: a zero-fail value of 0.5 and a multi-score of 2 give 2.5. With neither
  // active the answer is 0, not 1, and a paused feature does not count.
  float m = 0;
  if (auto* z = dynamic_cast<ZeroFailFeature*>(GetFeatureObj(FeatureType::ZeroFail)); z && z->enable && z->zeroFail())
    m = Setting().zeroFailSetting.mulitple;
  if (auto* s = dynamic_cast<MultiScoreFeature*>(GetFeatureObj(FeatureType::MultiScore)); s && s->enable)
    m += s->multipler;
  return m;
}

float FeatureManager::CalcFeatureFunishMultiple() const {
  auto* f = dynamic_cast<ContinueFailFeature*>(GetFeatureObj(FeatureType::ContinueFail));
  return f ? f->CalcFailMulit() : 0.0f;
}

void FeatureManager::AddContinueScoreEvent(ContinueScoreDelegate h) {
  // With no combo feature in the map the listener is dropped silently, so StartUpContinueScore has
  // to come first.
  if (ContinueScoreFeature* f = GetComboFeature()) f->AddContinueScoreEvent(std::move(h));
}

void FeatureManager::RemoveContinueScoreEvent(const ContinueScoreDelegate& h) {
  if (ContinueScoreFeature* f = GetComboFeature()) f->RemoveContinueScoreEvent(h);
}

void FeatureManager::AddZeroFailEvent(ZeroFailDelegate h) {
  // As with combos, this needs StartUpZeroFail to have run; otherwise the listener is dropped.
  if (auto* f = dynamic_cast<ZeroFailFeature*>(GetFeatureObj(FeatureType::ZeroFail))) f->AddZeroFailEvent(std::move(h));
}

void FeatureManager::RemoveZeroFailEvent(const ZeroFailDelegate& h) {
  if (auto* f = dynamic_cast<ZeroFailFeature*>(GetFeatureObj(FeatureType::ZeroFail))) f->RemoveZeroFailEvent(h);
}

AbsFeatureObject* FeatureManager::GetFeatureObj(FeatureType type) const {
  // Uses find, not operator[], which would insert an empty entry that CloseDownAll and PauseAll
  // then dereference.
  auto it = featuresDic.find(type);
  return it == featuresDic.end() ? nullptr : it->second.get();
}

ContinueScoreFeature* FeatureManager::GetComboFeature() const {
  // dynamic_cast passes a null pointer through, so a missing feature comes back as null.
  return dynamic_cast<ContinueScoreFeature*>(GetFeatureObj(FeatureType::ContinueScore));
}

const char* FeatureTypeName(FeatureManager::FeatureType type) {
  switch (type) {
    case FeatureManager::FeatureType::TimeScale: return "TimeScale";
    case FeatureManager::FeatureType::Carnival: return "Carnival";
    case FeatureManager::FeatureType::Resuce: return "Resuce";
    case FeatureManager::FeatureType::ContinueScore: return "ContinueScore";
    case FeatureManager::FeatureType::ZeroFail: return "ZeroFail";
    case FeatureManager::FeatureType::ContinueFail: return "ContinueFail";
    case FeatureManager::FeatureType::MultiScore: return "MultiScore";
  }
  return "?";
}

}  // namespace hayride
