// The swipe's three paths: gap filling, the point test, trimming, the swipe vector, the decay
// routines on real time, and the perfect-hit list of a weapon instance.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/settings/skill_settings.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/component_registry.h"
#include "engine/node_template.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/skills/swipe_skill.h"

namespace hayride {
namespace {

using hr::Vec2;
using hr::Vec3;

SwipeSkillSetting MakeSetting() {
  SwipeSkillSetting s;
  s.ProductId = 0;
  s.PerfectDuration = 0.5f;
  s.colliderDuration = 0.05f;
  s.edgeRadius = 0.2f;
  s.artDuration = 0.04f;
  s.pointDistance = 0.1f;
  s.pointCount = 50;
  s.pointInitCount = 1;
  s.tweenDistance = 1.0f;
  s.burnPathDuration = 0.05f;
  return s;
}

class SwipeTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  SwipeSkill* Start(Vec2 from, Vec2 to) {
    return AbstractSkill::SkillFactory<SwipeSkill>(from, {Vec3{to.x, to.y, 0}}, &setting);
  }
  hr::Engine engine;
  SwipeSkillSetting setting = MakeSetting();
};

void ExpectPath(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
  }
}

struct FillCase {
  const char* name;
  float tweenDistance;
  float pointDistance;
  Vec2 finger;         // the first movement from the origin
  bool passFillFlag;   // give parms[1] = fill
  bool fill;
  std::vector<Vec2> path;
};

