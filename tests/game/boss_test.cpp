// The boss fight on a booted game: hits counted at most once per interval and only for strong
// strokes, the damage pictures, the countdown's two endings, the finishing blow's angle, and a
// boss that is never hit. Strokes are given straight to the boss's reaction, as the swipe gives
// them, so each case controls the stroke vector exactly.
#include <gtest/gtest.h>

#include "core/settings/game_setting.h"
#include "engine/render/camera.h"
#include "gameplay/features/feature_manager.h"
#include "gameplay/items/boss_item.h"
#include "gameplay/items/boss_tutorial.h"
#include "util/auto_motion.h"
#include "util/sprite2d_helper.h"
#include "util/timer_obj.h"
#include "level_fixture_test.h"

namespace hayride::testing {
namespace {

class BossTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The boss's own rules: no overlay answers its guided steps unless a case installs one.
    BossTutorial::Install(nullptr);
    LevelData l = Prepare(4);
    ASSERT_TRUE(l.Boss) << "every fifth level has a boss";
    level_->StartGame(l);
    level_->LockProgress(true);  // as the launch does
    boss_ = dynamic_cast<BossItem*>(GameItemFactory::CreateItem(GameItemType::Boss1));
    ASSERT_NE(boss_, nullptr);
    boss_->node()->SetPosition({2, 1, 0});
    boss_->GetRigidbody()->SetGravityScale(0);
    Frames(1);  // Start: InitItem
    boss_->leftSpawnPoint = true;
    swipe_ = TestPusher::Make(ColliderType::swipeSkill, {0, -2});
    fence_ = TestPusher::Make(ColliderType::failureFence, {0, 0});
  }
  const GameBossSetting& Gb() { return root_->GetGameSetting().BossSetting; }
  void Swipe(hr::Vec2 v) {
    swipe_->push = v;
    boss_->OnGameTrigger(boss_, swipe_);
  }
  // Real time passes beyond the hit interval.
  void PastInterval() { Frames(static_cast<int>(Gb().AttackedInterval * 60) + 2); }
  void Hit(int n) {
    for (int i = 0; i < n; ++i) {
      Swipe({0, -2});
      PastInterval();
    }
  }
  void RunOutCountdown() {
    const auto* s = boss_->GetSetting<BossSetting>();
    Frames(static_cast<int>(s->AttactDuration * 60) + 5);
  }

  BossItem* boss_ = nullptr;
  TestPusher* swipe_ = nullptr;
  TestPusher* fence_ = nullptr;
};

TEST_F(BossTest, StrongSwipesCountOncePerIntervalAndWeakOnesNeverStartTheAttack) {
  Swipe({0, Gb().SwipeDelta * 0.5f});
  EXPECT_FALSE(boss_->Attacking) << "a stroke shorter than SwipeDelta";
  EXPECT_EQ(boss_->AttackedCounter, 0);

  Swipe({0, -2});
  Swipe({0, 2});
  EXPECT_TRUE(boss_->Attacking);
  EXPECT_EQ(boss_->AttackedCounter, 1) << "two strokes within the interval are one hit";
  EXPECT_EQ(boss_->GetRigidbody()->gravityScale(), 0) << "it hangs in mid-air";
  PastInterval();
  Swipe({0, 2});
  EXPECT_EQ(boss_->AttackedCounter, 2);
  EXPECT_EQ(level_->GetFeatureManager().GetComboFeature()->BossComboCounter(), 2) << "every hit feeds the boss combo";
  EXPECT_GT(level_->CalcComboScore(), 0);
}

TEST_F(BossTest, DamagePicturesFollowTheShareOfHits) {
  const auto* s = boss_->GetSetting<BossSetting>();
  ASSERT_EQ(s->sprites.size(), 4u);
  boss_->AttackedSum = 10;
  // hits 1-3 picture 0, 4-6 picture 1, 7-9 picture 2, 10 picture 3
  const int expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
  for (int hit = 1; hit <= 10; ++hit) {
    Hit(1);
    ASSERT_EQ(boss_->AttackedCounter, hit);
    EXPECT_EQ(boss_->DamageIndex(), expected[hit - 1]) << "after hit " << hit;
  }
  EXPECT_EQ(BossItem::DamagePicture(25, 10, 4), 3) << "extra hits stay on the last picture";
}

