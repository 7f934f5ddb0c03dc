// The pat, the basket and the gravity gun on a booted game: the ghost state and its reset turn,
// the strength of the last movement, the force planes, and the gravity ball's charge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/settings/game_setting.h"
#include "gameplay/skills/button_skills.h"
#include "gameplay/skills/skill_manager.h"
#include "level_fixture_test.h"

namespace hayride::testing {
namespace {

class ButtonWeaponTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    level_->StartGame(Prepare(1));
  }
  const GameSetting& Gs() { return root_->GetGameSetting(); }
  // As the activation makes it: at the origin, finger at the origin, duration 5, size 1.
  template <class T>
  T* Make(int productId) {
    auto* w = dynamic_cast<T*>(SkillManager::SkillFactory(productId, {0, 0}, {hr::Vec3{}, 5.0f, 1.0f}));
    EXPECT_NE(w, nullptr);
    return w;
  }
  static void MoveTo(AbstractSkill* w, hr::Vec2 p) { w->UpdateSkill({hr::Vec3{p.x, p.y, 0}}); }
  void RealSeconds(float s) { Frames(static_cast<int>(std::ceil(s * 60)) + 2); }
};

TEST_F(ButtonWeaponTest, PatAndBasketRestAsAGhostThatTouchesNothingUntilTheNextMovement) {
  FingerSkill* weapons[] = {Make<PatSkill>(Gs().patSkill.ProductId), Make<BasketSill>(Gs().basketSkillSetting.ProductId)};
  for (FingerSkill* w : weapons) {
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->nihility) << w->skillName << " starts as a ghost";
    EXPECT_FALSE(w->CanCollide());
    MoveTo(w, {1, 0});
    EXPECT_FALSE(w->nihility);
    EXPECT_TRUE(w->CanCollide()) << w->skillName << " is solid at once";
  }
  RealSeconds(std::max(Gs().patSkill.destroyTimerDuration, Gs().basketSkillSetting.destroyTimerDuration));
  for (FingerSkill* w : weapons) {
    EXPECT_TRUE(w->nihility) << w->skillName << " rested into a ghost";
    EXPECT_FALSE(w->CanCollide());
    MoveTo(w, {3, 0});
    EXPECT_TRUE(w->CanCollide());
    EXPECT_FLOAT_EQ(w->power, 2) << "back at the full strength of the movement";
  }
}

TEST_F(ButtonWeaponTest, ThePatPushesAlongItsLastMovementWithItsLength) {
  PatSkill* pat = Make<PatSkill>(Gs().patSkill.ProductId);
  ASSERT_NE(pat, nullptr);
  MoveTo(pat, {0, 0.5f});
  MoveTo(pat, {0, 2.5f});
  RealSeconds(Gs().patSkill.rotateTweenDuration);
  hr::Vec2 v = pat->GetDirectionLength({10, 10});
  EXPECT_NEAR(v.Length(), 2, 1e-3) << "the length of the last movement, wherever the item is";
  EXPECT_NEAR(v.x, 0, 1e-3);
  EXPECT_GT(v.y, 0) << "along the movement, up";
}

// A finger moving at the same speed pushes as hard at 20, 30, 120 or 144 frames a second as at
// 60: the strength is the movement of a sixtieth of a second, not of a frame (a slow frame used
// to give up to three times the push, a fast one less than half).
TEST_F(ButtonWeaponTest, TheStrengthOfAMovementDoesNotDependOnTheFrameRate) {
  const float speed = 12;  // units a second
  for (int fps : {60, 30, 20, 120, 144}) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    const float dt = 1.0f / static_cast<float>(fps);
    FingerSkill* weapons[] = {Make<PatSkill>(Gs().patSkill.ProductId), Make<BasketSill>(Gs().basketSkillSetting.ProductId)};
    for (FingerSkill* w : weapons) {
      ASSERT_NE(w, nullptr);
      float x = 0;
      for (int frame = 0; frame < 5; ++frame) {
        engine_->Step(dt);
        x += speed * dt;
        MoveTo(w, {x, 0});
      }
      EXPECT_NEAR(w->power, speed / 60, 1e-3f) << w->skillName;
      w->DestroySkill();
    }
    Frames(12);
  }
}

TEST_F(ButtonWeaponTest, APatComingBackFromItsGhostDropsItsOldTurnFirst) {
  PatSkill* pat = Make<PatSkill>(Gs().patSkill.ProductId);
  ASSERT_NE(pat, nullptr);
  MoveTo(pat, {0, 1});  // turned to face up
  RealSeconds(Gs().patSkill.destroyTimerDuration);
  ASSERT_TRUE(pat->nihility);
  ASSERT_GT(std::fabs(std::remainder(pat->node()->rotation(), 360.0f)), 1.0f);
  MoveTo(pat, {1, 1});
  EXPECT_NEAR(pat->node()->rotation(), 0, 1e-3) << "reset before turning";
  RealSeconds(Gs().patSkill.rotateTweenDuration);
  hr::Vec2 v = pat->GetDirectionLength({});
  EXPECT_NEAR(v.x, 1, 1e-3) << "then turned toward the new movement";
  EXPECT_NEAR(v.y, 0, 1e-3);
}

TEST_F(ButtonWeaponTest, TheBasketsForcePlanesCarryTheLastMovement) {
  BasketSill* basket = Make<BasketSill>(Gs().basketSkillSetting.ProductId);
  ASSERT_NE(basket, nullptr);
  ASSERT_FALSE(basket->forcePlanes.empty()) << "the model has its force planes";
  for (const auto& p : basket->forcePlanes) {
    EXPECT_FLOAT_EQ(p->force, 0) << "activation passes the origin twice";
    EXPECT_FALSE(p->CanCollide()) << "a ghost's planes touch nothing";
  }
  MoveTo(basket, {0, 1.5f});
  for (const auto& p : basket->forcePlanes) {
    EXPECT_FLOAT_EQ(p->force, 1.5f);
    EXPECT_TRUE(p->CanCollide());
  }
}

TEST_F(ButtonWeaponTest, TheGravityBallDrawsNothingInWhileItCharges) {
  auto* gun = Make<GravityGunSKill>(Gs().gravityGun.ProductId);
  ASSERT_NE(gun, nullptr);
  hr::Node* ball = gun->GravityObj.Get();
  ASSERT_NE(ball, nullptr);
  auto* pull = ball->GetComponent<GravityCollider>();
  ASSERT_NE(pull, nullptr);
  hr::Vec3 b = ball->position();
  EnemyItem* e = MakeEnemy({b.x, b.y});
  ASSERT_NE(e, nullptr);
  e->leftSpawnPoint = true;
  Frames(static_cast<int>(Gs().gravityGun.prepareDuration * 60 * 0.6f));
  EXPECT_TRUE(gun->IsCharging());
  EXPECT_FALSE(e->beAdsorb) << "an animal inside the charging ball stays free";
  EXPECT_TRUE(pull->AdsorbedColliders.empty());
  RealSeconds(Gs().gravityGun.prepareDuration * 0.5f);
  EXPECT_FALSE(gun->IsCharging());
  Frames(3);
  EXPECT_TRUE(e->beAdsorb) << "once charged it draws in what it touches";

  // Held animals leave with the ball when its time is up, and the level lets go of them.
  RealSeconds(5.0f + 0.5f);
  EXPECT_FALSE(gun->GravityObj);
  Frames(2);
  for (const auto& ref : Scene().enemys) EXPECT_NE(ref.Get(), e);
}

}  // namespace
}  // namespace hayride::testing
