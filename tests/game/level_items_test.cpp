// Items and enemies against the other gameplay colliders: the item-side gate, the reactions of
// an enemy to weapons, fences, force planes, gravity balls and bomb waves, burning, and the
// contact dispatch itself through real trigger shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "core/settings/game_setting.h"
#include "engine/render/animation.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "level_fixture_test.h"

namespace hayride::testing {
namespace {

// Counts what the dispatch delivers. The overrides do nothing else, so the counts stay exact and
// nothing moves or is destroyed on this side.
class CountingCollider : public TestPusher {
 public:
  int enters = 0, stays = 0, exits = 0;
  void OnGameTriggerEnter(AbsGameCollider*, AbsGameCollider*) override { ++enters; }
  void OnGameTriggerStay(AbsGameCollider*, AbsGameCollider*) override { ++stays; }
  void OnGameTriggerExit(AbsGameCollider*, AbsGameCollider*) override { ++exits; }
};

// Builds a collider with a real body and shape, so that the physics step finds the contacts.
// TestPusher::Make has neither and serves the tests that call the handlers by hand.
template <class T>
T* MakeCollider(ColliderType type, hr::Vec2 at, float radius) {
  hr::Node* n = hr::Node::Create("Collider");
  n->SetPosition({at.x, at.y, 0});
  auto* body = n->AddComponent<hr::Rigidbody2D>();
  // Kinematic, so gravity does not carry it away and it stays where the test puts it.
  body->SetBodyType(hr::BodyType::Kinematic);
  n->AddComponent<hr::CircleCollider2D>()->SetRadius(radius);
  T* c = n->AddComponent<T>();
  // Only TestPusher and its subclasses have a type that can be set. For another T, such as
  // GravityCollider, the argument has no effect.
  if constexpr (std::is_base_of_v<TestPusher, T>) c->type = type;
  return c;
}

class ItemTest : public LevelTest {
 protected:
  EnemyItem* Attackable() {
    EnemyItem* e = MakeEnemy();
    // Set directly, which saves staging an exit from the protect zone; that path has tests of its
    // own.
    e->leftSpawnPoint = true;
    // All enemies made this way in one test share the one counter.
    e->AddOnAttacked([this] { ++attacked_; });
    return e;
  }
  int attacked_ = 0;
};

// The same enemy meets each type in turn, so a single one getting through would show in the flags.
// The bomb wave comes last because it destroys the enemy.
TEST_F(ItemTest, InsideTheSpawnZoneOnlyABombWaveReaches) {
  Prepare(1);
  EnemyItem* e = MakeEnemy();
  ASSERT_FALSE(e->LeftSpawnPoint());
  for (ColliderType t : {ColliderType::swipeSkill, ColliderType::patSkill, ColliderType::forcePlane,
                         ColliderType::Gravity, ColliderType::basketSkill, ColliderType::failureFence,
                         ColliderType::harshFailureFence, ColliderType::successFence}) {
    e->OnGameTriggerEnter(e, TestPusher::Make(t, {0, 1}));
    EXPECT_FALSE(e->IsDestroyed()) << ColliderTypeName(t);
    EXPECT_FALSE(e->canSuccessTrigger) << ColliderTypeName(t);
    EXPECT_FALSE(e->beAdsorb) << ColliderTypeName(t);
  }
  int hp = Scene().HpCurrent();
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::BombWave, {0, 0}));
  EXPECT_TRUE(e->IsDestroyed());
  // The enemy can still be read after its destruction, because its node lives until the end of the
  // frame and no frame has been stepped.
  EXPECT_EQ(Scene().HpCurrent(), hp - e->CurrentPunishPoint());
}

TEST_F(ItemTest, LeavingTheProtectZoneMakesItAttackable) {
  Prepare(1);
  EnemyItem* e = MakeEnemy();
  EXPECT_FALSE(e->CanAttack());
  e->OnGameTriggerExit(e, TestPusher::Make(ColliderType::protectFence, {0, 0}));
  EXPECT_TRUE(e->CanAttack());
  // Protection outranks having left the zone: the item is out and still cannot be attacked.
  e->isProtected = true;
  EXPECT_FALSE(e->CanAttack());
}

