/*
 * Runs a level from its start to its result. PlayLevel clears what is left of the previous run and
 * resets the scene, then StartGame enables the spawn points and starts the clock. From there
 * GameTimerHandler drives progress, the dangerous pause, the boss and the wait for victory, while
 * hits and bonuses change the values in gameScene. SettleGame ends the run, either when hit points
 * run out or when the wait is over. Once the scene is settled, late hits and a second settlement
 * have no effect. Pauses nest on a stack, and each restore returns to the state saved by its own
 * pause.
 */
#include "core/game_logic_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "data/user_data.h"
#include "economy/attribute.h"
#include "economy/game_city.h"
#include "economy/store.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/ui/gesture.h"
#include "gameplay/game_guider.h"
#include "gameplay/items/abstract_item.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/skills/skill_manager.h"
#include "gameplay/spawn/game_item_factory.h"
#include "gameplay/spawn/spawn_point.h"
#include "services/analytics/game_track.h"
#include "services/audio_mgr.h"
#include "ui/game_panel.h"
#include "ui/new_tutorial_panel.h"
#include "ui/ui_manager.h"
#include "util/script_utils.h"
#include "util/timer_obj.h"


namespace hayride {

namespace {

// Nearest integer, halves to the even neighbour, saturated to the int range.
int RoundHalfEven(double v) {
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(v);
  // Only NaN differs from itself. It would pass through the clamp, and casting it to int is
  // undefined, so it becomes 0.
  if (!(r == r)) return 0;
  return static_cast<int>(std::clamp(r, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

// Drops the fraction towards zero, 2.9 to 2 and -2.9 to -2, with the same treatment of NaN and of
// values outside the int range.
int Truncate(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

// The sum of two ints always fits in 64 bits, so the largest int plus 5 stays the largest int
// instead of wrapping.
int SaturatedAdd(int a, int b) {
  int64_t s = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Falls back to default attributes when there is no root or it has none, so the formulas below
// need no null test.
const GameAdditionalAttributes& Attributes() {
  static const GameAdditionalAttributes none{};
  GameMain* root = GameMain::instance();
  const GameAdditionalAttributes* a = root ? root->AdditionalAttributes() : nullptr;
  return a ? *a : none;
}

const GameSetting& Setting() {
  static const GameSetting none{};
  GameMain* root = GameMain::instance();
  return root ? root->GetGameSetting() : none;
}

// Unlike the two helpers above this can return null, and callers have to test for it.
GameCity* Cities() {
  GameMain* root = GameMain::instance();
  return root ? root->GetGameCityMgr() : nullptr;
}

}  // namespace

GameLogicController::GameLogicController()
    : gameScene(std::make_unique<GameScene>()), featureMgr(std::make_unique<FeatureManager>(this)) {}

GameLogicController::~GameLogicController() = default;

void GameLogicController::Awake() {
  // Spawning stays off until StartGame has handed over a level's data.
  if (SpawnPoint* e = GetEnemySpawnPoint()) e->SetEnabled(false);
  if (SpawnPoint* p = GetPropSpawnPoint()) p->SetEnabled(false);
  GameMain* root = GameMain::instance();
  gameScene->InitGameSceneObj(root ? root->GetGameSceneObj() : nullptr);
}

void GameLogicController::LateUpdate() {
  if (InPlayGame) gameScene->FollowViewWidth();
}

void GameLogicController::OnDestroy() {
  if (gameGuider) gameGuider->Detach();
  gameGuider.reset();
  // The wait's routine captures this controller and the clock calls back into it, so both are
  // stopped before it goes away.
  victoryWait_.Cancel();
  if (gameTimer) gameTimer->Stop(true);
}

// --- level run -------------------------------------------------------------------------------

SpawnPoint* GameLogicController::GetEnemySpawnPoint() {
  // The result is kept after the first search. An empty handle is searched for again on the next
  // call, so asking before the play field exists does not fix the answer at null.
  if (!enemySpawnPoint) {
    GameMain* root = GameMain::instance();
    hr::Node* field = root ? root->GetGameSceneObj() : nullptr;
    hr::Node* spawn = field ? field->FindChild("SpawnPoint") : nullptr;
    enemySpawnPoint = spawn ? ScriptUtils::GetChildComponetScript<EnemySpawnPoint>(spawn, "EnemySpawnPoint") : nullptr;
  }
  return enemySpawnPoint.Get();
}

SpawnPoint* GameLogicController::GetPropSpawnPoint() {
  if (!propSpawnPoint) {
    GameMain* root = GameMain::instance();
    hr::Node* field = root ? root->GetGameSceneObj() : nullptr;
    hr::Node* spawn = field ? field->FindChild("SpawnPoint") : nullptr;
    propSpawnPoint = spawn ? ScriptUtils::GetChildComponetScript<PropSpawnPoint>(spawn, "PropSpawnPoint") : nullptr;
  }
  return propSpawnPoint.Get();
}

void GameLogicController::PlayLevel(const LevelData& level) {
  // The guide may hold a pause, and ending it restores that pause, so this has to come before the
  // pause stack is emptied.
  EndGuider();
  // A level still running is closed without being settled: no grade is stored and no result screen
  // opens.
  if (InPlayGame) {
    InPlayGame = false;
    CloseGameLogic();
  }
  // Pauses left from the old run are dropped with the wait; restoring one later would bring its
  // time scale and spawn states into the new level.
  victoryWait_.Cancel();
  while (!pauseDatas.empty()) pauseDatas.pop();
  CleanGameScene();
  InitGameScene(level);
  StartGame(level);
  // The in-level screen comes up over the started level, as the menu's start does.
  UIManager::Instance()->OpenPanel(GamePanel::panelName);
}

void GameLogicController::InitGameScene(const LevelData& level) {
  settleDiamond_ = 0;
  GameMain* root = GameMain::instance();
  if (!root) return;
  gameScene->InitGameScene(level, *root->GetUserData());
  // A change of 0 lets listeners show the starting hit points without treating them as a hit.
  OnChange_HP.Invoke(gameScene->HpCurrent(), 0, false);
}

// Repeats part of PlayLevel's clean-up, so a direct call also starts without an old guide, clock
// or victory wait.
void GameLogicController::StartGame(const LevelData& level) {
  const GameSetting& s = Setting();
  EndGuider();
  if (gameTimer) gameTimer->Stop(true);
  victoryWait_.Cancel();
  lockProgress = false;
  InPlayGame = true;
  hr::Vec3 range = s.spawnSetting.spawnOffset;
  if (SpawnPoint* e = GetEnemySpawnPoint()) {
    e->SetSpawnData(&level.Items, s.spawnSetting, level.Interval, level.Probability, level.intervalCurve,
                    e->node()->position(), range, &level.abilitys);
    // Enabled after the data is set, so spawning begins with this level's items.
    e->SetEnabled(true);
  } else {
    Debuger::LogError("the play field has no EnemySpawnPoint");
  }
  if (SpawnPoint* p = GetPropSpawnPoint()) {
    p->SetSpawnData(&level.propItems, s.spawnSetting, level.PropInterval, level.PropProbability,
                    level.propIntervalCurve, p->node()->position(), range, &level.abilitys);
    p->SetEnabled(true);
  } else {
    Debuger::LogError("the play field has no PropSpawnPoint");
  }
  gameTimer = TimerObj::CreateOne(static_cast<float>(level.TotalTime), {this, &GameLogicController::GameTimerHandler},
                                  true, false, false);
  gameTimer->Play();
  featureMgr->StartUpContinueScore(s.comboSetting.holdTime);
  // CloseGameLogic removes this listener again, so the subscription does not carry over into the
  // next level.
  featureMgr->AddContinueScoreEvent({this, &GameLogicController::OnComboChange});
  featureMgr->StartUpContinueFail(s.failPunishSetting.punishMuli, s.failPunishSetting.punishCount);
  if (AudioMgr* audio = GameMain::instance() ? GameMain::instance()->GetAudioMgr() : nullptr) audio->Play_GameBG();
  // Set before the guide starts: a pause made by the guide saves the current scale, and its
  // restore must return to the level's speed.
  SetTimeScale(s.GameSpeed);
  StartGuider();
  MyGameTrack::instance().LevelStartEvent(LevelLabel());
}

std::string GameLogicController::LevelLabel() const {
  GameCity* city = Cities();
  // The namespace is needed because the member of the same name hides the free function. Without a
  // city manager the label uses city 0.
  return hayride::LevelLabel(city ? city->GetCurCityId() : 0, gameScene->level.id);
}

void GameLogicController::GameTimerHandler(TimerObj* timer) {
  // While progress is locked, as in a boss fight, clock callbacks change nothing.
  if (lockProgress || !timer) return;
  const GameSetting& s = Setting();
  GameScene& scene = *gameScene;
  // The last frame may overshoot the clock: played time never passes the level's length.
  scene.playTime = std::clamp(timer->duration - timer->countdown(), 0.0f, timer->duration);
  // Compares the time left, so with a SpawnOverTime of 5 spawning stops for the last 5 seconds. It
  // is applied again at each later callback, which also undoes a RestoreSpawn made in that
  // stretch.
  if (timer->countdown() <= s.SpawnOverTime) PauseSpawn();
  if (timer->status() == TimerStatus::ended) {
    // The end of the clock does not settle the level itself; the wait holds on until the scene can
    // be settled.
    StartVictoryWait();
    return;
  }
  if (timer->status() != TimerStatus::playing) return;
  const LevelData& level = scene.level;
  // The boss goes by time left and the dangerous pause by time played. In a 60 s level with a
  // SpawnBossTime of 10 the boss is due at 50 s played. If both are due in one callback the boss
  // wins, and after it no dangerous pause begins.
  if (level.Boss && !scene.AlreadySpawnBoss && timer->countdown() <= s.BossSetting.SpawnBossTime) {
    // Set before the attempt, so a boss that cannot be created is not tried again at each
    // callback.
    scene.AlreadySpawnBoss = true;
    SpawnBoss();
  } else if (!scene.AlreadySpawnBoss && !scene.AlreadyDrangerousTime && level.DangerousTime != 0 &&
             level.DangerousTime <= scene.playTime) {
    scene.AlreadyDrangerousTime = true;
    PauseSpawn();
    // DangerousPauseOver turns enemy spawning back on when this timer ends.
    dangerousTimer_ = TimerObj::PlayOne(s.DangerousPauseTime, {this, &GameLogicController::DangerousPauseOver},
                                        true, true);
  }
  OnGameProgress.Invoke(GetPlayProgress(), scene.playTime);
}

// The guide is created only while at least one of the three tutorial steps is still open.
void GameLogicController::StartGuider() {
  GameMain* root = GameMain::instance();
  if (!root) return;
  auto tutorial = root->GetDataMgr().GetTutorialData(false);
  if (!tutorial->Game_1() && !tutorial->Game_3() && !tutorial->Game_4()) return;
  // Switched off (scripts and fixtures that play levels themselves), the guide has nothing to
  // show, and a guide that pauses with nothing on screen would hold the level for ever.
  GuideOverlay* overlay = LevelGuideOverlay();
  if (!overlay) return;
  gameGuider = std::make_unique<GameGuider>(*this, *overlay, tutorial->Game_1(), tutorial->Game_3(), tutorial->Game_4());
}

void GameLogicController::EndGuider() {
  // Taken out first: its destructor gives back the pause it holds, which reaches this controller.
  std::unique_ptr<GameGuider> guider = std::move(gameGuider);
  guider.reset();
}

void GameLogicController::DangerousPauseOver(TimerObj* timer) {
  if (timer->status() != TimerStatus::ended) return;
  // A boss or a result may have arrived during the pause, and then spawning must stay off.
  if (gameScene->AlreadySpawnBoss || gameScene->AlreadySettle()) return;
  RestoreSpawn();
  // RestoreSpawn enables both spawn points, so props are switched off again: after the dangerous
  // pause only enemies are spawned.
  if (SpawnPoint* p = GetPropSpawnPoint()) p->SetEnabled(false);
}

void GameLogicController::SpawnBoss() {
  // Stops the clock for the length of the fight; KillBoss releases it.
  LockProgress(true);
  AbstractItem* boss = GameItemFactory::CreateItem(GameItemType::Boss1);
  if (!boss) {
    // Without a boss there is nothing to beat: the clock runs on.
    LockProgress(false);
    return;
  }
  const GameSetting& s = Setting();
  // Without an enemy spawn point the boss stays where the factory placed it.
  if (SpawnPoint* e = GetEnemySpawnPoint()) boss->node()->SetPosition(e->node()->position());
  boss->GetRigidbody()->SetVelocity(s.BossSetting.Velocity);
  // The combo holds through the whole fight, however long between hits.
  if (ContinueScoreFeature* combo = featureMgr->GetComboFeature()) combo->StartBossCombo();
  StopWeapon();
  featureMgr->CloseDownFeature(FeatureManager::FeatureType::TimeScale);
  featureMgr->CloseDownFeature(FeatureManager::FeatureType::Resuce);
  featureMgr->CloseDownFeature(FeatureManager::FeatureType::MultiScore);
}

void GameLogicController::StartVictoryWait() {
  // A wait already in progress is kept, so a repeated call does not start a second one.
  if (!victoryWait_.IsDone()) return;
  victoryWait_ = hr::Routines::Every(
      [this]() {
        // Returning true ends the routine. The level may have been lost while waiting, and that
        // result stands.
        if (gameScene->AlreadySettle()) return true;
        // Returning false has the routine ask again later, until the scene allows a result.
        if (!gameScene->CanSettle()) return false;
        SettleGame(true);
        return true;
      },
      this);
}

void GameLogicController::CloseGameLogic() {
  if (gameTimer) gameTimer->Stop(true);
  // Dropping the pointer makes later pause, restore and lock calls skip the finished clock.
  gameTimer = nullptr;
  featureMgr->CloseDownAll();
  featureMgr->RemoveContinueScoreEvent({this, &GameLogicController::OnComboChange});
  if (AudioMgr* audio = GameMain::instance() ? GameMain::instance()->GetAudioMgr() : nullptr) audio->Stop_GameBG();
}

void GameLogicController::CleanGameScene() {
  gameScene->ClearGameScene();
}

void GameLogicController::SettleGame(bool isPass) {
  GameScene& scene = *gameScene;
  if (scene.AlreadySettle()) return;
  // Ending the guide may restore a pause, which can switch spawning and the clock back on, so it
  // comes before both are shut down.
  EndGuider();
  ++settleCount_;
  InPlayGame = false;
  // Nothing more is launched into a settled level, however it ended.
  PauseSpawn();
  CloseGameLogic();
  GameCity* city = Cities();
  bool firstPass = true;
  if (city) {
    // The stored grade is read before AutoUnlock writes the new one; afterwards a first pass could
    // no longer be recognised. A level without an entry, or with the grade none, counts as not
    // passed yet.
    IntMap<ScoreGrade> grades = city->GetCityLevelData(city->GetCurCityId());
    const ScoreGrade* stored = grades.Find(scene.level.id);
    firstPass = !stored || *stored == ScoreGrade::none;
  }
  // Comes after PauseSpawn, which does nothing once the scene is settled, and before the grade,
  // which depends on the scene's isPass.
  scene.Settle(isPass, firstPass);
  ScoreGrade grade = CalcScoreGrade();
  if (isPass) AutoUnlock(scene.level.id, grade);
  // The result screen pays when the player collects (or watches the video for twice as much).
  UIManager::Instance()->OpenPanel("SettlementPanel");
  StopWeapon();
  if (GameMain* root = GameMain::instance()) {
    auto tutorial = root->GetDataMgr().GetTutorialData(false);
    tutorial->AddPlayTimers();
    // The first settled level completes these three steps whether it was won or lost.
    if (tutorial->Main_1()) {
      tutorial->CompleteMain_1();
      tutorial->CompleteGame_1();
      tutorial->CompleteGame_2();
    }
  }
  if (isPass)
    MyGameTrack::instance().LevelPassEvent(LevelLabel());
  else
    MyGameTrack::instance().LevelFailEvent(LevelLabel());
  Debuger::LogFormat("level {0} settled: {1}, score {2}, grade {3}", LevelLabel(), isPass ? "passed" : "lost",
                     std::to_string(CalcTotalScore()), std::to_string(static_cast<int>(grade)));
  // Takes the level's game speed off again, so the result screen runs at normal time.
  SetTimeScale(1);
}

void GameLogicController::AutoUnlock(int levelId, ScoreGrade grade) {
  GameCity* city = Cities();
  GameMain* root = GameMain::instance();
  if (!city || !root) return;
  // The last level of a city has no next one to unlock.
  if (levelId + 1 < city->GetCurCityLevelCount()) city->UnlockLevel(levelId + 1);
  city->SetLevelGrade(levelId, grade);
  GoldStore* store = root->GetGoldStore();
  if (!store) return;
  auto user = root->GetUserData();
  // Products at or below the current level are unlocked, not just those that match it: with
  // UnlockLevel 2 and current level 3 the skill is requested again.
  for (const SkillProduct& product : store->setting().skills)
    if (city->GetCurCityLevelId() >= product.UnlockLevel) user->UnlockSkill(product.id);
}

// --- points and hit points -------------------------------------------------------------------

void GameLogicController::TakePoints(int point, bool isBomb) {
  GameScene& scene = *gameScene;
  // Animals still in the air after the result is in change nothing any more.
  if (scene.AlreadySettle()) return;
  // Bombs leave out the multiplier for repeated failures.
  float m = isBomb ? 0.0f : featureMgr->CalcFeatureFunishMultiple();
  // The first product is cut to a whole number and the second is rounded. With point 10, a level
  // multiplier of 0.5 and m = 0, raw is 15; a GameHpPunishMulti of -0.2 then gives 0.8 * 15 = 12
  // damage.
  int raw = Truncate((static_cast<double>(m) + 1) * ((static_cast<double>(scene.level.multiplier) + 1) * point));
  int damage = RoundHalfEven((static_cast<double>(Attributes().GameHpPunishMulti) + 1) * raw);
  scene.SetHpCurrent(SaturatedAdd(scene.HpCurrent(), -damage));
  GameCity* city = Cities();
  // In the first level of the first city hit points stop at 10, so it cannot be lost this way: 15
  // less 12 would be 3 and becomes 10.
  if (city && city->GetCurCityId() == 0 && scene.level.id == 0 && scene.HpCurrent() <= 10)
    scene.SetHpCurrent(10);
  // Listeners get the full damage even when the floor of 10 absorbed part of it.
  OnChange_HP.Invoke(scene.HpCurrent(), damage, isBomb);
  if (scene.HpCurrent() <= 0) {
    PauseSpawn();
    SettleGame(false);
  }
}

void GameLogicController::BonudsPoints(int point) {
  GameScene& scene = *gameScene;
  if (scene.AlreadySettle()) return;
  const GameAdditionalAttributes& a = Attributes();
  // The two score attributes are added together before they multiply. With a feature multiple of
  // 0.5, no level bonus, point 10 and both attributes at 0.25, this is 1.5 * 10 * 1.5 = 22.5,
  // which rounds to 22.
  double added = (static_cast<double>(featureMgr->CalcFeatureScoreMultiple()) + 1) *
                 ((static_cast<double>(scene.level.bonusMultiplier) + 1) * point) *
                 (static_cast<double>(a.GameScoreBonudsMulti) + 1 + a.AnimalScoreBonudsMulti);
  int add = RoundHalfEven(added);
  scene.gameScore = SaturatedAdd(scene.gameScore, add);
  OnChange_GameScore.Invoke(scene.gameScore, add);
  OnChange_TotalScore.Invoke(CalcTotalScore());
}

void GameLogicController::PerfectBonuds(int point, int whichNum) {
  GameScene& scene = *gameScene;
  if (whichNum <= 0 || scene.AlreadySettle()) return;
  const PerfectAttackData& p = Setting().perfectAttack;
  int base = Truncate((static_cast<double>(scene.level.bonusMultiplier) + 1) * point);
  // Up to PerfectNum the factor stays at BaseMultiple, then it grows with each further one. With
  // base multiple 1, growth 0.5 and PerfectNum 3, the fifth gives 1 + 0.5 * 2 = 2, so a base of 15
  // adds 30.
  double factor = p.BaseMultiple + (whichNum > p.PerfectNum ? p.GrowMultiple * (whichNum - p.PerfectNum) : 0.0);
  // Kept apart from gameScore, so it raises the total without a game score event.
  scene.PerfectBonudsSource = SaturatedAdd(scene.PerfectBonudsSource, Truncate(factor * base));
  OnChange_TotalScore.Invoke(CalcTotalScore());
}

// --- score, grade and rewards ----------------------------------------------------------------

int GameLogicController::CalcComboScore() const {
  const LevelData& level = gameScene->level;
  const ContinueScoreFeature* combo = featureMgr->GetComboFeature();
  int c = combo ? combo->ComboCounter_2() : 0;
  int b = combo ? combo->BossComboCounter() : 0;
  // A combo below 2 is worth nothing, while the boss combo has no such minimum. Each part is cut
  // on its own: a multiple of 1.5 with a combo of 3 gives 4.
  int part1 = c >= 2 ? Truncate(static_cast<double>(level.comboMultiple) * c) : 0;
  int part2 = Truncate(static_cast<double>(level.bossComboMultiple) * b);
  return SaturatedAdd(part1, part2);
}

int64_t GameLogicController::CalcTotalScore() const {
  // Summed in 64 bits: a long run must not wrap the total into a negative score.
  return static_cast<int64_t>(gameScene->gameScore) + CalcComboScore() + gameScene->PerfectBonudsSource;
}

ScoreGrade GameLogicController::CalcScoreGrade() const {
  const GameScene& scene = *gameScene;
  // A lost level is graded C whatever its score.
  if (!scene.isPass) return ScoreGrade::C;
  // A level that expects nothing is met by any score.
  float r = scene.level.ExpectScore > 0 ? static_cast<float>(CalcTotalScore()) / scene.level.ExpectScore : 1.0f;
  const ScoreGradeData& g = Setting().ScoreGradeData;
  // Tested from the highest grade down, so the thresholds must fall from S to B. With 900 points
  // of 1000 expected, and thresholds of 1 for S and 0.8 for A, the grade is A.
  if (r >= g.Grade_S) return ScoreGrade::S;
  if (r >= g.Grade_A) return ScoreGrade::A;
  if (r >= g.Grade_B) return ScoreGrade::B;
  return ScoreGrade::C;
}

int GameLogicController::CalcDiamond() {
  const GameScene& scene = *gameScene;
  if (!scene.isPass) return 0;
  GameCity* city = Cities();
  if (!city) return 0;
  double r = scene.level.ExpectScore > 0 ? static_cast<double>(CalcTotalScore()) / scene.level.ExpectScore : 1.0;
  // The ratio is capped at 1, so points beyond the expected score earn no more diamonds. Half the
  // expected score with a DiamondAmount of 40 gives 20; a FightAgainDiamond of 0.5 makes a replay
  // worth 10, and a bonus of 0.25 turns that into 12.5, rounded to 12.
  double d = std::clamp(r, 0.0, 1.0) * city->GetCityById(city->GetCurCityId()).DiamondAmount;
  if (!scene.isFirstPass) d *= Setting().FightAgainDiamond;
  return RoundHalfEven(d * (static_cast<double>(Attributes().GameDiamondBonudsMulti) + 1));
}

// Pays out on each call, so a result must be collected once. The amount is worked out from the
// scene at that moment, so it has to happen before another level resets it.
int GameLogicController::PickupSettleDiamond(int multiple) {
  int amount = RoundHalfEven(static_cast<double>(multiple) * CalcDiamond());
  AddDiamond(amount);
  settleDiamond_ = amount;
  return amount;
}

void GameLogicController::AddGold(int64_t gold) {
  if (GameMain* root = GameMain::instance()) root->GetUserData()->AddGold(gold);
}

void GameLogicController::AddDiamond(int diamond) {
  if (GameMain* root = GameMain::instance()) root->GetUserData()->AddDiamond(diamond);
}

// --- pause and time --------------------------------------------------------------------------

float GameLogicController::SetTimeScale(float timeScale) {
  hr::Time::SetTimeScale(timeScale);
  // The physics step shrinks with the time scale, so the number of steps per real second stays at
  // 50: a scale of 0.5 gives a step of 0.01.
  hr::Time::SetFixedDeltaTime(timeScale * 0.02f);
  float previous = currentTimeScale;
  currentTimeScale = timeScale;
  return previous;
}

void GameLogicController::PasueGame() {
  SpawnPoint* e = GetEnemySpawnPoint();
  SpawnPoint* p = GetPropSpawnPoint();
  // Saved before anything is changed. A nested pause therefore saves the paused state, and
  // restoring it leaves the level paused.
  pauseDatas.push({hr::Time::TimeScale(), e && e->IsEnabled(), p && p->IsEnabled(), gameScene->AlreadySettle()});
  // Close to a standstill but not zero, which also keeps the physics step above zero.
  SetTimeScale(0.001f);
  featureMgr->PauseAll();
  if (gameTimer) gameTimer->Pause();
  if (e) e->SetEnabled(false);
  if (p) p->SetEnabled(false);
  if (AudioMgr* audio = GameMain::instance() ? GameMain::instance()->GetAudioMgr() : nullptr) audio->Pause_GameBG();
}

void GameLogicController::RestoreGame() {
  if (pauseDatas.empty()) {
    Debuger::LogWarning("RestoreGame without a pause");
    return;
  }
  GamePauseData entry = pauseDatas.top();
  SetTimeScale(entry.TimeScale);
  // Only the outermost restore lets the features and the clock run again: an inner one leaves
  // the level paused by the pause around it.
  if (pauseDatas.size() == 1) {
    // When progress is locked for a boss fight the clock stays stopped even after the last pause
    // is lifted.
    featureMgr->RestoreAll();
    if (!lockProgress) ResumeClock();
  }
  // Spawn points return to what they were before the pause, so one that was already off stays off.
  if (SpawnPoint* e = GetEnemySpawnPoint()) e->SetEnabled(entry.EnemySpawning);
  if (SpawnPoint* p = GetPropSpawnPoint()) p->SetEnabled(entry.PropSpawning);
  if (AudioMgr* audio = GameMain::instance() ? GameMain::instance()->GetAudioMgr() : nullptr) audio->Restore_GameBG();
  // Removed last, because the size test above counts this entry to recognise the outermost pause.
  pauseDatas.pop();
}

void GameLogicController::PauseSpawn() {
  if (gameScene->AlreadySettle()) return;
  if (SpawnPoint* e = GetEnemySpawnPoint()) e->SetEnabled(false);
  if (SpawnPoint* p = GetPropSpawnPoint()) p->SetEnabled(false);
}

void GameLogicController::RestoreSpawn() {
  // Keeps a late call from starting spawns in a settled level.
  if (gameScene->AlreadySettle()) return;
  if (SpawnPoint* e = GetEnemySpawnPoint()) e->SetEnabled(true);
  if (SpawnPoint* p = GetPropSpawnPoint()) p->SetEnabled(true);
}

// This lock is separate from the pause stack: RestoreGame checks it before it lets the clock go
// on.
void GameLogicController::LockProgress(bool lock) {
  lockProgress = lock;
  if (lock) {
    if (gameTimer) gameTimer->Pause();
  } else {
    ResumeClock();
  }
}

void GameLogicController::ResumeClock() {
  // Playing a clock that has run out would start the level over: only a paused one goes on.
  if (gameTimer && gameTimer->status() == TimerStatus::pausing) gameTimer->Play();
}

// The clock goes on from where the boss stopped it, and its end then leads to the victory wait.
void GameLogicController::KillBoss() { LockProgress(false); }

void GameLogicController::OnApplicationFocus(bool hasFocus) {
  // Outside a level the focus is ignored. Within one, losing it adds a pause to the stack and
  // regaining it removes one, so a pause already held by the guide stays in force.
  if (!InPlayGame) return;
  if (hasFocus)
    RestoreGame();
  else
    PasueGame();
}

// --- relays ----------------------------------------------------------------------------------

void GameLogicController::SpawnDelegate(AbstractItem* item) {
  if (!item) return;
  // The enemy type is tested before the collider, so an EnemyItem is listed as an enemy whatever
  // its collider type is.
  if (dynamic_cast<EnemyItem*>(item))
    gameScene->AddEnemy(item);
  else if (item->GetColliderType() == ColliderType::Boss)
    gameScene->AddBoss(item);
  else
    gameScene->AddProp(item);
  // Raised after the scene has taken the item in, so listeners find it there.
  OnSpawnHandler.Invoke(item);
}

void GameLogicController::OnComboChange(int, TimerObj*) {
  // The combo counter itself is the in-level screen's: it listens to the combo on its own.
  OnChange_TotalScore.Invoke(CalcTotalScore());
}

void GameLogicController::StopWeapon() {
  if (GameMain* root = GameMain::instance()) root->GetSkillManager()->StopSKill();
}

void GameLogicController::OnScreenGesture(const hr::DragGestureEvent& args) {
  GameMain* root = GameMain::instance();
  if (!root) return;
  SkillManager* skills = root->GetSkillManager();
  // Handled before the camera is needed, so the weapon is reset even when there is no camera.
  if (args.phase == hr::GesturePhase::Ended) {
    skills->ResetSkill();
    return;
  }
  hr::Camera* camera = root->GameCamera();
  if (!camera) return;
  // Both ends of the latest drag step are converted from screen to world positions, since the
  // skill works in the play field.
  skills->UseSkill(camera->ScreenToWorld(args.previousPosition), {camera->ScreenToWorld(args.position)});
}

}  // namespace hayride
