// GameLogicController: runs one level at a time. GameMain adds it to its own node at start, so
// there is one for the whole run. It owns the level state (GameScene), the feature manager, the
// level clock and the two spawn points; it starts a level, ticks its clock, launches the boss,
// applies the dangerous-time spawn pause, takes hit points and adds points when items report
// them, pauses and resumes the whole level, and settles it when the clock has run out and the
// field is empty, or when the truck's hit points reach zero.
//
//   auto* level = GameMain::instance()->GetLogicController();
//   level->InitGameScene(levelData);   // behind the transition cover
//   level->StartGame(levelData);
//   level->AddOnChange_HP(this, &Hud::OnHp);
//
// Items call TakePoints, BonudsPoints and PerfectBonuds; the item factory calls SpawnDelegate;
// a weapon calls SkillSwipeDelegate when it first touches an attackable item; the drag gesture
// calls OnScreenGesture for every step, which drives the weapon manager.
//
// Pauses nest: every PasueGame is undone by one RestoreGame, innermost first. Every change of
// the game's time scale goes through SetTimeScale, which keeps the fixed physics step at
// time scale × 0.02 s.
#pragma once

#include <memory>
#include <stack>
#include <string>

#include "core/game_scene.h"
#include "core/settings/level_setting.h"
#include "data/score_grade.h"
#include "engine/callback.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routines.h"
#include "gameplay/features/feature_manager.h"

namespace hr {
struct DragGestureEvent;
}

namespace hayride {

class AbstractItem;
class AbsGameCollider;
class GameGuider;
class SpawnPoint;
class TimerObj;

struct GamePauseData {
  float TimeScale = 1;
  bool EnemySpawning = false;
  bool PropSpawning = false;
  bool HadSettle = false;  // recorded, not read back
};

class GameLogicController : public hr::Component {
 public:
  using HpHandler = hr::Delegate<int, int, bool>;
  using GameScoreHandler = hr::Delegate<int64_t, int64_t>;
  using TotalScoreHandler = hr::Delegate<int64_t>;
  using SpawnHandler = hr::Delegate<AbstractItem*>;
  using SwipeHandler = hr::Delegate<AbsGameCollider*>;
  using ProgressHandler = hr::Delegate<float, float>;

  GameLogicController();
  ~GameLogicController() override;

  // --- callbacks -------------------------------------------------------------------------------
  void AddOnChange_HP(HpHandler h) { OnChange_HP.Add(std::move(h)); }
  void RemoveOnChange_HP(const HpHandler& h) { OnChange_HP.Remove(h); }
  void AddOnChange_GameScore(GameScoreHandler h) { OnChange_GameScore.Add(std::move(h)); }
  void RemoveOnChange_GameScore(const GameScoreHandler& h) { OnChange_GameScore.Remove(h); }
  void AddOnChange_TotalScore(TotalScoreHandler h) { OnChange_TotalScore.Add(std::move(h)); }
  void RemoveOnChange_TotalScore(const TotalScoreHandler& h) { OnChange_TotalScore.Remove(h); }
  void AddOnSpawnHandler(SpawnHandler h) { OnSpawnHandler.Add(std::move(h)); }
  void RemoveOnSpawnHandler(const SpawnHandler& h) { OnSpawnHandler.Remove(h); }
  void AddOnSwipeTrigger(SwipeHandler h) { OnSwipeTrigger.Add(std::move(h)); }
  void RemoveOnSwipeTrigger(const SwipeHandler& h) { OnSwipeTrigger.Remove(h); }
  void AddOnGameProgress(ProgressHandler h) { OnGameProgress.Add(std::move(h)); }
  void RemoveOnGameProgress(const ProgressHandler& h) { OnGameProgress.Remove(h); }

