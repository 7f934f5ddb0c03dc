// Decorative motion components: replay rebuilds without leaving a second tween, real-time
// motion through the level pause, the blended move, per-frame spin, the jitter's range, and the
// scrolling background's tiling in both directions.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/node_template.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "util/auto_motion.h"
#include "util/scroll_bg.h"

namespace hayride {
namespace {

using hr::Color;
using hr::Node;
using hr::Vec2;
using hr::Vec3;

class MotionTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void TearDown() override { hr::Time::SetTimeScale(1); }
  hr::Engine engine;
};

// One tween-based component per case: how to put it on a node, and the value it animates (a
// single number taken from position, scale or colour).
struct TweenCase {
  const char* name;
  std::function<AutoTweenComponent*(Node*)> add;
  std::function<float(Node*)> value;
  float start;  // the value each pass starts from
  float end;    // and the one it ends on
};

std::vector<TweenCase> TweenCases() {
  return {
      {"AutoMove",
       [](Node* n) {
         n->SetLocalPosition({2, 0, 0});
         auto* c = n->AddComponent<AutoMove>();
         c->targetDelta = {4, 0, 0};
         return c;
       },
       [](Node* n) { return n->localPosition().x; }, 6, 2},
      {"AutoMoveUGUI",
       [](Node* n) {
         n->AddComponent<hr::RectTransform>();
         auto* c = n->AddComponent<AutoMoveUGUI>();
         c->from = {-100, 0, 0};
         c->to = {100, 0, 0};
         return c;
       },
       [](Node* n) { return n->GetComponent<hr::RectTransform>()->anchoredPosition().x; }, -100, 100},
      {"AutoZoom",
       [](Node* n) {
         auto* c = n->AddComponent<AutoZoom>();
         c->min = 0.5f;
         c->max = 1.5f;
         return c;
       },
       [](Node* n) { return n->localScale().x; }, 1.5f, 0.5f},
      {"AutoZoom2",
       [](Node* n) {
         auto* c = n->AddComponent<AutoZoom2>();
         c->from = 0.5f;
         c->to = 2.0f;
         return c;
       },
       [](Node* n) { return n->localScale().y; }, 0.5f, 2.0f},
      {"AutoImageColor",
       [](Node* n) {
         n->AddComponent<hr::RectTransform>();
         n->AddComponent<hr::Image>();
         auto* c = n->AddComponent<AutoImageColor>();
         c->source = Color(1, 0, 0, 1);
         c->target = Color(0, 0, 0, 1);
         return c;
       },
       [](Node* n) { return n->GetComponent<hr::Image>()->color().r; }, 1, 0},
      {"AutoSpriteColor",
       [](Node* n) {
         n->AddComponent<hr::SpriteRenderer>();
         auto* c = n->AddComponent<AutoSpriteColor>();
         c->from = Color(0, 0, 0, 0);
         c->to = Color(1, 1, 1, 1);
         return c;
       },
       [](Node* n) { return n->GetComponent<hr::SpriteRenderer>()->color.a; }, 0, 1},
  };
}

// Replay set from outside mid-pass: the next frame update rebuilds the tween from its start
// value and clears the flag, and the old endless tween is gone (not two tweens fighting). The
// rebuilt pass then runs to its end value, so repeated replays never drift.
TEST_F(MotionTest, ReplayRestartsFromTheStartAndLeavesOneTween) {
  for (const TweenCase& c : TweenCases()) {
    SCOPED_TRACE(c.name);
    Node* n = Node::Create(c.name);
    AutoTweenComponent* comp = c.add(n);
    comp->duration = 1;
    comp->isCycle = true;
    engine.RunFor(0.5);
    const float mid = c.value(n);
    EXPECT_NEAR(mid, (c.start + c.end) / 2, 0.1f * std::abs(c.end - c.start)) << "linear without a curve";
    const int before = hr::Tweens::PlayingCount();
    comp->replay = true;
    engine.StepFrames(1);
    EXPECT_FALSE(comp->replay);
    EXPECT_NEAR(c.value(n), c.start, 0.05f * std::abs(c.end - c.start)) << "back at the start";
    EXPECT_EQ(hr::Tweens::PlayingCount(), before) << "the old tween was killed";
    comp->replay = true;
    engine.StepFrames(1);
    comp->isCycle = false;
    comp->replay = true;
    engine.RunFor(1.2);
    EXPECT_NEAR(c.value(n), c.end, 1e-4f) << "one pass, ending where it should";
    Node::Destroy(n);
    engine.StepFrames(1);
  }
  EXPECT_EQ(hr::Tweens::PlayingCount(), 0) << "tweens go with their components";
}

// With unTimeScale (the default) a decorative tween keeps its speed while the level is paused
// through the time scale; without it, it waits with the game.
TEST_F(MotionTest, RealTimeTweensIgnoreTheLevelPause) {
  struct {
    bool unTimeScale;
    float expected;
  } cases[] = {{true, 0.5f}, {false, 1.5f}};
  for (auto c : cases) {
    Node* n = Node::Create("Pulse");
    auto* zoom = n->AddComponent<AutoZoom>();
    zoom->min = 0.5f;
    zoom->max = 1.5f;
    zoom->duration = 0.5f;
    zoom->unTimeScale = c.unTimeScale;
    hr::Time::SetTimeScale(0.001f);
    engine.RunFor(0.6);
    EXPECT_NEAR(n->localScale().x, c.expected, 0.01f) << "unTimeScale " << c.unTimeScale;
    hr::Time::SetTimeScale(1);
    Node::Destroy(n);
    engine.StepFrames(1);
  }
}

TEST_F(MotionTest, MoveCallsBackOnceAndEndsAtItsSource) {
  Node* n = Node::Create("Slide");
  n->SetLocalPosition({1, 2, 0});
  auto* move = n->AddComponent<AutoMove>();
  move->targetDelta = {0, 3, 0};
  move->duration = 0.25f;
  int calls = 0;
  move->SetCallBack([&] { ++calls; });
  engine.StepFrames(1);
  EXPECT_EQ(move->sourcePos, Vec3(1, 2, 0));
  engine.RunFor(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(n->localPosition(), Vec3(1, 2, 0));
}

TEST_F(MotionTest, UguiMoveReportsPlayStepsAndCompletion) {
  Node* n = Node::Create("Banner");
  n->AddComponent<hr::RectTransform>();
  auto* move = n->AddComponent<AutoMoveUGUI>();
  move->from = {0, -50, 0};
  move->to = {0, 50, 0};
  move->duration = 0.2f;
  move->isCycle = true;
  std::vector<std::string> events;
  move->SetCallBack([&] { events.push_back("complete"); }, [&] { events.push_back("play"); },
                    [&] { events.push_back("step"); });
  engine.RunFor(0.5);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), "play");
  EXPECT_EQ(events[1], "step");
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 0) << "an endless slide never completes";
}

