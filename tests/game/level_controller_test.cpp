// The level controller's run: nested pauses and focus, the time scale, the end of the clock with
// items still in the air, the dangerous-time pause, settlement and unlocking; and the level
// state's own rules (hit-point clamp, progress, clearing, what blocks settling).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game_scene.h"
#include "core/settings/game_setting.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "data/user_data.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/time.h"
#include "level_fixture_test.h"
#include "util/scroll_bg.h"
#include "util/timer_obj.h"

namespace hayride::testing {
namespace {

// Steps: P pause, R restore, L focus lost, G focus gained. After every step the time scale in
// force and whether the enemy spawn point runs.
struct PauseCase {
  // Becomes part of the test's name through the generator at the end of the table, so it has to be
  // unique there and made of characters gtest accepts in a name, with no spaces.
  const char* name;
  const char* steps;
  // One expected scale for each letter of steps, read by the same index.
  std::vector<float> scales;
  bool spawningAtEnd;
};

class NestedPause : public LevelTest, public ::testing::WithParamInterface<PauseCase> {};

// The scale is set to 0.5 before the first step, so a restore that simply went back to 1 would
// fail. Each pause has to remember the scale it found, and only the restore that closes the
// outermost one may bring 0.5 back.
TEST_P(NestedPause, InnermostRestoreBringsBackItsOwnState) {
  const PauseCase& c = GetParam();
  LevelData l = Prepare(1);
  level_->StartGame(l);
  level_->SetTimeScale(0.5f);  // as slow motion would
  std::string steps = c.steps;
  // Fatal on purpose: the loop indexes scales by step, and a table row with too few values would
  // read past the end.
  ASSERT_EQ(steps.size(), c.scales.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    // A letter outside P, R, L and G matches no case and passes silently, so a typing slip in a
    // row shows up only if the scale then differs.
    switch (steps[i]) {
      case 'P': level_->PasueGame(); break;
      case 'R': level_->RestoreGame(); break;
      case 'L': engine_->SetFocus(false); break;
      case 'G': engine_->SetFocus(true); break;
    }
    EXPECT_FLOAT_EQ(hr::Time::TimeScale(), c.scales[i]) << "after step " << i << " of " << c.steps;
  }
  // The spawn point and the level clock have to stop and resume together; a clock running on over
  // a stopped field would use up the level's time.
  EXPECT_EQ(level_->GetEnemySpawnPoint()->IsEnabled(), c.spawningAtEnd);
  EXPECT_EQ(level_->GetGameTimer()->status() == TimerStatus::playing, c.spawningAtEnd);
}

// PLGR, traced: P takes 0.5 down to 0.001, L nests a second pause, G undoes only that one and
// leaves 0.001, R closes the last and gives 0.5. In PRR the second R finds no open pause and must
// leave 0.5 alone. PLG ends one pause deep, so spawning and the clock are still off.
INSTANTIATE_TEST_SUITE_P(
    Table, NestedPause,
    ::testing::Values(PauseCase{"PauseRestore", "PR", {0.001f, 0.5f}, true},
                      PauseCase{"FocusInsidePause", "PLGR", {0.001f, 0.001f, 0.001f, 0.5f}, true},
                      PauseCase{"PauseInsideFocus", "LPRG", {0.001f, 0.001f, 0.001f, 0.5f}, true},
                      PauseCase{"StillPausedOnce", "PLG", {0.001f, 0.001f, 0.001f}, false},
                      PauseCase{"ExtraRestoreIsHarmless", "PRR", {0.001f, 0.5f, 0.5f}, true}),
    [](const auto& info) { return info.param.name; });

// No level has been started here. A focus loss that pushed a pause anyway would leave the depth or
// the time scale changed before the first level.
TEST_F(LevelTest, FocusOutsideALevelChangesNothing) {
  engine_->SetFocus(false);
  engine_->SetFocus(true);
  EXPECT_EQ(level_->PauseDepth(), 0u);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 1.0f);
}

// SetTimeScale returns the scale it replaces, which lets a caller put it back: first 1, then 0.5.
// The physics step is 0.02 times the scale, so 0.5 gives 0.01 and 2 gives 0.04.
TEST_F(LevelTest, TimeScaleKeepsThePhysicsStepInProportion) {
  EXPECT_FLOAT_EQ(level_->SetTimeScale(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(hr::Time::FixedDeltaTime(), 0.01f);
  EXPECT_FLOAT_EQ(level_->SetTimeScale(2.0f), 0.5f);
  EXPECT_FLOAT_EQ(hr::Time::FixedDeltaTime(), 0.04f);
}

TEST_F(LevelTest, LevelLabelIsOneBasedWithTwoDigits) {
  Prepare(4);
  EXPECT_EQ(level_->LevelLabel(), "01_05");
}

TEST_F(LevelTest, ClockOverWaitsForTheFieldToEmpty) {
  LevelData l = Prepare(1);
  l.TotalTime = 1;
  // Prepare returned a copy, so shortening it does not reach the scene. The changed level is
  // written back so that the scene and StartGame work from the same one-second clock.
  Scene().level = l;
  level_->StartGame(l);
  EnemyItem* enemy = MakeEnemy();
  // Ninety frames are about 1.5 seconds at 60 frames a second, safely past the one-second clock.
  Frames(90);
  EXPECT_FALSE(Scene().AlreadySettle()) << "an enemy is still in the air";
  EXPECT_FALSE(level_->GetEnemySpawnPoint()->IsEnabled()) << "spawning ended with the clock";
  // The enemy was the last thing holding the result back. Once it leaves the level's list, the
  // wait has to notice within the next two frames.
  enemy->DestroyItem();
  Frames(2);
  EXPECT_TRUE(Scene().AlreadySettle());
  EXPECT_TRUE(Scene().isPass);
  EXPECT_TRUE(Scene().isFirstPass);
  EXPECT_EQ(Cities().GetCityLevelId(0), 2) << "the next level is unlocked";
  // The pass also stores a grade under the index of the level just played, 1, while the unlocked
  // index moves on to 2.
  EXPECT_EQ(Cities().GetCityLevelData(0).Find(1) != nullptr, true);
}

// Regaining focus and unlocking progress both normally set a stopped clock going. After the clock
// has ended they must leave it ended, or the level would run its time again with playTime counting
// from the start.
TEST_F(LevelTest, FocusDuringTheWaitDoesNotStartTheClockOver) {
  LevelData l = Prepare(1);
  l.TotalTime = 1;
  Scene().level = l;
  level_->StartGame(l);
  EnemyItem* enemy = MakeEnemy();
  Frames(90);
  // The rest means something only if the wait has begun; with the clock still running, a restart
  // could not be told from an ordinary resume.
  ASSERT_EQ(level_->GetGameTimer()->status(), TimerStatus::ended);
  engine_->SetFocus(false);
  Frames(5);
  engine_->SetFocus(true);
  level_->LockProgress(false);
  Frames(5);
  EXPECT_EQ(level_->GetGameTimer()->status(), TimerStatus::ended);
  EXPECT_FLOAT_EQ(Scene().playTime, 1.0f);
  enemy->DestroyItem();
  Frames(2);
  EXPECT_TRUE(Scene().AlreadySettle());
  EXPECT_TRUE(Scene().isPass);
}

TEST_F(LevelTest, LosingDuringTheWaitSettlesAsLostOnce) {
  LevelData l = Prepare(1);
  l.TotalTime = 1;
  Scene().level = l;
  level_->StartGame(l);
  MakeEnemy();
  Frames(90);
  ASSERT_FALSE(Scene().AlreadySettle());
  // The loss has to exceed the truck's whole capacity. It settles inside this call, with no frame
  // in between, although the victory wait is still pending.
  level_->TakePoints(1000, false);
  EXPECT_TRUE(Scene().AlreadySettle());
  EXPECT_FALSE(Scene().isPass);
  // Read after the loss has settled. A second settlement by the wait would count another play, and
  // the comparison at the end would show it.
  int settledPlays = root_->GetDataMgr().GetTutorialData(false)->PlayTimes();
  level_->BonudsPoints(10);
  level_->PerfectBonuds(10, 4);
  level_->TakePoints(1, false);
  EXPECT_EQ(level_->CalcTotalScore(), 0) << "the result is in: late animals change nothing";
  EXPECT_EQ(Scene().HpCurrent(), 0);
  Frames(5);
  EXPECT_FALSE(Scene().isPass) << "the victory wait does not settle a second time";
  EXPECT_EQ(root_->GetDataMgr().GetTutorialData(false)->PlayTimes(), settledPlays);
}

TEST_F(LevelTest, PassingUnlocksTheWeaponsOfTheLevelReached) {
  // The weapons unlock at levels 0, 4, 9 and 14 of a city.
  for (int i = 1; i <= 4; ++i) Cities().UnlockLevel(i);
  LevelData l = Prepare(4);
  level_->StartGame(l);
  level_->SettleGame(true);
  // Passing index 4 reaches level 5. That is past the thresholds 0 and 4 but short of 9, so
  // weapons 0 and 1 are held and 2 is not.
  ASSERT_EQ(Cities().GetCurCityLevelId(), 5);
  const auto& skills = root_->GetUserData()->SkillsLevel();
  EXPECT_TRUE(skills.Contains(0));
  EXPECT_TRUE(skills.Contains(1));
  EXPECT_FALSE(skills.Contains(2));
}

TEST_F(LevelTest, RepeatedPassIsNotAFirstPassAndKeepsTheBetterGrade) {
  LevelData l = Prepare(1);
  // A grade already stored for this level is what sets this run apart from a first pass. The run
  // itself scores no points, so its own result must not replace the A.
  Cities().SetLevelGrade(1, ScoreGrade::A);
  level_->StartGame(l);
  level_->SettleGame(true);
  EXPECT_FALSE(Scene().isFirstPass);
  EXPECT_EQ(*Cities().GetCityLevelData(0).Find(1), ScoreGrade::A);
}

TEST_F(LevelTest, DangerousTimePausesOnceAndOnlyEnemiesResume) {
  LevelData l = Prepare(1);
  l.DangerousTime = 0.5f;
  l.TotalTime = 30;
  Scene().level = l;
  level_->StartGame(l);
  // Forty frames are about 0.67 seconds, past the 0.5 at which the dangerous time begins and far
  // from the 30-second end.
  Frames(40);
  EXPECT_TRUE(Scene().AlreadyDrangerousTime);
  EXPECT_FALSE(level_->GetEnemySpawnPoint()->IsEnabled());
  EXPECT_FALSE(level_->GetPropSpawnPoint()->IsEnabled());
  float pause = root_->GetGameSetting().DangerousPauseTime;
  // The cast drops a fraction of a frame; the ten extra frames cover that and the frame in which
  // spawning resumes.
  Frames(static_cast<int>(pause * 60) + 10);
  EXPECT_TRUE(level_->GetEnemySpawnPoint()->IsEnabled());
  EXPECT_FALSE(level_->GetPropSpawnPoint()->IsEnabled());
}

TEST_F(LevelTest, SettledLevelIgnoresSpawnChanges) {
  LevelData l = Prepare(1);
  level_->StartGame(l);
  level_->SettleGame(false);
  EXPECT_FALSE(level_->GetEnemySpawnPoint()->IsEnabled()) << "settling stops the launches";
  // RestoreSpawn is what would normally switch launching on again. On a settled level it has to do
  // nothing, or animals would rise behind the result.
  level_->RestoreSpawn();
  EXPECT_FALSE(level_->GetEnemySpawnPoint()->IsEnabled());
  EXPECT_FALSE(level_->GetPropSpawnPoint()->IsEnabled());
}

TEST_F(LevelTest, HitPointsClampAndProgressStaysInRange) {
  Prepare(1);
  // The maximum is set first because the setter clamps against it: -5 becomes 0 and 40 becomes 12.
  Scene().hpMax = 12;
  Scene().SetHpCurrent(-5);
  EXPECT_EQ(Scene().HpCurrent(), 0);
  Scene().SetHpCurrent(40);
  EXPECT_EQ(Scene().HpCurrent(), 12);
  Scene().totalTime = 60;
  Scene().playTime = 0;
  EXPECT_FLOAT_EQ(Scene().gameProgress(), 0.0f);
  // 75 of 60 seconds would be 1.25, so the progress is capped at 1.
  Scene().playTime = 75;
  EXPECT_FLOAT_EQ(Scene().gameProgress(), 1.0f);
}

TEST_F(LevelTest, HitPointsComeFromTheTruckLevel) {
  Prepare(1);
  EXPECT_EQ(Scene().hpMax, root_->GetCarLevel(root_->GetUserData()->CarLevelId())->capacity);
  EXPECT_EQ(Scene().HpCurrent(), Scene().hpMax);
}

TEST_F(LevelTest, ClearingDestroysEveryListedItem) {
  Prepare(1);
  // Held as Refs, not raw pointers, because a Ref tests false once its node is gone. That makes
  // the last check possible without touching freed memory.
  std::vector<hr::Ref<EnemyItem>> enemies;
  for (int i = 0; i < 5; ++i) enemies.emplace_back(MakeEnemy({static_cast<float>(i), 0}));
  ASSERT_EQ(Scene().enemys.size(), 5u);
  level_->CleanGameScene();
  EXPECT_TRUE(Scene().enemys.empty());
  // Destruction has two stages: the item is marked and unlisted at once, while its node lives
  // until the frame ends.
  for (auto& e : enemies) EXPECT_TRUE(e->IsDestroyed());
  Frames(1);
  for (auto& e : enemies) EXPECT_FALSE(e) << "the nodes are gone at the end of the frame";
}

TEST_F(LevelTest, OnePowerUpInTheAirBlocksSettling) {
  Prepare(1);
  EXPECT_TRUE(Scene().CanSettle());
  auto* prop = MakeEnemy();
  // The factory has listed the item as an enemy. Clearing that list leaves the prop list as the
  // only thing that can block settling.
  Scene().enemys.clear();
  Scene().AddProp(prop);
  EXPECT_FALSE(Scene().CanSettle());
  prop->DestroyItem();
  EXPECT_TRUE(Scene().CanSettle());
}

TEST_F(LevelTest, ANewLevelStartsFromAFreshState) {
  LevelData l = Prepare(1);
  level_->StartGame(l);
  level_->BonudsPoints(50);
  level_->PerfectBonuds(10, 3);
  // Left locked on purpose: nothing here releases it, so PlayLevel has to.
  level_->LockProgress(true);
  level_->SettleGame(true);
  level_->PlayLevel(l);
  EXPECT_EQ(Scene().gameScore, 0);
  EXPECT_EQ(Scene().PerfectBonudsSource, 0);
  EXPECT_FALSE(Scene().AlreadySettle());
  EXPECT_FALSE(level_->IsLockProgress()) << "a clock held by the last level must not freeze this one";
  EXPECT_TRUE(level_->IsInPlayGame());
}

// The truck and the fences at the edges of a view `w` wide, as the level lays them out.
void ExpectLaidOutTo(GameMain& root, float w) {
  // A failed ASSERT in this helper returns from the helper only; the calling test carries on with
  // its next line.
  const GameSetting& g = root.GetGameSetting();
  hr::Node* field = root.GetGameSceneObj();
  ASSERT_NE(field, nullptr);
  EXPECT_NEAR(field->Find("CarRoot")->localPosition().x, -w / 2 + g.CarPosDelta.x, 1e-4f);
  EXPECT_NEAR(field->Find("FailureFence/FailureFenceObj_L")->localPosition().x, -w / 2 - 1.2f, 1e-4f);
  EXPECT_NEAR(field->Find("FailureFence/FailureFenceObj_R")->localPosition().x, w / 2 + 1.2f, 1e-4f);
  // The spawn point: as authored from the left edge at 16:9 and wider; in a narrower view it stays
  // as far inside the right edge, so animals rise in sight and not beyond the right fence.
  const float spawnX = field->Find("SpawnPoint")->localPosition().x;
  // OrthoSize is half the view's height, so twice that times the aspect is the width. The inset is
  // what remains to the right of the spawn point at that width.
  const float referenceWidth = 2 * g.CameraData.OrthoSize * GameScene::kReferenceAspect;
  const float inset = referenceWidth - g.spawnSetting.spawnPosition.x;
  // At exactly the reference width both formulas give the same position, so the tolerance only
  // absorbs float rounding and cannot pick a wrong answer.
  if (w >= referenceWidth - 1e-3f)
    EXPECT_NEAR(spawnX, g.spawnSetting.spawnPosition.x - w / 2, 1e-4f);
  else
    EXPECT_NEAR(spawnX, w / 2 - inset, 1e-4f);
  EXPECT_LT(spawnX + g.spawnSetting.spawnOffset.x, w / 2) << "animals launched from outside the view";
}

// A desktop window can change shape between two levels: the next level is laid out to the view
// it is played in, so the truck and the fences stay at the edges the player sees.
TEST_F(LevelTest, EachLevelIsLaidOutToTheViewItIsPlayedIn) {
  hr::Renderer screen(1280, 720);
  LevelData l = Cities().GetCurCityLevel(0);
  // The shapes are 16:9, 4:3, 3:2, 16:10 and 21:9. They go narrower and then wider than the
  // reference, so both spawn formulas are used and a layout left over from the previous shape
  // would fail.
  for (auto [width, height] :
       {std::pair{1280, 720}, std::pair{960, 720}, std::pair{1080, 720}, std::pair{1152, 720}, std::pair{1680, 720}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ASSERT_TRUE(screen.Resize(width, height));
    level_->PlayLevel(l);
    const float w = root_->ViewSize().x;
    EXPECT_NEAR(w, 2 * root_->GameCamera()->size * width / height, 1e-3f);
    ExpectLaidOutTo(*root_, w);
  }
}

// Resized during a level: the field follows within a frame, and the scrolling background is
// built anew for the new width (a layer measures the view when it starts).
TEST_F(LevelTest, AWindowResizedDuringALevelKeepsTheFieldAtItsEdges) {
  hr::Renderer screen(1280, 720);
  level_->PlayLevel(Cities().GetCurCityLevel(0));
  Frames(2);
  ASSERT_TRUE(screen.Resize(1680, 720));
  Frames(2);
  const float w = root_->ViewSize().x;
  ExpectLaidOutTo(*root_, w);
  hr::Node* bg = root_->GetGameSceneObj()->Find("GameBGRoot");
  ASSERT_NE(bg, nullptr);
  auto layers = bg->GetComponentsInChildren<ScrollBG>();
  // Without this, an empty list of layers would let the loop below pass with nothing checked.
  ASSERT_FALSE(layers.empty());
  for (ScrollBG* layer : layers) EXPECT_NEAR(layer->viewSize.x, w, 1e-3f) << layer->node()->name();
  EXPECT_TRUE(level_->IsInPlayGame()) << "the level plays on";
}

}  // namespace
}  // namespace hayride::testing
