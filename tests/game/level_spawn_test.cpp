// Spawn points and the item factory: the probability, the per-type wait and its retry limit,
// the spawn area, the interval curve, the drawing order of new enemies, and bad data.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sorting.h"
#include "engine/render/sprite_renderer.h"
#include "level_fixture_test.h"
#include "util/sprite_layer_controller.h"

namespace hayride::testing {
namespace {

// Holds the item list as a member because SetSpawnData receives its address: a list local to
// Configure would be gone by the time Spawn is called.
class SpawnTest : public LevelTest {
 protected:
  SpawnPoint& Point() { return *level_->GetEnemySpawnPoint(); }
  // Sets a base interval of 1.5 s and a zero spawn range around the point's present position, so
  // only the items, the probability and the curve vary between tests. Calling it again replaces
  // the list behind the earlier pointer.
  void Configure(std::vector<ItemData> items, float probability, CurveRange curve = CurveRange::FromConstant(1)) {
    items_ = std::move(items);
    Point().SetSpawnData(&items_, root_->GetGameSetting().spawnSetting, 1.5f, probability, curve,
                         Point().node()->position(), {0, 0, 0}, nullptr);
  }
  std::vector<ItemData> items_;
};

// By default a type has no wait of its own, so a launch is held back only if a test passes an
// interval.
ItemData Enemy(GameItemType type, float interval = 0, int weight = 1) {
  ItemData d;
  d.type = type;
  d.interval = interval;
  d.Weight = weight;
  return d;
}

// Only 0 and 1 are used, which makes the count exact whatever the random numbers are.
struct ProbabilityCase {
  const char* name;
  float probability;
  int launched;  // of 20 attempts
};

class SpawnProbability : public SpawnTest, public ::testing::WithParamInterface<ProbabilityCase> {};

TEST_P(SpawnProbability, EveryAttemptDrawsOnce) {
  Prepare(1);
  Configure({Enemy(GameItemType::Enemy1)}, GetParam().probability);
  int launched = 0;
  // A comparison adds 1 for each item launched. The type has no interval, so all 20 attempts can
  // succeed without time passing between them.
  for (int i = 0; i < 20; ++i) launched += Point().Spawn() != nullptr;
  EXPECT_EQ(launched, GetParam().launched);
}

INSTANTIATE_TEST_SUITE_P(Table, SpawnProbability,
                         ::testing::Values(ProbabilityCase{"Never", 0, 0}, ProbabilityCase{"Always", 1, 20}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SpawnTest, AnEmptyListLaunchesNothing) {
  Prepare(1);
  // Probability 1 rules out a failed draw, so the null result can only come from the empty list.
  Configure({}, 1);
  EXPECT_EQ(Point().Spawn(), nullptr);
}

TEST_F(SpawnTest, ASingleTypeStillWaitingGivesUpAtOnce) {
  Prepare(1);
  Configure({Enemy(GameItemType::Enemy1, 5.0f)}, 1);
  EXPECT_NE(Point().Spawn(), nullptr);
  // No frame runs between the two calls, so the type's wait has not moved on, and there is no
  // other type to pick instead.
  EXPECT_EQ(Point().Spawn(), nullptr) << "its five seconds have not passed";
  EXPECT_EQ(Scene().enemys.size(), 1u);
}

TEST_F(SpawnTest, AWaitingTypeIsRepickedWhenAnotherMayGo) {
  Prepare(1);
  // The cow waits 100 s; the chicken may go at once. The cow's weight makes it win the first
  // pick, later picks re-draw until the chicken comes up or the retries run out.
  Configure({Enemy(GameItemType::Enemy4, 100.0f, 50), Enemy(GameItemType::Enemy1, 0, 50)}, 1);
  // Attempts that run out of retries return null and are counted apart, since they are allowed
  // here.
  int chickens = 0, nothing = 0;
  for (int i = 0; i < 40; ++i) {
    AbstractItem* item = Point().Spawn();
    if (!item)
      ++nothing;
    else if (item->GetGameItemType() == GameItemType::Enemy1)
      ++chickens;
  }
  EXPECT_GT(chickens, 0);
  // Whatever is neither a chicken nor null must be the cow. The clock stands still over the 40
  // attempts, so its 100 s wait lets it out once at most.
  EXPECT_LE(40 - chickens - nothing, 1) << "the cow goes once in 100 s";
}

TEST_F(SpawnTest, ZeroSpawnRangeLaunchesAtThePoint) {
  Prepare(1);
  Configure({Enemy(GameItemType::Enemy1)}, 1);
  AbstractItem* item = Point().Spawn();
  ASSERT_NE(item, nullptr);
  hr::Vec3 a = item->node()->position(), b = Point().node()->position();
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_FLOAT_EQ(a.y, b.y);
  // Read before any frame runs, so gravity has not yet changed the launch velocity.
  hr::Vec2 v = item->GetRigidbody()->velocity();
  const ItemSpawnSetting& s = root_->GetGameSetting().spawnSetting;
  float m = item->GetRigidbody()->mass();
  // The settings bound the impulse, not the speed, so the velocity is multiplied by the mass
  // before comparing. The small margin absorbs float rounding.
  EXPECT_GE(v.y * m, s.forceYmin - 1e-3f);
  EXPECT_LE(v.y * m, s.forceYmax + 1e-3f);
}

TEST_F(SpawnTest, LaunchedAnimalsTumbleWithTheLaunchSpin) {
  Prepare(1);
  Configure({Enemy(GameItemType::Enemy1)}, 1);
  const float torque = root_->GetGameSetting().spawnSetting.torqueRange;
  // With a zero torque the bound below would be zero and the test would say nothing about spin.
  ASSERT_GT(torque, 0);
  std::vector<AbstractItem*> items;
  for (int i = 0; i < 6; ++i) items.push_back(Point().Spawn());
  Frames(10);
  int turning = 0;
  for (AbstractItem* item : items) {
    hr::Rigidbody2D* body = item->GetRigidbody();
    float r = item->node()->GetComponent<hr::CircleCollider2D>()->radius();
    // The most spin an angular impulse of torqueRange gives a disc of this radius and mass.
    float most = torque / (0.5f * body->mass() * r * r) * 57.29578f;
    // The spin may go either way, hence the absolute value. The bound is impulse over a disc's
    // inertia, ½mr², turned from radians into degrees, with a tenth to spare.
    EXPECT_LE(std::abs(body->angularVelocity()), most * 1.1f);
    turning += std::abs(item->node()->rotation()) > 1.0f;
  }
  // One of the six may draw a spin too small to show after ten frames.
  EXPECT_GE(turning, 5) << "the launch spin shows from the first frames";
}

// The curve is a factor on the 1.5 s base: 1 at the start gives 1.5, and 2 at 30 s gives 3.0.
// Normal mode leaves the curve out, so the interval returns to 1.5 although the clock still stands
// at 30.
TEST_F(SpawnTest, TheIntervalCurveScalesTheBaseAsTheClockTicks) {
  Prepare(1);
  hr::Curve c;
  c.AddKey(0, 1);
  c.AddKey(30, 2);
  Configure({Enemy(GameItemType::Enemy1)}, 1, CurveRange::FromCurve(c));
  EXPECT_FLOAT_EQ(Point().CurrentInterval(), 1.5f);
  Point().OnGameProgress(0.5f, 30);
  EXPECT_FLOAT_EQ(Point().CurrentInterval(), 3.0f);
  Point().intervalMode = SpawnIntervalMode::Normal;
  EXPECT_FLOAT_EQ(Point().CurrentInterval(), 1.5f);
}

// A null list must reject the whole call, not just the list: neither the new probability of 1 nor
// the new position may be taken over.
TEST_F(SpawnTest, AMissingListLeavesThePointAsItWas) {
  Prepare(1);
  Configure({Enemy(GameItemType::Enemy1)}, 0.25f);
  hr::Vec3 before = Point().node()->position();
  Point().SetSpawnData(nullptr, root_->GetGameSetting().spawnSetting, 9, 1, CurveRange::FromConstant(1), {5, 5, 0},
                       {1, 1, 0}, nullptr);
  EXPECT_FLOAT_EQ(Point().probability, 0.25f);
  EXPECT_FLOAT_EQ(Point().node()->position().x, before.x);
}

// The first attempt waits out a full interval instead of coming at once. With probability 1 it
// cannot miss, so the 0.5 s must end between frame 25 and frame 35.
TEST_F(SpawnTest, AttemptsComeOneIntervalAfterEnabling) {
  LevelData l = Prepare(1);
  l.Probability = 1;
  l.Interval = 0.5f;
  l.intervalCurve = CurveRange::FromConstant(1);
  l.PropProbability = 0;
  // The scene's level and the one passed to StartGame are kept the same, so both carry the changed
  // values.
  Scene().level = l;
  level_->StartGame(l);
  Frames(25);
  EXPECT_EQ(Scene().enemys.size(), 0u);
  Frames(10);
  EXPECT_EQ(Scene().enemys.size(), 1u);
}

TEST_F(SpawnTest, NewerEnemiesAreDrawnInFront) {
  Prepare(1);
  // The layer counters are shared by the whole process, so they are reset for the orders to start
  // at 0.
  SpriteLayerController::ResetInstance();
  std::vector<int> orders;
  for (int i = 0; i < 3; ++i) orders.push_back(MakeEnemy()->SortingLayerOrder());
  EXPECT_EQ(orders, (std::vector<int>{0, 10, 20}));
  auto* e = Scene().enemys.back().Get();
  EXPECT_EQ(e->SortingLayerID(), hr::SortingLayers::IndexOf("Enemy"));
  // Clearing sets a known type back to 0, and the next request steps on from there to 10. A type
  // not seen before gets 0 on its first request, which is how the two cases differ.
  SpriteLayerController::instance().ClearLayer(LayerType::enemy);
  EXPECT_EQ(SpriteLayerController::instance().GetSortingLayerOrder(LayerType::enemy), 10);
  SpriteLayerController::instance().ClearLayer(LayerType::FarmChicken);
  EXPECT_EQ(SpriteLayerController::instance().GetSortingLayerOrder(LayerType::FarmChicken), 0)
      << "clearing a type never asked for leaves it unknown";
}

TEST_F(SpawnTest, EveryEnemyKindBuildsWithItsPicture) {
  Prepare(1);
  for (int i = 0; i < kEnemyTypeCount; ++i) {
    auto* e = dynamic_cast<EnemyItem*>(GameItemFactory::CreateItem(EnemyTypeAt(i)));
    ASSERT_NE(e, nullptr) << "kind " << i;
    // The stage and the picture are checked only after the new item has lived through one frame.
    Frames(1);
    ASSERT_NE(e->data.stage, nullptr) << "kind " << i;
    ASSERT_NE(e->SpriteRender(), nullptr);
    EXPECT_NE(e->SpriteRender()->sprite, nullptr) << "kind " << i;
    EXPECT_GT(e->data.stage->point, 0) << "kind " << i;
  }
  // The factory answers a type it does not build with null, so callers have to check the result.
  EXPECT_EQ(GameItemFactory::CreateItem(GameItemType::BombWave), nullptr);
}

}  // namespace
}  // namespace hayride::testing
