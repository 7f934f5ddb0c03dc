// Power-ups, the bomb and its wave, and the enemy abilities on a started level of a booted game,
// with the real templates and settings: which feature each power-up starts, the shared overlay
// of a kind, the bomb's push and its one explosion, the wave's losses with the bomb flag, and
// the parachute, balloon and split on their first hit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/settings/game_setting.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time.h"
#include "gameplay/abilities/ability_factory.h"
#include "gameplay/abilities/enemy_abilities.h"
#include "gameplay/effects/prop_screen_effect.h"
#include "gameplay/features/feature_manager.h"
#include "gameplay/items/prop_item.h"
#include "level_fixture_test.h"

namespace hayride::testing {
namespace {

using FT = FeatureManager::FeatureType;

// The tests place items by hand, pass them trigger contacts directly and step frames at 60 a
// second. They then read the result from the scene, the features and the node tree.
class PropTest : public LevelTest {
 protected:
  // The base set-up must come first, because it provides the level used here. The level data is
  // changed before StartGame takes it, and the spawners and scene values are set on the level once
  // it is running.
  void SetUp() override {
    LevelTest::SetUp();
    LevelData l = Prepare(1);
    l.Boss = false;
    l.TotalTime = 600;
    level_->StartGame(l);
    // With both spawners off, the scene holds the items a test makes itself. The exact counts of
    // props and enemys below depend on this.
    level_->GetEnemySpawnPoint()->SetEnabled(false);
    level_->GetPropSpawnPoint()->SetEnabled(false);
    Scene().level.multiplier = 0;
    Attributes().GameHpPunishMulti = 0;
    // The maximum goes up before the current value, so hp does not stand above its limit. The
    // reserve is large so that the losses a test causes do not end the level.
    Scene().hpMax = 1000000;
    Scene().SetHpCurrent(1000000);
  }
  FeatureManager& Features() { return level_->GetFeatureManager(); }
  const GameItemsManager& Items() { return root_->GetGameSetting().gameitems; }

  // A power-up of `type` from the factory, started, out of the spawn zone and floating still.
  PropItem* MakeProp(GameItemType type, hr::Vec2 at = {0, 0}) {
    auto* p = dynamic_cast<PropItem*>(GameItemFactory::CreateItem(type));
    // An ASSERT would need a void function, so this records the failure and the next line returns
    // null. The cast gives null both for a missing item and for one of another class.
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    p->node()->SetPosition({at.x, at.y, 0});
    // Gravity goes off before the frame below runs, so the item stays at the place it was given.
    p->GetRigidbody()->SetGravityScale(0);
    Frames(1);
    p->leftSpawnPoint = true;
    return p;
  }
  // The enemy is placed by hand and does not fly out of the spawn area, so the flag that says it
  // has left is set directly.
  EnemyItem* FreeEnemy(hr::Vec2 at = {0, 0}) {
    EnemyItem* e = MakeEnemy(at);
    e->leftSpawnPoint = true;
    return e;
  }
  // Calls the item's trigger handler directly with a made-up collider, so nothing has to overlap
  // in the physics world. The handler runs inside this call, and callers can check its effects
  // without stepping a frame. `item` must not be null.
  void Touch(AbstractItem* item, ColliderType with, hr::Vec2 push = {0.4f, 0.2f}) {
    item->OnGameTriggerEnter(item, TestPusher::Make(with, push));
  }
  // Runs frames for `seconds` of real time.
  void Seconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds * 60))); }
  // A destroyed node can stay among the roots for a while, so marked ones are left out. The search
  // looks at root nodes and does not go down to their children.
  int OverlayCount(const char* name) {
    int n = 0;
    for (const auto& root : engine_->scene().Roots())
      if (root->name() == name && !root->IsMarkedForDestroy()) ++n;
    return n;
  }
};

// --- power-ups -------------------------------------------------------------------------------

struct PowerUpCase {
  // Becomes the last part of the generated test name, so it must be unique in the table and hold
  // just letters, digits or underscores.
  const char* name;
  GameItemType type;
  FT feature;
};