TEST_F(SwipeTest, GapFillingSpacesPointsAlongTheJump) {
  const FillCase cases[] = {
      {"3.5 gaps: three filled points, then the finger", 1, 0.1f, {3.5f, 0}, false, true,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3.5f, 0}}},
      {"remainder within pointDistance: no finger point", 1, 0.6f, {3.5f, 0}, false, true,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"diagonal jump keeps the spacing", 1, 0.1f, {1.8f, 2.4f}, false, true,
       {{0, 0}, {0.6f, 0.8f}, {1.2f, 1.6f}, {1.8f, 2.4f}}},
      {"exactly one gap: the gap is not longer, no fill", 1, 0.1f, {1, 0}, false, true, {{0, 0}, {1, 0}}},
      {"tweenDistance 0: no filling", 0, 0.1f, {3.5f, 0}, false, true, {{0, 0}, {3.5f, 0}}},
      {"negative tweenDistance: no filling", -1, 0.1f, {3.5f, 0}, false, true, {{0, 0}, {3.5f, 0}}},
      {"filling switched off for the movement", 1, 0.1f, {3.5f, 0}, true, false, {{0, 0}, {3.5f, 0}}},
      {"filling switched on explicitly", 1, 0.1f, {2.5f, 0}, true, true, {{0, 0}, {1, 0}, {2, 0}, {2.5f, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setting.tweenDistance = c.tweenDistance;
    setting.pointDistance = c.pointDistance;
    SkillParms parms{Vec3{c.finger.x, c.finger.y, 0}};
    if (c.passFillFlag) parms.push_back(c.fill);
    auto* swipe = AbstractSkill::SkillFactory<SwipeSkill>({0, 0}, parms, &setting);
    ExpectPath(swipe->edgePath, c.path);
    // The drawn and burning paths carry the same points at z -1, after the start at z 0.
    ASSERT_EQ(swipe->artEdgePath.size(), c.path.size());
    ASSERT_EQ(swipe->BurningPath.size(), c.path.size());
    EXPECT_EQ(swipe->artEdgePath[0].z, 0);
    for (size_t i = 1; i < c.path.size(); ++i) {
      EXPECT_EQ(swipe->artEdgePath[i].z, -1);
      EXPECT_NEAR(swipe->BurningPath[i].x, c.path[i].x, 1e-4f);
    }
    swipe->DestroySkill();
    engine.StepFrames(1);
  }
}

TEST_F(SwipeTest, ShortMovementsOnlyFillUpToTheInitialCount) {
  setting.pointInitCount = 3;
  setting.pointDistance = 0.5f;
  SwipeSkill* swipe = Start({0, 0}, {0.1f, 0});
  for (float x : {0.2f, 0.3f, 0.4f}) swipe->UpdateSkill({Vec3{x, 0, 0}});
  // Start, 0.1 and 0.2 are in (fewer than three points); 0.3 and 0.4 are too close.
  ExpectPath(swipe->edgePath, {{0, 0}, {0.1f, 0}, {0.2f, 0}});
  swipe->UpdateSkill({Vec3{0.71f, 0, 0}});
  EXPECT_EQ(swipe->edgePath.size(), 4u) << "farther than pointDistance from the last point";
}

TEST_F(SwipeTest, PathsLongerThanPointCountLoseTheirOldestPointAtOnce) {
  setting.pointCount = 4;
  setting.tweenDistance = 1;
  SwipeSkill* swipe = Start({0, 0}, {6, 0});  // fills 1..6: seven points before trimming
  ExpectPath(swipe->edgePath, {{3, 0}, {4, 0}, {5, 0}, {6, 0}});
  ASSERT_EQ(swipe->artEdgePath.size(), 4u);
  EXPECT_EQ(swipe->artEdgePath.front().x, 3);
  ASSERT_EQ(swipe->BurningPath.size(), 4u);
  EXPECT_EQ(swipe->BurningPath.front().x, 3);
}

struct DirCase {
  const char* name;
  std::vector<Vec2> path;
  Vec2 at;
  Vec2 want;
};

TEST_F(SwipeTest, DirectionIsTheChordAcrossTheNearestPoint) {
  const std::vector<Vec2> five = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 6}};
  const DirCase cases[] = {
      {"no points", {}, {0, 0}, {0, 0}},
      {"one point", {{1, 1}}, {1, 1}, {0, 0}},
      {"two points", {{0, 0}, {2, 1}}, {5, 5}, {2, 1}},
      {"three points, near the last", {{0, 0}, {1, 0}, {2, 2}}, {2, 2}, {2, 2}},
      {"three points, near the middle", {{0, 0}, {1, 0}, {2, 2}}, {1, 0}, {2, 2}},
      {"five, nearest the last", five, {4.1f, 6}, five[4] - five[2]},
      {"five, nearest P2", five, {2, 1.1f}, five[3] - five[1]},
      {"five, nearest P1", five, {1, -0.1f}, five[2] - five[0]},
      {"five, nearest P0", five, {-1, 0}, five[2] - five[0]},
      {"tie between P1 and P2 goes to the earlier", {{0, 0}, {1, 0}, {3, 0}, {4, 5}}, {2, 0}, {3, 0}},
  };
  SwipeSkill* swipe = Start({0, 0}, {0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    swipe->edgePath = c.path;
    Vec2 got = swipe->GetDirectionLength(c.at);
    EXPECT_NEAR(got.x, c.want.x, 1e-5f);
    EXPECT_NEAR(got.y, c.want.y, 1e-5f);
  }
}

TEST_F(SwipeTest, PowerAndDirectionQueries) {
  SwipeSkill* swipe = Start({0, 0}, {0, 0});
  swipe->edgePath = {{0, 0}, {1, 0}, {1, 2}, {4, 6}, {4, 7}};
  EXPECT_FLOAT_EQ(swipe->CalcCurPower(), 2 + 5 + 1) << "the last three segments";
  swipe->edgePath = {{0, 0}, {3, 4}};
  EXPECT_FLOAT_EQ(swipe->CalcCurPower(), 5);
  swipe->edgePath = {{0, 0}};
  EXPECT_FLOAT_EQ(swipe->CalcCurPower(), 0);
  swipe->artEdgePath = {{0, 0, 0}, {1, 0, -1}};
  EXPECT_EQ(swipe->CalcCurDirection(), (Vec2{1, 0}));
  swipe->artEdgePath = {{0, 0, 0}, {1, 0, -1}, {1, 1, -1}, {3, 1, -1}};
  EXPECT_EQ(swipe->CalcCurDirection(), (Vec2{2, 1}));
}