TEST_F(ItemTest, AnUnhitEnemyAtTheTruckStaysAndScoresNothing) {
  Prepare(1);
  EnemyItem* e = Attackable();
  // The truck accepts an enemy only once a hit or a basket has set canSuccessTrigger. This one was
  // not hit, so it neither scores nor disappears.
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::successFence, {0, 0}));
  EXPECT_FALSE(e->IsDestroyed());
  EXPECT_EQ(level_->CalcTotalScore(), 0);
}

// An item remembers the last collider that hit it and ignores that one until another comes
// between. Without this, a swipe resting on an enemy would push it again at every physics step.
TEST_F(ItemTest, TheSameColliderHitsOnceInARow) {
  Prepare(1);
  EnemyItem* e = Attackable();
  TestPusher* swipe = TestPusher::Make(ColliderType::swipeSkill, {0.5f, 0});
  TestPusher* other = TestPusher::Make(ColliderType::swipeSkill, {0, 0.5f});
  e->OnGameTriggerEnter(e, swipe);
  e->OnGameTriggerStay(e, swipe);
  e->OnGameTriggerStay(e, swipe);
  EXPECT_EQ(attacked_, 1);
  e->OnGameTriggerStay(e, other);
  EXPECT_EQ(attacked_, 2);
  // The second collider has replaced the remembered one, so the first counts as new: 1, then 2,
  // then 3.
  e->OnGameTriggerEnter(e, swipe);
  EXPECT_EQ(attacked_, 3) << "after another collider the first may hit again";
}

TEST_F(ItemTest, AZeroStrokeNeitherHitsNorBlocksTheNextOne) {
  Prepare(1);
  EnemyItem* e = Attackable();
  TestPusher* swipe = TestPusher::Make(ColliderType::swipeSkill, {0, 0});
  e->OnGameTriggerEnter(e, swipe);
  EXPECT_EQ(attacked_, 0);
  // A stroke without length must not be remembered as the last hitter. Otherwise the same swipe,
  // once it starts to move, would be taken for a repeat and ignored.
  EXPECT_FALSE(e->lastOther);
  EXPECT_FALSE(e->canSuccessTrigger);
  swipe->push = {0.3f, 0};
  // Stay and not Enter: the contact has lasted since the stroke was still, so no new enter would
  // come.
  e->OnGameTriggerStay(e, swipe);
  EXPECT_EQ(attacked_, 1);
}

struct ForceCase {
  const char* name;
  // The pushing collider's movement, in world units; its length sets the force and its direction
  // is kept.
  hr::Vec2 stroke;
  float speed;  // expected |impulse| (the enemy's mass divides it into a speed)
};

class StrokeImpulse : public ItemTest, public ::testing::WithParamInterface<ForceCase> {};

// Swipe settings: 18 per unit of stroke, clamped to 5…14.
TEST_P(StrokeImpulse, ClampsTheStrokeAndKeepsItsDirection) {
  const ForceCase& c = GetParam();
  hr::Vec2 f = AbstractItem::CalcRealForce(c.stroke);
  EXPECT_NEAR(std::hypot(f.x, f.y), c.speed, 1e-4);
  // A zero stroke has no direction, and its force must stay 0 instead of being lifted to the
  // minimum of 5.
  if (c.speed > 0) {
    // The cross product is zero for parallel vectors, but also for opposite ones; the positive dot
    // product below rules those out.
    EXPECT_NEAR(f.x * c.stroke.y - f.y * c.stroke.x, 0, 1e-4) << "same direction";
    EXPECT_GT(f.x * c.stroke.x + f.y * c.stroke.y, 0);
  }
}