// WithParamInterface adds parameters to the existing fixture, so each row of the table runs on a
// freshly started level.
class PowerUpFeature : public PropTest, public ::testing::WithParamInterface<PowerUpCase> {};

TEST_P(PowerUpFeature, ASwipeStartsItsFeatureAndTakesThePowerUpAway) {
  const PowerUpCase& c = GetParam();
  PropItem* p = MakeProp(c.type);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isRewardItem);
  EXPECT_EQ(Scene().props.size(), 1u);
  Touch(p, ColliderType::swipeSkill);
  // No frame has run since the touch, so the item can still be read through the raw pointer. It
  // must already have left the scene's list.
  EXPECT_TRUE(p->IsDestroyed());
  EXPECT_TRUE(Scene().props.empty());
  AbsFeatureObject* f = Features().GetFeatureObj(c.feature);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->enable);
}

// ResuceProp has two rows because one rush starts two features, and each row checks one of them.
INSTANTIATE_TEST_SUITE_P(Table, PowerUpFeature,
                         ::testing::Values(PowerUpCase{"Slow", GameItemType::SlowProp, FT::TimeScale},
                                           PowerUpCase{"Rush", GameItemType::ResuceProp, FT::Resuce},
                                           PowerUpCase{"RushAlsoSlows", GameItemType::ResuceProp, FT::TimeScale},
                                           PowerUpCase{"Double", GameItemType::DoubleBonus, FT::MultiScore}),
                         [](const auto& info) { return info.param.name; });

// Also shows that a pat and a basket hit use a power-up just as a swipe does.
TEST_F(PropTest, ThePowerUpsSettingsReachTheFeatures) {
  Touch(MakeProp(GameItemType::SlowProp), ColliderType::patSkill);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), Items().slowProp.slowSpeed);
  Touch(MakeProp(GameItemType::DoubleBonus), ColliderType::basketSkill);
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), Items().doubleBonus.multiple);
}

// The three fence contacts share one hp reading taken at the start, so a cost from any of them
// would show in the check after the last.
TEST_F(PropTest, FencesTakeAPowerUpAwayWithoutCostAndProtectionBlocksIt) {
  int hp = Scene().HpCurrent();
  PropItem* lost = MakeProp(GameItemType::SlowProp);
  Touch(lost, ColliderType::failureFence);
  EXPECT_TRUE(lost->IsDestroyed());
  PropItem* harsh = MakeProp(GameItemType::DoubleBonus);
  Touch(harsh, ColliderType::harshFailureFence);
  EXPECT_TRUE(harsh->IsDestroyed());
  PropItem* truck = MakeProp(GameItemType::DoubleBonus);
  Touch(truck, ColliderType::successFence);
  EXPECT_FALSE(truck->IsDestroyed()) << "power-ups never score at the truck";
  EXPECT_EQ(Scene().HpCurrent(), hp);
  EXPECT_EQ(level_->CalcTotalScore(), 0);

  PropItem* safe = MakeProp(GameItemType::SlowProp);
  safe->isProtected = true;
  Touch(safe, ColliderType::swipeSkill);
  EXPECT_FALSE(safe->IsDestroyed());
  // A null lookup means the feature was not started at all. This also covers the SlowProp lost at
  // the failure fence above.
  EXPECT_EQ(Features().GetFeatureObj(FT::TimeScale), nullptr);
}