// The two moves add up on one node; the time scale reaches both once they exist; Destroy stops
// both where they are and removes the component.
TEST_F(MotionTest, BlendedMovesAddUpAndShareTheirTimeScale) {
  Node* n = Node::Create("Drift");
  auto* blend = n->AddComponent<AutoBlendMove>();
  blend->data1.to = {2, 0, 0};
  blend->data1.duration = 1;
  blend->data2.to = {0, 1, 0};
  blend->data2.duration = 0.5f;
  engine.RunFor(1.1);
  EXPECT_NEAR(n->localPosition().x, 2, 1e-4f);
  EXPECT_NEAR(n->localPosition().y, 1, 1e-4f);

  blend->data1.isCycle = blend->data2.isCycle = true;
  blend->data1.loopType = blend->data2.loopType = hr::LoopType::Yoyo;
  blend->replay = true;
  engine.StepFrames(1);
  EXPECT_FALSE(blend->replay);
  EXPECT_EQ(hr::Tweens::PlayingCount(), 2);
  blend->SetTimeScale(0);
  EXPECT_EQ(blend->Tweener1->timeScale(), 0);
  EXPECT_EQ(blend->Tweener2->timeScale(), 0);
  Vec3 held = n->localPosition();
  engine.RunFor(0.5);
  EXPECT_EQ(n->localPosition(), held) << "time scale 0 holds both moves";

  blend->SetTimeScale(1);
  blend->Destroy();
  engine.StepFrames(1);
  EXPECT_EQ(hr::Tweens::PlayingCount(), 0);
  EXPECT_EQ(n->GetComponent<AutoBlendMove>(), nullptr);
  held = n->localPosition();
  engine.RunFor(0.3);
  EXPECT_EQ(n->localPosition(), held);
}