// 0.1 × 18 = 1.8 is lifted to 5. The stroke (0.3, 0.4) has length 0.5 and gives 9, inside the
// range. 2 × 18 = 36 is capped at 14.
INSTANTIATE_TEST_SUITE_P(Table, StrokeImpulse,
                         ::testing::Values(ForceCase{"Zero", {0, 0}, 0}, ForceCase{"ShortIsLifted", {0.1f, 0}, 5},
                                           ForceCase{"Middle", {0.3f, 0.4f}, 9}, ForceCase{"LongIsCapped", {-2, 0}, 14}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ItemTest, AHitPushesAlongTheStrokeAndFacesIt) {
  Prepare(1);
  EnemyItem* e = Attackable();
  // An upward speed and a tilt are given first, so that the hit has something to clear. The stroke
  // is level, and any vertical speed left afterwards would be the old one.
  e->GetRigidbody()->SetVelocity({3, 3});
  e->node()->SetRotation(40);
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::swipeSkill, {-0.5f, 0}));
  hr::Vec2 v = e->GetRigidbody()->velocity();
  EXPECT_LT(v.x, 0);
  EXPECT_NEAR(v.y, 0, 1e-4) << "the old velocity is stopped first";
  EXPECT_TRUE(e->SpriteRender()->flipX);
  EXPECT_FLOAT_EQ(e->node()->rotation(), 0);
}

TEST_F(ItemTest, HarshFenceTakesOnlyTheNeverHit) {
  Prepare(1);
  EnemyItem* hit = Attackable();
  EnemyItem* missed = Attackable();
  // One swipe is enough to be spared by the harsh fence; the other enemy gets none.
  hit->OnGameTriggerEnter(hit, TestPusher::Make(ColliderType::swipeSkill, {0, 1}));
  // Read after the swipe and before either fence contact, so the difference is the price of the
  // missed enemy alone.
  int hp = Scene().HpCurrent();
  TestPusher* harsh = TestPusher::Make(ColliderType::harshFailureFence, {0, 0});
  hit->OnGameTriggerEnter(hit, harsh);
  EXPECT_FALSE(hit->IsDestroyed());
  EXPECT_EQ(Scene().HpCurrent(), hp);
  missed->OnGameTriggerEnter(missed, harsh);
  EXPECT_TRUE(missed->IsDestroyed());
  EXPECT_EQ(Scene().HpCurrent(), hp - missed->CurrentPunishPoint());
  EXPECT_EQ(Scene().enemys.size(), 1u);
}

TEST_F(ItemTest, ARewardItemIsLostForFree) {
  Prepare(1);
  EnemyItem* e = Attackable();
  // The ordinary failure fence still destroys it; the flag takes away only the price in hit
  // points.
  e->isRewardItem = true;
  int hp = Scene().HpCurrent();
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::failureFence, {0, 0}));
  EXPECT_TRUE(e->IsDestroyed());
  EXPECT_EQ(Scene().HpCurrent(), hp);
}

TEST_F(ItemTest, PointsAreScaledAndTruncatedAtTheTruck) {
  Prepare(1);
  Scene().level.bonusMultiplier = 0;
  Attributes().GameScoreBonudsMulti = 0;  // the character skin's bonus
  Attributes().AnimalScoreBonudsMulti = 0;
  EnemyItem* e = Attackable();
  // The figures below rest on this value from the game's data; if it changes, this line fails
  // first and says why.
  ASSERT_EQ(e->data.stage->point, 10) << "a chicken at its first stage";
  e->PointMulti = 1.05f;  // 10.5 → 10
  // The hit comes first because the truck takes only enemies marked by one.
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::swipeSkill, {0, 1}));
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::successFence, {0, 0}));
  EXPECT_TRUE(e->IsDestroyed());
  EXPECT_EQ(level_->CalcGameScore(), 10);
  EXPECT_EQ(level_->CalcPerfectScore(), 0) << "not burning: no perfect bonus";
}