TEST_F(BossTest, TooFewHitsWhenTheCountdownEndsLetItEscapeAndTheClockRunsOn) {
  Hit(2);
  RunOutCountdown();
  EXPECT_STREQ(boss_->PhaseName(), "escaped");
  EXPECT_TRUE(boss_->isProtected) << "it can no longer be hit";
  EXPECT_EQ(boss_->GetRigidbody()->gravityScale(), 1);
  EXPECT_FALSE(level_->IsLockProgress());
  EXPECT_FLOAT_EQ(level_->CurrentTimeScale(), root_->GetGameSetting().GameSpeed);
  int before = boss_->AttackedCounter;
  Swipe({0, -2});
  EXPECT_EQ(boss_->AttackedCounter, before);
}

TEST_F(BossTest, TheFinishingBlowMustPointAtTheTruck) {
  Hit(boss_->AttackedSum);
  RunOutCountdown();
  ASSERT_TRUE(boss_->BeBeat);
  EXPECT_TRUE(level_->IsLockProgress()) << "the clock waits for the finishing blow";

  struct Case {
    hr::Vec2 stroke;
    bool flings;
  };
  const Case cases[] = {
      {{-2, -2}, false},                  // 45° down-left
      {{-2, 2}, false},                   // 45° up-left
      {{2, 0}, false},                    // away from the truck
      {{-Gb().SwipeDelta * 0.5f, 0}, false},  // toward it, but too weak
      {{-2, 1}, true},                    // about 27° up-left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BossItem::IsFinishingStroke(c.stroke, Gb().SwipeDelta), c.flings) << c.stroke.x << "," << c.stroke.y;
  }
  Swipe({-2, 2});
  EXPECT_STREQ(boss_->PhaseName(), "beaten") << "45° up-left does nothing; it keeps waiting";
  Swipe({-2, 0.5f});
  EXPECT_STREQ(boss_->PhaseName(), "flung");
  EXPECT_FLOAT_EQ(level_->CurrentTimeScale(), 0.08f) << "slow motion";
  EXPECT_LT(boss_->GetRigidbody()->velocity().x, 0) << "flying at the truck";
  EXPECT_EQ(level_->GetFeatureManager().GetComboFeature()->BossComboCounter(), boss_->AttackedSum + 1);

  // The camera sequence ends the fight; the fence it falls past later must not end it again.
  hr::Ref<BossItem> alive(boss_);
  Frames(40);  // 0.6 s real time, before it gets anywhere
  ASSERT_TRUE(alive.IsAlive());
  EXPECT_TRUE(boss_->IsBossOver);
  EXPECT_FALSE(level_->IsLockProgress());
  level_->LockProgress(true);  // a second end would let the clock go again
  boss_->OnGameTrigger(boss_, fence_);
  EXPECT_TRUE(boss_->IsDestroyed());
  EXPECT_TRUE(level_->IsLockProgress()) << "the fight's end ran once";
}

TEST_F(BossTest, ABossNeverHitFallsPastAFenceWithoutCostingHitPoints) {
  int hp = Scene().HpCurrent();
  boss_->OnGameTrigger(boss_, fence_);
  EXPECT_EQ(Scene().HpCurrent(), hp);
  EXPECT_FALSE(level_->IsLockProgress()) << "the clock resumes";
  Frames(1);
  EXPECT_TRUE(Scene().Bosses.empty()) << "the level let go of it";
}

TEST_F(BossTest, HangingInTheAirItIgnoresTheFenceItTouches) {
  Hit(1);
  boss_->OnGameTrigger(boss_, fence_);
  EXPECT_FALSE(boss_->IsDestroyed());
  EXPECT_FALSE(boss_->IsBossOver);
}

// The camera drifts on its own node while the boss hangs there, with the settings' two moves at
// the slow time scale, and a hit jolts the drift; when the fight ends the node goes away.
TEST_F(BossTest, TheCameraDriftsDuringTheAttackAndComesHomeAfter) {
  Hit(1);
  Frames(30);
  hr::Camera* cam = root_->GameCamera();
  ASSERT_NE(cam, nullptr);
  hr::Node* camRoot = cam->node()->parent();
  ASSERT_NE(camRoot, nullptr) << "the camera hangs under its drift node";
  EXPECT_EQ(camRoot->name(), "CamRoot");
  auto* drift = camRoot->GetComponent<AutoBlendMove>();
  ASSERT_NE(drift, nullptr);
  EXPECT_EQ(boss_->autoBlendMove.Get(), drift);
  EXPECT_EQ(drift->data1.to, Gb().blendMoveData1.to);
  EXPECT_EQ(drift->data2.to, Gb().blendMoveData2.to);
  ASSERT_TRUE(drift->Tweener1 && drift->Tweener2) << "both moves run";
  EXPECT_FLOAT_EQ(drift->Tweener1->timeScale(), 0.02f);
  hr::Vec3 before = camRoot->localPosition();
  Frames(60);
  EXPECT_NE(camRoot->localPosition(), before) << "it drifts";

  Hit(1);
  EXPECT_FLOAT_EQ(drift->TimeScale(), 0.02f) << "the jolt settles back to the slow drift";

  boss_->BossOver();
  Frames(1);
  EXPECT_EQ(cam->node()->parent(), nullptr);
  EXPECT_EQ(boss_->autoBlendMove.Get(), nullptr);
}