// The spin is per frame, whatever the frame time and the time scale.
TEST_F(MotionTest, SpinTurnsPerFrameEvenWhenPaused) {
  struct {
    bool clockwise;
    float timeScale;
    float expected;
  } cases[] = {{false, 1, 30}, {true, 1, -30}, {true, 0.001f, -30}};
  for (auto c : cases) {
    Node* n = Node::Create("Wheel");
    auto* spin = n->AddComponent<AutoRotate2D>();
    spin->speed = 3;
    spin->clockwise = c.clockwise;
    hr::Time::SetTimeScale(c.timeScale);
    engine.StepFrames(10);
    EXPECT_NEAR(n->localRotation(), c.expected, 1e-3f) << "clockwise " << c.clockwise << " at " << c.timeScale;
    hr::Time::SetTimeScale(1);
    Node::Destroy(n);
  }
}

// The jitter stays inside its (asymmetric) box around where the node started, keeps z at 0,
// and waits `interval` between jitters.
TEST_F(MotionTest, ShakeStaysInItsBoxAroundThePivot) {
  Node* n = Node::Create("Leaf");
  n->SetLocalPosition({5, -1, 0});
  auto* shake = n->AddComponent<AutoShake>();
  shake->interval = 0.1f;
  shake->tweenDuration = 0.05f;
  engine.StepFrames(3);
  EXPECT_EQ(n->localPosition(), Vec3(5, -1, 0)) << "nothing before the first interval";
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < 600; ++i) {
    engine.StepFrames(1);
    Vec3 p = n->localPosition();
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    ASSERT_EQ(p.z, 0);
  }
  EXPECT_EQ(shake->pivot, Vec2(5, -1));
  EXPECT_GE(minX, 5 - 0.1f - 1e-4f);
  EXPECT_LE(maxX, 5 + 0.3f + 1e-4f);
  EXPECT_GE(minY, -1 - 0.3f - 1e-4f);
  EXPECT_LE(maxY, -1 + 0.3f + 1e-4f);
  EXPECT_GT(maxX - minX, 0.2f) << "it does move";
  EXPECT_LE(hr::Tweens::PlayingCount(), 1) << "one jitter at a time";
}