TEST_F(ItemTest, ABurningEnemyAddsThePerfectBonusOfItsOrdinal) {
  Prepare(1);
  Scene().level.bonusMultiplier = 0;
  Attributes().GameScoreBonudsMulti = 0;  // the character skin's bonus
  Attributes().AnimalScoreBonudsMulti = 0;
  EnemyItem* e = Attackable();
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::swipeSkill, {0, 1}));
  // The second call replaces the ordinal and does not add to it: 5 counts, not 6. With 1 alone
  // there would be no steps above 3 to pay for.
  e->Burning(1);
  e->Burning(5);  // joined by more enemies of the stroke: the last ordinal counts
  EXPECT_TRUE(e->node()->FindChild("BurningObj")->IsActiveSelf());
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::successFence, {0, 0}));
  // (1 + 0.5 × (5 − 3)) × 10
  EXPECT_EQ(level_->CalcPerfectScore(), 20);
  // The perfect bonus is kept apart from the game score, which still gets the plain 10.
  EXPECT_EQ(level_->CalcGameScore(), 10);
}

TEST_F(ItemTest, ScoringFlashesTheTrucksLampAndBurstsOverTheBed) {
  Prepare(1);
  // A small truck is built under the scene's truck root, since the lamp is looked up in the truck
  // handed to BindCarLight.
  hr::Node* truck = hr::Node::Create("Truck", Scene().CarRootObj.Get());
  hr::Node* lamp = hr::Node::Create("CarLight", truck);
  hr::Node::Create("Glow", lamp)->AddComponent<hr::SpriteRenderer>();
  Scene().BindCarLight(truck);
  // The level's real fence is needed here: it owns the lamp and the burst, which a TestPusher of
  // the same type would not have.
  auto* fence = root_->GetGameSceneObj()->GetComponentInChildren<SuccessFenceCollider>();
  ASSERT_NE(fence, nullptr);
  ASSERT_EQ(fence->SuccessEffect.Get(), lamp);
  EnemyItem* e = Attackable();
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::swipeSkill, {0, 1}));
  e->OnGameTriggerEnter(e, fence);
  // The lamp was created without an Animation, so the one found here was added by the binding or
  // by the scoring.
  auto* flash = lamp->GetComponent<hr::Animation>();
  ASSERT_NE(flash, nullptr);
  EXPECT_TRUE(flash->IsPlaying("CarLightFlash"));
  ASSERT_TRUE(fence->ScoreBurst);
  EXPECT_TRUE(fence->ScoreBurst->GetComponent<hr::ParticleSystem>()->IsPlaying());
}

TEST_F(ItemTest, BasketMarksAndGravityHoldsWithoutAnImpulse) {
  Prepare(1);
  EnemyItem* e = Attackable();
  // A basket only marks the enemy as ready for the truck; it is no attack, so the counter stays at
  // 0.
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::basketSkill, {0, 0}));
  EXPECT_TRUE(e->canSuccessTrigger);
  EXPECT_EQ(attacked_, 0);
  e->GetRigidbody()->SetVelocity({1, 1});
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::Gravity, {0, 0}));
  EXPECT_TRUE(e->beAdsorb);
  EXPECT_EQ(attacked_, 1);
  // The ball counts as an attack but gives no impulse: the speed set before the contact is
  // unchanged.
  EXPECT_FLOAT_EQ(e->GetRigidbody()->velocity().x, 1);
  // While held, the enemy is closed to further attacks but still open to adsorbing, so a ball can
  // keep its hold.
  EXPECT_FALSE(e->CanAttack());
  EXPECT_TRUE(e->CanAdsorb());
}

// Listeners settle things such as the level's item lists, so a second report would do that work
// twice for one item.
TEST_F(ItemTest, DestroyingTwiceReportsOnce) {
  Prepare(1);
  EnemyItem* e = MakeEnemy();
  int reports = 0;
  e->RegistOnDestroy([&](AbstractItem*) { ++reports; });
  e->DestroyItem();
  e->DestroyItem();
  EXPECT_EQ(reports, 1);
  // A bomb wave is the strictest check, since it reaches even items that are still inside the
  // spawn zone.
  e->OnGameTriggerEnter(e, TestPusher::Make(ColliderType::BombWave, {0, 0}));
  EXPECT_EQ(reports, 1) << "a destroyed item takes no new contact";
}