// The boss is struck where it comes in, by the right edge: the zoomed view follows it only as
// far as the level's normal view goes (beyond it there is no backdrop), through the drift and the
// shakes of the hits. The zoom is the camera's alone: the field keeps the layout of the normal
// view (fences closing in with it would take the animals still flying).
TEST_F(BossTest, TheZoomLeavesTheFieldAsItIsAndStaysInsideTheNormalView) {
  hr::Camera* cam = root_->GameCamera();
  ASSERT_NE(cam, nullptr);
  const CameraData& home = root_->GetGameSetting().CameraData;
  hr::Vec2 normal = Sprite2DHelper::Get2DViewSize(cam);
  hr::Node* fence = root_->GetGameSceneObj()->Find("FailureFence/FailureFenceObj_R");
  ASSERT_NE(fence, nullptr);
  const float fenceX = fence->position().x;
  boss_->node()->SetPosition({normal.x * 0.5f - 1, 1, 0});
  for (int i = 0; i < 8; ++i) {
    Hit(1);
    Frames(7);
    hr::Vec2 view = Sprite2DHelper::Get2DViewSize(cam);
    hr::Vec3 p = cam->node()->position();
    EXPECT_LE(p.x + view.x * 0.5f, home.position.x + normal.x * 0.5f + 1e-3f) << "hit " << i;
    EXPECT_LE(p.y + view.y * 0.5f, home.position.y + normal.y * 0.5f + 1e-3f) << "hit " << i;
  }
  ASSERT_LT(cam->size, home.OrthoSize) << "zoomed in";
  EXPECT_FLOAT_EQ(root_->ViewSize().x, normal.x);
  EXPECT_FLOAT_EQ(fence->position().x, fenceX) << "the fence stays at the normal view's edge";
}

TEST_F(BossTest, StartingTheLevelOverMidFightPutsTheCameraBack) {
  Hit(3);
  Frames(30);  // zoomed in and drifting
  hr::Camera* cam = root_->GameCamera();
  ASSERT_NE(cam, nullptr);
  const CameraData& home = root_->GetGameSetting().CameraData;
  ASSERT_LT(cam->size, home.OrthoSize);
  level_->PlayLevel(Cities().GetCurCityLevel(1));
  Frames(2);
  EXPECT_EQ(cam->node()->parent(), nullptr) << "out of the drift's node";
  EXPECT_FLOAT_EQ(cam->size, home.OrthoSize);
  EXPECT_FLOAT_EQ(cam->node()->position().x, home.position.x);
  EXPECT_FLOAT_EQ(cam->node()->position().y, home.position.y);
}

TEST_F(BossTest, ThePausedLevelHoldsTheAttackCountdown) {
  Hit(2);
  level_->PasueGame();  // the focus went away while frames still run
  RunOutCountdown();
  EXPECT_TRUE(boss_->Attacking) << "the countdown waited";
  level_->RestoreGame();
  RunOutCountdown();
  EXPECT_STREQ(boss_->PhaseName(), "escaped") << "and ran on once the level did";
}

TEST_F(BossTest, ReachingTheTruckScoresTheBossPoints) {
  auto* truck = TestPusher::Make(ColliderType::successFence, {0, 0});
  int64_t before = level_->CalcGameScore();
  boss_->OnGameTrigger(boss_, truck);
  EXPECT_GE(level_->CalcGameScore() - before, boss_->GetSetting<BossSetting>()->point);
  EXPECT_TRUE(boss_->IsDestroyed());
}

// Flung while a power-up has the game at full speed, the boss can reach the truck before the
// finishing blow's camera sequence ends: the fight must still end there, or the level clock stays
// held and the level never settles.
TEST_F(BossTest, ABossThatReachesTheTruckBeforeTheFinishingSequenceEndsLetsTheClockRunOn) {
  Hit(boss_->AttackedSum);
  RunOutCountdown();
  ASSERT_TRUE(boss_->BeBeat);
  Swipe({-2, 0});
  ASSERT_STREQ(boss_->PhaseName(), "flung");
  ASSERT_FALSE(boss_->IsBossOver) << "the camera sequence is still running";
  auto* truck = TestPusher::Make(ColliderType::successFence, {0, 0});
  boss_->OnGameTrigger(boss_, truck);
  EXPECT_TRUE(boss_->IsDestroyed());
  EXPECT_TRUE(boss_->IsBossOver);
  EXPECT_FALSE(level_->IsLockProgress()) << "the clock runs on";
  Frames(60);
  EXPECT_FLOAT_EQ(root_->GameCamera()->size, root_->GetGameSetting().CameraData.OrthoSize) << "the camera came home";
}