// Templates set every field by its name; a scroll direction other than 1 or -1 is refused with
// its path.
TEST_F(MotionTest, TemplatesSetTheFieldsByName) {
  hr::RegisterEngineComponents();
  RegisterMotionComponents();
  auto doc = hr::Json::parse(R"({"name": "Deco", "components": [
      {"type": "AutoZoom", "min": 0.8, "max": 1.3, "duration": 2, "isCycle": true, "loopType": "Yoyo",
       "unTimeScale": false, "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}},
      {"type": "AutoMove", "targetDelta": [0, 0.5, 0], "duration": 1},
      {"type": "AutoRotate2D", "speed": 2.5, "clockwise": true},
      {"type": "AutoShake", "shakeXmin": -0.2, "shakeXmax": 0.2, "interval": 0.3, "tweenDuration": 0.1},
      {"type": "AutoBlendMove", "timeScale": 0.5,
       "data1": {"to": [1, 0, 0], "duration": 2, "isCycle": true, "loopType": "Yoyo",
                 "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}},
       "data2": {"to": [0, 1, 0], "duration": 3, "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}}},
      {"type": "ScrollBG", "BGType": 2, "direction": -1, "isScroll": false}]})");
  std::vector<hr::JsonError> errors;
  Node* n = hr::NodeTemplate::InstantiateJson(doc, nullptr, "deco.json", &errors);
  ASSERT_TRUE(n) << (errors.empty() ? "" : errors.front().Message());
  auto* zoom = n->GetComponent<AutoZoom>();
  EXPECT_FLOAT_EQ(zoom->min, 0.8f);
  EXPECT_FLOAT_EQ(zoom->max, 1.3f);
  EXPECT_FLOAT_EQ(zoom->duration, 2);
  EXPECT_TRUE(zoom->isCycle);
  EXPECT_EQ(zoom->loopType, hr::LoopType::Yoyo);
  EXPECT_FALSE(zoom->unTimeScale);
  EXPECT_EQ(zoom->curve.KeyCount(), 2u);
  EXPECT_EQ(n->GetComponent<AutoMove>()->targetDelta, Vec3(0, 0.5f, 0));
  EXPECT_TRUE(n->GetComponent<AutoRotate2D>()->clockwise);
  EXPECT_FLOAT_EQ(n->GetComponent<AutoRotate2D>()->speed, 2.5f);
  EXPECT_FLOAT_EQ(n->GetComponent<AutoShake>()->shakeXmin, -0.2f);
  EXPECT_FLOAT_EQ(n->GetComponent<AutoShake>()->interval, 0.3f);
  auto* blend = n->GetComponent<AutoBlendMove>();
  EXPECT_FLOAT_EQ(blend->TimeScale(), 0.5f);
  EXPECT_EQ(blend->data1.to, Vec3(1, 0, 0));
  EXPECT_EQ(blend->data1.loopType, hr::LoopType::Yoyo);
  EXPECT_FLOAT_EQ(blend->data2.duration, 3);
  auto* scroll = n->GetComponent<ScrollBG>();
  EXPECT_EQ(scroll->BGType, 2);
  EXPECT_EQ(scroll->direction, -1);
  EXPECT_FALSE(scroll->isScroll);

  auto bad = hr::Json::parse(R"({"components": [{"type": "ScrollBG", "direction": 2}]})");
  errors.clear();
  EXPECT_FALSE(hr::NodeTemplate::InstantiateJson(bad, nullptr, "bad.json", &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front().path, "$.components[0].direction");
}

// --- ScrollBG ---------------------------------------------------------------------------------

// A root with a camera (view 16 × 9 on the default 16:9 output) and the layer speeds.
class ScrollTest : public MotionTest {
 protected:
  void SetUp() override {
    auto setting = std::make_shared<GameSetting>();
    setting->bgSetting = {0.5f, 1.0f, 3.0f};
    setting->CameraData.OrthoSize = 4.5f;  // the camera's normal half-height, as below
    auto* mgr = Node::Create("Settings")->AddComponent<SettingMananger>();
    mgr->gameSetting = setting;
    root = Node::Create("GameMain")->AddComponent<GameMain>();
    root->settingMgr = mgr;
    Node* cam = Node::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<hr::Camera>()->size = 4.5f;
    view = root->ViewSize();
  }

  // A layer of `tiles` tiles `width` wide, at height `y`.
  ScrollBG* Layer(int tiles, float width, int type, int direction, float y = -2) {
    Node* layer = Node::Create("Layer");
    layer->SetLocalPosition({3, 7, 0});
    auto* bg = layer->AddComponent<ScrollBG>();
    bg->BGType = type;
    bg->direction = direction;
    for (int i = 0; i < tiles; ++i) {
      Node* t = Node::Create("Tile" + std::to_string(i), layer);
      t->SetLocalPosition({0, y, 0});
      t->AddComponent<hr::SpriteRenderer>()->drawSize = Vec2(width, 1);
    }
    return bg;
  }

  // The tiles' spans cover [-view/2, view/2].
  static bool Covers(const ScrollBG& bg, float viewWidth) {
    std::vector<std::pair<float, float>> spans;
    for (const auto& s : bg.sprites) {
      float x = s->node()->position().x;
      spans.push_back({x - bg.spriteWidth / 2, x + bg.spriteWidth / 2});
    }
    std::sort(spans.begin(), spans.end());
    float reach = -viewWidth / 2;
    for (auto [a, b] : spans) {
      if (a > reach + 1e-3f) break;
      reach = std::max(reach, b);
    }
    return reach >= viewWidth / 2 - 1e-3f;
  }

  GameMain* root = nullptr;
  Vec2 view;
};

// A strip narrower than the view still tiles, scrolling either way: every physics step the view
// stays covered, and a tile only jumps while it is out of sight.
TEST_F(ScrollTest, NarrowTilesKeepTheViewCoveredInBothDirections) {
  ASSERT_NEAR(view.x, 16, 1e-3f);
  for (int direction : {1, -1}) {
    SCOPED_TRACE("direction " + std::to_string(direction));
    const float width = 5;
    ScrollBG* bg = Layer(ScrollBG::TilesNeeded(width, view.x), width, 3, direction);
    engine.StepFrames(1);
    EXPECT_EQ(bg->node()->position(), Vec3(0, 0, 0)) << "the layer sits at the origin";
    EXPECT_FLOAT_EQ(bg->spriteWidth, width);
    EXPECT_NEAR(bg->sprites.front()->node()->position().x, direction * (8 - 2.5f + 0.1f), 0.07f) << "one physics step in";
    EXPECT_FLOAT_EQ(bg->sprites.front()->node()->position().y, -2) << "tiles keep their height";
    std::vector<float> x(bg->sprites.size());
    for (int step = 0; step < 60 * 20; ++step) {
      std::vector<hr::Node*> order;
      for (const auto& s : bg->sprites) order.push_back(s->node());
      for (size_t i = 0; i < order.size(); ++i) x[i] = order[i]->position().x;
      engine.StepFrames(1);
      ASSERT_TRUE(Covers(*bg, view.x)) << "gap at step " << step;
      for (size_t i = 0; i < order.size(); ++i) {
        float now = order[i]->position().x;
        if (std::abs(now - x[i]) > 1) {  // this tile jumped round
          EXPECT_GE(std::abs(x[i]) - width / 2, view.x / 2 - 1e-3f) << "jumped while in sight";
          EXPECT_GE(std::abs(now) - width / 2, view.x / 2 - 1e-3f) << "landed in sight";
        } else {
          EXPECT_GE((now - x[i]) * direction, 0) << "no tile runs against the layer";
        }
      }
    }
    Node::Destroy(bg->node());
    engine.StepFrames(1);
  }
}

// Each type scrolls at its layer speed (world units per second of game time); type 0 (or any
// other) stands still, and so does a layer with isScroll off.
TEST_F(ScrollTest, EachTypeScrollsAtItsLayerSpeed) {
  struct {
    int type;
    bool isScroll;
    float speed;
  } cases[] = {{1, true, 0.5f}, {2, true, 1.0f}, {3, true, 3.0f}, {0, true, 0}, {7, true, 0}, {3, false, 0}};
  for (auto c : cases) {
    ScrollBG* bg = Layer(6, 4, c.type, 1);
    bg->isScroll = c.isScroll;
    engine.StepFrames(1);
    hr::Node* lead = bg->sprites.front()->node();
    float x0 = lead->position().x;
    engine.RunFor(0.5);
    EXPECT_NEAR(lead->position().x - x0, c.speed * 0.5f, 0.03f) << "type " << c.type;
    if (c.isScroll) {
      EXPECT_FLOAT_EQ(bg->scrollSpeed, c.speed);
    }
    Node::Destroy(bg->node());
    engine.StepFrames(1);
  }
}

TEST_F(ScrollTest, ALayerWithoutTilesStaysInert) {
  Node* layer = Node::Create("Empty");
  layer->SetLocalPosition({3, 4, 0});
  auto* bg = layer->AddComponent<ScrollBG>();
  bg->BGType = 3;
  engine.RunFor(1);
  EXPECT_TRUE(bg->sprites.empty());
  EXPECT_EQ(layer->position(), Vec3(3, 4, 0));
}

TEST(ScrollTiles, TilesNeededSpanTheViewAndOneMore) {
  struct {
    float tile, view;
    int expected;
  } cases[] = {{10, 16, 3}, {5, 16, 5}, {30, 16, 2}, {4, 23.5f, 7}, {0, 16, 0}};
  for (auto c : cases) EXPECT_EQ(ScrollBG::TilesNeeded(c.tile, c.view), c.expected) << c.tile << " in " << c.view;
}

}  // namespace
}  // namespace hayride