TEST_F(ItemTest, ForcePlanePushesAlongItsUp) {
  hr::Node* n = hr::Node::Create("Plane");
  auto* plane = n->AddComponent<ForcePlaneCollider>();
  plane->SetForce(0);
  EXPECT_FLOAT_EQ(plane->GetDirectionLength().x, 0);
  EXPECT_FLOAT_EQ(plane->GetDirectionLength().y, 0);
  plane->SetForce(3);
  // A quarter turn takes up, (0, 1), to (-1, 0), so a force of 3 gives (-3, 0). The point passed
  // in next has no influence on it.
  n->SetRotation(90);
  hr::Vec2 v = plane->GetDirectionLength({5, 5});
  EXPECT_NEAR(v.x, -3, 1e-5);
  EXPECT_NEAR(v.y, 0, 1e-5);
}

// --- through the physics bridge ----------------------------------------------------------------

TEST_F(ItemTest, ShapesLeavingTheProtectFenceArmTheItem) {
  Prepare(1);
  EnemyItem* e = MakeEnemy({20, 20});
  hr::Node* zone = hr::Node::Create("Zone");
  zone->SetPosition({20, 20, 0});
  zone->AddComponent<ProtectFenceCollider>();
  zone->AddComponent<hr::BoxCollider2D>()->SetSize({3, 3});
  // The overlap has to be registered by a physics step first; without a contact that has begun,
  // moving away would bring no exit.
  Frames(3);
  EXPECT_FALSE(e->LeftSpawnPoint());
  // Ten units to the side, well beyond the 1.5 from the centre to the edge of the zone.
  e->node()->SetPosition({30, 20, 0});
  Frames(3);
  EXPECT_TRUE(e->LeftSpawnPoint());
}

TEST_F(ItemTest, SwitchingCollideOffSilencesBothSides) {
  Prepare(1);
  EnemyItem* e = MakeEnemy({20, 20});
  e->leftSpawnPoint = true;
  e->AddOnAttacked([this] { ++attacked_; });
  // Made 20 units away and moved only after collisions are off, so no contact can begin while it
  // is still switched on.
  auto* swipe = MakeCollider<CountingCollider>(ColliderType::swipeSkill, {40, 20}, 0.5f);
  swipe->push = {0.2f, 0};
  swipe->EnableCollide(false);
  swipe->node()->SetPosition({20, 20, 0});
  Frames(3);
  EXPECT_EQ(swipe->enters + swipe->stays, 0);
  EXPECT_EQ(attacked_, 0);
  swipe->EnableCollide(true);
  Frames(3);
  EXPECT_EQ(swipe->enters, 0) << "the contact began while switched off";
  // The two sides treat a lasting contact differently. The swipe is told at every step, while the
  // enemy drops the repeats because the same collider hit it last.
  EXPECT_GT(swipe->stays, 1) << "a persisting swipe contact repeats every step";
  EXPECT_EQ(attacked_, 1) << "the enemy itself takes the same swipe once";
}

TEST_F(ItemTest, GravityBallHoldsEachEnemyOnce) {
  Prepare(1);
  EnemyItem* e = MakeEnemy({20, 20});
  e->leftSpawnPoint = true;
  auto* ball = MakeCollider<GravityCollider>(ColliderType::Gravity, {40, 20}, 1.0f);
  // The handlers are called by hand with the ball 20 units off, so no physics contact adds calls
  // of its own.
  ball->OnGameTriggerEnter(ball, e);
  ball->OnGameTriggerStay(ball, e);
  ball->OnGameTriggerStay(ball, e);
  // Enter and two stays name the same enemy, and it must be listed once; a second entry would
  // survive the single removal on exit.
  EXPECT_EQ(ball->AdsorbedColliders.size(), 1u);
  EXPECT_EQ(e->node()->parent(), ball->node());
  EXPECT_FLOAT_EQ(e->GetRigidbody()->gravityScale(), 0);
  ball->OnGameTriggerExit(ball, e);
  EXPECT_TRUE(ball->AdsorbedColliders.empty());
  // After the exit the enemy counts as new and can be caught again.
  ball->OnGameTriggerEnter(ball, e);
  EXPECT_EQ(ball->AdsorbedColliders.size(), 1u);
}

}  // namespace
}  // namespace hayride::testing