// Tutorial steps that say what they were asked to do.
class RecordingTutorial : public BossTutorial {
 public:
  bool InitGame_6(hr::Vec3) override {
    log += "6+";
    return true;
  }
  void CloseGame_6() override { log += "6-"; }
  void InitGame_7(hr::Vec3, hr::Vec2 towardTruck) override {
    log += "7+";
    toward = towardTruck;
  }
  void CloseGame_7() override { log += "7-"; }
  void BossGone() override { log += "gone"; }
  std::string log;
  hr::Vec2 toward;
};

TEST_F(BossTest, TheGuidedStepsHoldTheCountdownUntilTenHitsAndHintAtTheFinishingBlow) {
  RecordingTutorial tutorial;
  BossTutorial::Install(&tutorial);
  Hit(1);
  EXPECT_EQ(tutorial.log, "6+");
  ASSERT_TRUE(boss_->AttackTimer);
  EXPECT_EQ(boss_->AttackTimer->status(), TimerStatus::pausing) << "the guide holds the countdown";
  RunOutCountdown();
  EXPECT_TRUE(boss_->Attacking) << "still waiting for the player";
  Hit(9);
  EXPECT_EQ(tutorial.log, "6+6-") << "closed after the tenth hit";
  Hit(boss_->AttackedSum - 10);
  RunOutCountdown();
  ASSERT_TRUE(boss_->BeBeat);
  Frames(3 * 60 + 5);
  EXPECT_EQ(tutorial.log, "6+6-7+");
  EXPECT_LT(tutorial.toward.x, 0) << "the hint points at the truck";
  Swipe({-2, 0});
  EXPECT_EQ(tutorial.log, "6+6-7+7-");
  BossTutorial::Install(nullptr);
}

// A boss that goes with one of its steps on screen takes the step with it: left open, the
// "fling it" caption stayed over the menu after a lost boss level, through every later screen.
TEST_F(BossTest, ABossThatGoesWithItsStepOnScreenPutsTheStepAway) {
  struct Case {
    const char* name;
    int hits;            // before it goes
    bool beaten;         // waits for the finishing blow, its hint shown
    const char* how;     // "cleared" with the level, "fell" out, "flung" into the truck
    const char* log;
  };
  const Case cases[] = {
      {"keep-swiping step, level cleared", 1, false, "cleared", "6+gone"},
      {"fling step, level cleared", 0, true, "cleared", "6+6-7+gone"},
      {"fling step, fell out past a fence", 0, true, "fell", "6+6-7+gone"},
      {"fling step closed by the blow", 0, true, "flung", "6+6-7+7-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (boss_) {
      hr::Node::Destroy(boss_->node());
      Frames(1);
    }
    boss_ = dynamic_cast<BossItem*>(GameItemFactory::CreateItem(GameItemType::Boss1));
    ASSERT_NE(boss_, nullptr);
    boss_->node()->SetPosition({2, 1, 0});
    boss_->GetRigidbody()->SetGravityScale(0);
    Frames(1);
    boss_->leftSpawnPoint = true;
    RecordingTutorial tutorial;
    BossTutorial::Install(&tutorial);
    Hit(c.hits);
    if (c.beaten) {
      Hit(boss_->AttackedSum);
      RunOutCountdown();
      ASSERT_TRUE(boss_->BeBeat);
      Frames(3 * 60 + 5);
    }
    const std::string how = c.how;
    if (how == "fell") boss_->OnGameTrigger(boss_, fence_);
    if (how == "flung") Swipe({-2, 0});
    hr::Node::Destroy(boss_->node());  // as the level's end clears its items
    boss_ = nullptr;
    Frames(1);
    EXPECT_EQ(tutorial.log, c.log);
    BossTutorial::Install(nullptr);
  }
}

TEST_F(BossTest, WithoutGuidedStepsTheCountdownRunsFromTheFirstHit) {
  Hit(1);
  ASSERT_TRUE(boss_->AttackTimer);
  EXPECT_EQ(boss_->AttackTimer->status(), TimerStatus::playing)
      << "no guide on screen: a held countdown would leave the player stuck before the boss";
}

}  // namespace
}  // namespace hayride::testing