TEST_F(SwipeTest, TrailDecaysOnRealTimeAndRemovesItself) {
  setting.colliderDuration = 0.1f;
  setting.artDuration = 0.2f;
  setting.tweenDistance = 1;
  hr::Ref<SwipeSkill> swipe = Start({0, 0}, {4, 0});  // five points in each path
  hr::Ref<TimerObj> combo = swipe->ComboTimer;
  // The level pause slows game time to almost nothing; the trail does not care.
  hr::Time::SetTimeScale(0.001f);
  engine.RunFor(0.33);
  ASSERT_TRUE(swipe);
  EXPECT_EQ(swipe->edgePath.size(), 2u) << "three collision points gone after 0.3 s";
  EXPECT_EQ(swipe->artEdgePath.size(), 4u) << "one drawn point gone after 0.2 s";
  engine.RunFor(0.2);
  EXPECT_TRUE(swipe->edgePath.empty());
  ASSERT_TRUE(swipe) << "the drawn path still shows";
  engine.RunFor(0.6);
  EXPECT_FALSE(swipe) << "both paths empty: the weapon removed itself";
  EXPECT_FALSE(combo) << "with its perfect-hit timer";
  hr::Time::SetTimeScale(1);
}

TEST_F(SwipeTest, AnEmptiedPathRestartsFromTheNextFingerPoint) {
  setting.colliderDuration = 0.02f;
  setting.artDuration = 5;
  SwipeSkill* swipe = Start({0, 0}, {0.05f, 0});
  engine.RunFor(0.1);
  ASSERT_TRUE(swipe->edgePath.empty());
  swipe->UpdateSkill({Vec3{0.06f, 0, 0}});
  ExpectPath(swipe->edgePath, {{0.06f, 0}});
}

// A finger moving at the same speed lays the same trail whatever the frame rate: as many
// points against the same decay, and the same push, at 60, 30, 20, 120 and 144 frames a second.
// At a low frame rate a frame's whole movement used to become one or two points, which the decay
// ate faster than they came, so slow and medium strokes passed through animals untouched; at a
// high one every small movement became a point, so the trail was short and pushed less than half
// as hard.
TEST_F(SwipeTest, TheTrailAndItsPushDoNotDependOnTheFrameRate) {
  // The authored swipe's spacing, length and decay.
  setting.colliderDuration = 0.03f;
  setting.artDuration = 0.04f;
  setting.pointDistance = 0.1f;
  setting.pointCount = 24;
  setting.pointInitCount = 2;
  setting.tweenDistance = 0.35f;
  struct Trail {
    size_t points;
    float push;  // the swipe vector's length half a unit behind the finger
  };
  auto stroke = [&](float speed, int fps) {
    const float dt = 1.0f / static_cast<float>(fps);
    engine.Step(dt);
    hr::Ref<SwipeSkill> swipe = Start({0, 0}, {speed * dt, 0});
    float x = speed * dt;
    for (int frame = 1; frame < fps / 4; ++frame) {  // a quarter of a second
      engine.Step(dt);
      x += speed * dt;
      swipe->UpdateSkill({Vec3{x, 0, 0}});
    }
    Trail t{swipe->edgePath.size(), swipe->GetDirectionLength({x - 0.5f, 0}).Length()};
    swipe->DestroySkill();
    engine.StepFrames(1);
    return t;
  };
  for (float speed : {9.0f, 15.0f, 30.0f}) {
    const Trail at60 = stroke(speed, 60);
    ASSERT_GT(at60.points, 4u);
    for (int fps : {30, 20, 120, 144}) {
      SCOPED_TRACE(testing::Message() << speed << " units/s at " << fps << " fps");
      const Trail t = stroke(speed, fps);
      EXPECT_NEAR(static_cast<float>(t.points), static_cast<float>(at60.points), 2.0f);
      EXPECT_NEAR(t.push, at60.push, 0.15f * at60.push);
    }
  }
}