TEST_F(PropTest, TwoSlowMotionsLeaveOneOverlayThatGoesWithTheFeature) {
  PropItem* first = MakeProp(GameItemType::SlowProp);
  // Both are made before the first touch because MakeProp runs a frame, which would otherwise fall
  // between the two slow motions.
  PropItem* second = MakeProp(GameItemType::SlowProp, {2, 0});
  Touch(first, ColliderType::swipeSkill);
  Frames(30);
  // The second one closes the first slow motion (whose handler removes the overlay) and must
  // make a new overlay in the same frame.
  Touch(second, ColliderType::swipeSkill);
  Frames(1);
  EXPECT_EQ(OverlayCount("slow_screen"), 1);
  ASSERT_NE(SlowProp::screenEffect.Get(), nullptr);
  // Seconds counts real frames, so the feature has to time itself in real time. If its clock
  // slowed down with the game, it would outlast this wait.
  Seconds(Items().slowProp.duration + 0.1f);
  EXPECT_EQ(OverlayCount("slow_screen"), 0);
  EXPECT_EQ(SlowProp::screenEffect.Get(), nullptr);
  // The speed goes back to the one in the game settings, which need not be 1.
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), root_->GetGameSetting().GameSpeed);
}

TEST_F(PropTest, TheOverlayFadesToItsAlphasAndFollowsTheCamera) {
  Touch(MakeProp(GameItemType::DoubleBonus), ColliderType::swipeSkill);
  // Leaves time for the fade to finish, so the alphas below are compared with their end values.
  Seconds(0.4f);
  hr::Node* overlay = MultiBonusProp::screenEffect.Get();
  ASSERT_NE(overlay, nullptr);
  auto* fx = overlay->GetComponent<PropScreenEffect>();
  ASSERT_NE(fx, nullptr);
  ASSERT_TRUE(fx->spriteRender_1 && fx->spriteRender_2 && fx->spriteRender_3);
  EXPECT_NEAR(fx->spriteRender_1->color.a, fx->sprite1Fade, 1e-3);
  EXPECT_NEAR(fx->spriteRender_2->color.a, fx->sprite2Fade, 1e-3);
  EXPECT_NEAR(fx->spriteRender_3->color.a, fx->sprite3Fade, 1e-3);
  hr::Camera* camera = hr::Camera::Main();
  camera->node()->SetPosition({3, 1, -10});
  // The overlay takes its place from the camera during a frame, so one must run after the camera
  // moves.
  Frames(1);
  EXPECT_FLOAT_EQ(overlay->position().x, 3);
  EXPECT_FLOAT_EQ(overlay->position().y, 1);
}

TEST_F(PropTest, TheRushLaunchesByTheRushWeights) {
  // The last number of each entry is its rush weight. After the swipe the spawner must hold 0 and
  // 7, not the 5 and 1 before them.
  Scene().level.Items = {ItemData{GameItemType::Enemy1, 0, 5, 0}, ItemData{GameItemType::Enemy2, 0, 1, 7}};
  Touch(MakeProp(GameItemType::ResuceProp), ColliderType::swipeSkill);
  SpawnPoint* spawn = level_->GetEnemySpawnPoint();
  ASSERT_EQ(spawn->itemData.size(), 2u);
  EXPECT_EQ(spawn->itemData[0].Weight, 0);
  EXPECT_EQ(spawn->itemData[1].Weight, 7);
  EXPECT_EQ(spawn->intervalMode, SpawnIntervalMode::Normal);
  EXPECT_FLOAT_EQ(spawn->intervalBase, Scene().level.ResuceInterval);
  // The loop needs an item from every Spawn call, so chance is taken out of whether a launch
  // happens.
  spawn->probability = 1;
  // A weight of 0 wins only when every draw comes out 0 (about one launch in a hundred).
  int rushed = 0;
  for (int i = 0; i < 100; ++i) {
    AbstractItem* item = spawn->Spawn();
    ASSERT_NE(item, nullptr);
    if (item->GetGameItemType() == GameItemType::Enemy2) ++rushed;
    auto* e = dynamic_cast<EnemyItem*>(item);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->PointMulti, Items().resuceProp.PointMulti);
    // Removes the item at once, so a hundred of them do not gather on the field.
    item->DestroyItem();
  }
  // The weights 5 and 1 would give Enemy2 about 17 times in 100, so 95 clearly tells the rush
  // weights apart and still allows for a few draws of 0.
  EXPECT_GE(rushed, 95);
}

// --- the bomb --------------------------------------------------------------------------------