  // --- level run -------------------------------------------------------------------------------
  // What the level chooser does: ends a level still running without settling it, empties the
  // field, prepares `level` and starts it.
  void PlayLevel(const LevelData& level);
  void InitGameScene(const LevelData& level);
  void StartGame(const LevelData& level);
  void GameTimerHandler(TimerObj* timer);
  void SettleGame(bool isPass);
  void CloseGameLogic();
  // Unlocks the next level of the current city, stores `grade` for `levelId` and unlocks the
  // weapons whose level has been reached.
  void AutoUnlock(int levelId, ScoreGrade grade);
  void CleanGameScene();
  GameScene& GetGameScene() { return *gameScene; }
  const GameScene& GetGameScene() const { return *gameScene; }
  FeatureManager& GetFeatureManager() { return *featureMgr; }
  SpawnPoint* GetEnemySpawnPoint();
  SpawnPoint* GetPropSpawnPoint();
  float GetPlayProgress() const { return gameScene->gameProgress(); }
  TimerObj* GetGameTimer() const { return gameTimer.Get(); }
  // The in-level guide of the running level (null when no level guide is pending).
  GameGuider* GetGameGuider() const { return gameGuider.get(); }

  // --- points and hit points (called by items) -------------------------------------------------
  void TakePoints(int point, bool isBomb);
  void BonudsPoints(int point);
  void PerfectBonuds(int point, int whichNum);

  // --- score, grade and rewards ------------------------------------------------------------------
  int CalcGameScore() const { return gameScene->gameScore; }
  int64_t CalcPerfectScore() const { return gameScene->PerfectBonudsSource; }
  int CalcComboScore() const;
  int64_t CalcTotalScore() const;
  ScoreGrade CalcScoreGrade() const;
  int CalcDiamond();
  int PickupSettleDiamond(int multiple);
  void AddGold(int64_t gold);
  void AddDiamond(int diamond);
  // Diamonds the level's settlement paid (0 until the player collects on the result screen).
  int SettleDiamond() const { return settleDiamond_; }
  // Levels settled in this run; tells one settlement from the next.
  int SettleCount() const { return settleCount_; }

  // --- pause and time ---------------------------------------------------------------------------
  void PasueGame();
  void RestoreGame();
  size_t PauseDepth() const { return pauseDatas.size(); }
  // Returns the previous time scale.
  float SetTimeScale(float timeScale);
  void PauseSpawn();
  void RestoreSpawn();
  void LockProgress(bool lock);
  void KillBoss();

  // --- relays -----------------------------------------------------------------------------------
  void SpawnDelegate(AbstractItem* item);
  void SkillSwipeDelegate(AbsGameCollider* collider) { OnSwipeTrigger.Invoke(collider); }
  void OnComboChange(int count, TimerObj* timer);
  // One step of the screen drag: drives the weapon manager with the previous and the current
  // finger point in world coordinates; an ended gesture lifts the weapon.
  void OnScreenGesture(const hr::DragGestureEvent& args);

  // City and level label of the level in play, e.g. "01_05".
  std::string LevelLabel() const;
  bool IsInPlayGame() const { return InPlayGame; }
  bool IsLockProgress() const { return lockProgress; }
  float CurrentTimeScale() const { return currentTimeScale; }

  void Awake() override;
  // Keeps the field laid out to the view while a level runs (see GameScene::FollowViewWidth).
  void LateUpdate() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

  std::unique_ptr<GameScene> gameScene;
  std::unique_ptr<FeatureManager> featureMgr;
  float currentTimeScale = 1;
  hr::Ref<TimerObj> gameTimer;
  // Made by StartGame while a level guide is pending; ends with the level run.
  std::unique_ptr<GameGuider> gameGuider;
  hr::Ref<SpawnPoint> enemySpawnPoint;
  hr::Ref<SpawnPoint> propSpawnPoint;
  hr::CallbackList<int, int, bool> OnChange_HP;
  hr::CallbackList<int64_t, int64_t> OnChange_GameScore;
  hr::CallbackList<int64_t> OnChange_TotalScore;
  hr::CallbackList<AbstractItem*> OnSpawnHandler;
  hr::CallbackList<AbsGameCollider*> OnSwipeTrigger;
  hr::CallbackList<float, float> OnGameProgress;
  bool lockProgress = false;
  bool InPlayGame = false;
  std::stack<GamePauseData> pauseDatas;

 private:
  void SpawnBoss();
  void StartVictoryWait();
  void StartGuider();
  void EndGuider();
  void StopWeapon();
  void ResumeClock();
  void DangerousPauseOver(TimerObj* timer);
  hr::RoutineHandle victoryWait_;
  hr::Ref<TimerObj> dangerousTimer_;
  int settleDiamond_ = 0;
  int settleCount_ = 0;
};

}  // namespace hayride