// Enemies the perfect-hit list can hold; no physics needed to reach the list.
class ComboTest : public SwipeTest {
 protected:
  // An enemy that has started and left the spawn area.
  EnemyItem* Enemy() {
    auto* e = hr::Node::Create("Enemy")->AddComponent<EnemyItem>();
    engine.StepFrames(1);
    e->leftSpawnPoint = true;
    return e;
  }
};

TEST_F(ComboTest, DistinctHitsWithinTheDecayTimeBurnTheWholeList) {
  SwipeSkill* swipe = Start({0, 0}, {1, 0});
  EnemyItem* a = Enemy();
  EnemyItem* b = Enemy();
  EnemyItem* c = Enemy();
  EnemyItem* d = Enemy();
  swipe->perfectNum = 3;
  swipe->OnGameTriggerEnter(swipe, a);
  swipe->OnGameTriggerEnter(swipe, a);  // the same enemy twice counts once
  swipe->OnGameTriggerEnter(swipe, b);
  EXPECT_FALSE(a->isBurning);
  swipe->OnGameTriggerEnter(swipe, c);
  EXPECT_EQ((std::vector<int>{a->burnNum, b->burnNum, c->burnNum}), (std::vector<int>{1, 2, 3}));
  swipe->OnGameTriggerEnter(swipe, d);
  EXPECT_EQ(d->burnNum, 4) << "a fourth fires again for the whole list";
}

TEST_F(ComboTest, TheListLosesItsOldestEntryEveryDecayPeriod) {
  setting.PerfectDuration = 0.2f;
  setting.artDuration = 10;
  setting.colliderDuration = 10;
  SwipeSkill* swipe = Start({0, 0}, {1, 0});
  swipe->perfectNum = 3;
  EnemyItem* a = Enemy();
  EnemyItem* b = Enemy();
  EnemyItem* c = Enemy();
  swipe->OnGameTriggerEnter(swipe, a);
  swipe->OnGameTriggerEnter(swipe, b);
  engine.RunFor(0.25);  // a drops out
  EXPECT_EQ(swipe->ComboCount(), 1u);
  swipe->OnGameTriggerEnter(swipe, c);
  EXPECT_FALSE(c->isBurning) << "only b and c are in the list";
  swipe->OnGameTriggerEnter(swipe, a);
  EXPECT_TRUE(a->isBurning);
  EXPECT_EQ(b->burnNum, 1);
}

TEST_F(ComboTest, ItemsThatCannotBeAttackedAreNotCounted) {
  SwipeSkill* swipe = Start({0, 0}, {1, 0});
  swipe->perfectNum = 1;
  EnemyItem* inside = Enemy();
  inside->leftSpawnPoint = false;  // still in the spawn area
  swipe->OnGameTriggerEnter(swipe, inside);
  EXPECT_EQ(swipe->ComboCount(), 0u);
  EXPECT_FALSE(inside->isBurning);
}

// The authored swipe names effect templates that build and a line material the trail knows.
TEST(SwipeContent, EffectsAndMaterialExist) {
  namespace fs = std::filesystem;
  fs::path assets = fs::path(HAYRIDE_SOURCE_DIR) / "assets";
  hr::Resources::SetRoot(assets);
  hr::RegisterEngineComponents();
  nlohmann::json swipe = nlohmann::json::parse(std::ifstream(assets / "settings/skills/swipe.json"));
  EXPECT_TRUE(IsTrailMaterial(swipe["artMat"].get<std::string>()));
  for (const char* field : {"skillParticle", "burnPahParticle"}) {
    std::string path = swipe[field].get<std::string>();
    ASSERT_FALSE(path.empty()) << field;
    auto errors = hr::NodeTemplate::Validate(path);
    EXPECT_TRUE(errors.empty()) << field << ": " << errors.front().Message();
  }
}

}  // namespace
}  // namespace hayride