TEST_F(PropTest, APatPushesTheBombAndOnlyASwipeSetsItOffOnce) {
  auto* bomb = dynamic_cast<BombProp*>(MakeProp(GameItemType::BombProp));
  ASSERT_NE(bomb, nullptr);
  Touch(bomb, ColliderType::patSkill, {0.5f, 0});
  EXPECT_GT(bomb->GetRigidbody()->velocity().x, 0);
  EXPECT_FALSE(bomb->HarshFailure);
  // Five times the 0.1 s fuse, so a fuse lit by the pat would have burned down by now.
  Seconds(0.5f);
  EXPECT_FALSE(bomb->IsDestroyed());
  EXPECT_EQ(OverlayCount("BombWave"), 0);

  // The bomb is deleted while the frames below run. The Ref turns empty then, whereas the raw
  // pointer could no longer be read.
  hr::Ref<BombProp> live(bomb);
  Touch(bomb, ColliderType::swipeSkill);
  Touch(bomb, ColliderType::swipeSkill, {0, 0.5f});
  // 12 frames are 0.2 s, twice the length of the fuse.
  Frames(12);  // the 0.1 s fuse
  EXPECT_FALSE(live) << "the bomb is gone";
  EXPECT_EQ(OverlayCount("BombWave"), 1);
  Frames(1);
  EXPECT_EQ(OverlayCount("BombWave"), 1) << "a second swipe during the fuse makes no second wave";
}

TEST_F(PropTest, AWaveCostsEachEnemyItsPunishmentWithTheBombFlag) {
  // A fail streak already running would price ordinary losses higher; bomb losses ignore it.
  for (int i = 0; i < 6; ++i) level_->TakePoints(1, false);
  struct Loss {
    int change;
    bool isBomb;
  };
  std::vector<Loss> losses;
  // Added after the six losses above, so the list holds just the changes that follow.
  level_->AddOnChange_HP([&](int, int change, bool isBomb) { losses.push_back({change, isBomb}); });
  std::vector<hr::Ref<EnemyItem>> near;
  // These lie about 1.2, 1.17 and 1.3 units from the bomb at the origin, in different directions.
  // The far enemy stands 8 units away.
  for (hr::Vec2 at : {hr::Vec2{1.2f, 0}, hr::Vec2{-1.0f, 0.6f}, hr::Vec2{0, -1.3f}}) near.emplace_back(FreeEnemy(at));
  // Read before the explosion, because the enemies are gone afterwards.
  const int punishment = near[0]->CurrentPunishPoint();
  EnemyItem* far = FreeEnemy({8, 0});
  // About 0.7 units from the bomb, nearer than the enemies that are destroyed, so distance is not
  // what spares it.
  PropItem* nearProp = MakeProp(GameItemType::SlowProp, {0.5f, 0.5f});
  auto* bomb = MakeProp(GameItemType::BombProp);
  Touch(bomb, ColliderType::swipeSkill);
  // The fuse, then the whole wave, then 0.1 s for the wave to remove itself.
  Seconds(0.1f + Items().bombProp.bombWave.duration + 0.1f);
  ASSERT_EQ(losses.size(), 3u);
  for (const Loss& l : losses) {
    EXPECT_EQ(l.change, punishment);
    EXPECT_TRUE(l.isBomb);
  }
  for (const auto& e : near) EXPECT_FALSE(e) << "destroyed by the wave";
  EXPECT_FALSE(far->IsDestroyed());
  EXPECT_FALSE(nearProp->IsDestroyed()) << "power-ups ignore the wave";
  EXPECT_EQ(OverlayCount("BombWave"), 0) << "the wave removes itself";
}

// --- abilities -------------------------------------------------------------------------------

class AbilityTest : public PropTest {
 protected:
  EnemyItem* WithAbility(AbilityType type, AbsEnemyAbility** out) {
    EnemyItem* e = FreeEnemy({-3, -2});
    // The ability tests need a real flight with a rise and a fall, so normal gravity is set here.
    e->GetRigidbody()->SetGravityScale(1);
    *out = AbilityFactory::CreateAbility(e, type);
    return e;
  }
};

TEST_F(AbilityTest, OnlyTheFourKindsAreMade) {
  EnemyItem* e = FreeEnemy();
  EXPECT_NE(dynamic_cast<NormalAbility*>(AbilityFactory::CreateAbility(e, AbilityType::Normal)), nullptr);
  EXPECT_NE(dynamic_cast<ParachuteAbility*>(AbilityFactory::CreateAbility(e, AbilityType::Parachute)), nullptr);
  EXPECT_NE(dynamic_cast<SeparateAbility*>(AbilityFactory::CreateAbility(e, AbilityType::Separate)), nullptr);
  EXPECT_NE(dynamic_cast<BallonAbility*>(AbilityFactory::CreateAbility(e, AbilityType::Ballon)), nullptr);
  // One value above and one below the four kinds must give null.
  EXPECT_EQ(AbilityFactory::CreateAbility(e, static_cast<AbilityType>(4)), nullptr);
  EXPECT_EQ(AbilityFactory::CreateAbility(e, static_cast<AbilityType>(-1)), nullptr);
}

TEST_F(AbilityTest, TheParachuteOpensAtTheTopOfTheFlightAndSlowsTheFall) {
  AbsEnemyAbility* a = nullptr;
  EnemyItem* e = WithAbility(AbilityType::Parachute, &a);
  auto* chute = dynamic_cast<ParachuteAbility*>(a);
  Frames(1);  // prepared: the launch velocity is replaced
  // One frame of gravity takes about 9.81 / 60 = 0.16 off the launch speed, which the 0.5 margin
  // covers.
  EXPECT_GE(e->GetRigidbody()->velocity().y, root_->GetGameSetting().abilitys.parachute.velocityMin_Y - 0.5f);
  int frames = 0;
  // The limit of 300 frames, or 5 s, makes a flight that does not turn downwards end in a failed
  // check instead of an endless loop.
  while (e->GetRigidbody()->velocity().y > 0 && frames < 300) {
    EXPECT_EQ(chute->Attachment(), nullptr) << "still rising at frame " << frames;
    Frames(1);
    ++frames;
  }
  Frames(1);
  ASSERT_NE(chute->Attachment(), nullptr);
  EXPECT_TRUE(chute->isActive);
  // A lower sorting order draws the parachute behind the enemy.
  EXPECT_LT(chute->Attachment()->GetComponentInChildren<hr::SpriteRenderer>()->sortingOrder(), e->SortingLayerOrder());
  Seconds(1);
  float sinking = e->GetRigidbody()->velocity().y;
  EXPECT_LT(sinking, 0);
  // A free fall would reach about -9.8 after this second, so the limit of about -4.9 is half of
  // that.
  EXPECT_GT(sinking, -9.81f * 0.5f) << "the parachute slows the fall";
}

TEST_F(AbilityTest, HitBeforeTheTopTheParachuteNeverOpens) {
  AbsEnemyAbility* a = nullptr;
  EnemyItem* e = WithAbility(AbilityType::Parachute, &a);
  auto* chute = dynamic_cast<ParachuteAbility*>(a);
  hr::Ref<ParachuteAbility> ref(chute);
  Frames(2);
  // Two frames after launch the enemy is still rising, so the hit comes before the parachute's
  // moment.
  Touch(e, ColliderType::swipeSkill, {0, 0.5f});
  e->GetRigidbody()->SetGravityScale(0);  // keep it in the field
  e->GetRigidbody()->Stop();
  Seconds(3);
  EXPECT_FALSE(ref) << "the ability is gone";
  // The ability could be gone and still have left its picture behind, so the enemy's children are
  // checked by name too.
  for (const auto& child : e->node()->Children()) EXPECT_NE(child->name(), "Parachute");
}

TEST_F(AbilityTest, AHitTakesTheBalloonAwayOnceWithAShrinkAndFade) {
  AbsEnemyAbility* a = nullptr;
  EnemyItem* e = WithAbility(AbilityType::Ballon, &a);
  auto* balloon = dynamic_cast<BallonAbility*>(a);
  // The balloon appears after its start time, so there is no attachment to look at before this
  // wait.
  Seconds(root_->GetGameSetting().abilitys.ballon.startTime + 0.1f);
  hr::Node* obj = balloon->Attachment();
  ASSERT_NE(obj, nullptr);
  hr::Ref<hr::Node> shown(obj);
  Touch(e, ColliderType::swipeSkill, {0.3f, 0});
  EXPECT_FALSE(balloon->isActive);
  Frames(6);  // 0.1 s: half way
  ASSERT_TRUE(shown);
  float half = shown->localScale().x;
  EXPECT_GT(half, 0);
  EXPECT_LT(half, 1);
  auto* sprite = shown->GetComponentInChildren<hr::SpriteRenderer>();
  EXPECT_GT(sprite->color.a, 0);
  EXPECT_LT(sprite->color.a, 1);
  // Comes in the middle of the removal, when a restart would put the scale back up.
  Touch(e, ColliderType::swipeSkill, {0, 0.3f});
  Frames(1);
  ASSERT_TRUE(shown);
  EXPECT_LE(shown->localScale().x, half) << "a later hit does not start the removal again";
  // This makes 17 frames since the first hit, about 0.28 s. A removal started again at frame 6
  // would last until about frame 18, so the balloon would still be there.
  Frames(10);
  EXPECT_FALSE(shown) << "the balloon is gone after 0.2 s";
}

TEST_F(AbilityTest, ABalloonCarriedOverTheTopOfTheViewBursts) {
  AbsEnemyAbility* a = nullptr;
  EnemyItem* e = WithAbility(AbilityType::Ballon, &a);
  hr::Ref<AbsEnemyAbility> ref(a);
  Seconds(root_->GetGameSetting().abilitys.ballon.startTime + 0.1f);
  ASSERT_TRUE(ref);
  // Half the view height is the distance from its centre to the top edge, and 3 more units put the
  // enemy well beyond it.
  e->GetRigidbody()->SetPosition({0, hr::Camera::Main()->ViewWorldSize().y / 2 + 3});
  Frames(2);
  EXPECT_FALSE(ref);
}

TEST_F(AbilityTest, ASplitEnemyHitOnceLeavesTwoAndTheNewOneIsProtectedForAWhile) {
  AbsEnemyAbility* a = nullptr;
  EnemyItem* e = WithAbility(AbilityType::Separate, &a);
  auto* split = dynamic_cast<SeparateAbility*>(a);
  Frames(1);
  EXPECT_TRUE(split->particleObj);
  int hp = Scene().HpCurrent();
  Touch(e, ColliderType::swipeSkill, {0.3f, 0.3f});
  // The twin is made inside the hit itself, before another frame runs.
  ASSERT_TRUE(split->twin);
  EnemyItem* twin = split->twin.Get();
  EXPECT_EQ(twin->GetGameItemType(), e->GetGameItemType());
  EXPECT_EQ(Scene().enemys.size(), 2u);
  Frames(1);
  EXPECT_FALSE(twin->CanAttack());
  // A fence would normally cost hp and a swipe would let the enemy count at the truck. The checks
  // below show that protection stops both.
  Touch(twin, ColliderType::failureFence);
  Touch(twin, ColliderType::swipeSkill);
  EXPECT_FALSE(twin->IsDestroyed());
  EXPECT_FALSE(twin->canSuccessTrigger);
  EXPECT_EQ(Scene().HpCurrent(), hp);
  Seconds(root_->GetGameSetting().abilitys.separate.protectDuration + 0.05f);
  EXPECT_TRUE(twin->CanAttack());
  // Hits the first enemy again, after the twin's protection has ended, so that protection cannot
  // be what keeps the count at two.
  Touch(e, ColliderType::patSkill, {0, 0.3f});
  EXPECT_EQ(Scene().enemys.size(), 2u) << "only the first hit splits";
}

}  // namespace
}  // namespace hayride::testing
