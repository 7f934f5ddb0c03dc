// Pointer input: what a press hits, clicks, drags handed to sliders and scroll views, scripted
// taps and drags, and the gameplay gesture fed by mouse and touch.
#include <SDL.h>

#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/gesture.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_kit.h"
#include "ui_fixture_test.h"

namespace hr {
namespace {

using testing::UiFixture;

class UiInputTest : public UiFixture {
 protected:
  Image* Picture(const std::string& name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
    return Box(name, pos, size, parent)->AddComponent<Image>();
  }
  // A button counting its clicks in `clicks[name]`-style counters.
  Button* MakeButton(const std::string& name, Vec2 pos, Vec2 size, int* clicks, Node* parent = nullptr) {
    Node* n = Box(name, pos, size, parent);
    n->AddComponent<Image>();
    auto* b = n->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  Node* HitAt(Vec2 canvasPoint) {
    auto hit = UiRaycaster::Raycast(canvas->CanvasToScreen(canvasPoint));
    return hit ? hit->node : nullptr;
  }
  void Press(Vec2 canvasPoint, PointerPhase phase, int id = kMousePointerId) {
    PointerInput in;
    in.phase = phase;
    in.pointerId = id;
    in.position = canvas->CanvasToScreen(canvasPoint);
    Input::Push(in);
    engine->StepFrames(1);
  }
};

TEST_F(UiInputTest, TheTopMostGraphicWins) {
  Image* a = Picture("A", {0, 0}, {200, 200});
  Image* b = Picture("B", {100, 0}, {200, 200});
  Image* child = Picture("Child", {-50, 0}, {40, 40}, a->node());
  EXPECT_EQ(HitAt({150, 0}), b->node());  // overlap: the later sibling
  EXPECT_EQ(HitAt({-80, 0}), a->node());
  EXPECT_EQ(HitAt({-50, 0}), child->node());  // children draw over their parent
  EXPECT_EQ(HitAt({0, 300}), nullptr);

  auto all = UiRaycaster::RaycastAll(canvas->CanvasToScreen({50, 0}));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].node, b->node());
  EXPECT_EQ(all[1].node, a->node());

  // Non-targets and inactive nodes are passed through.
  b->raycastTarget = false;
  EXPECT_EQ(HitAt({50, 0}), a->node());
  a->node()->SetActive(false);
  EXPECT_EQ(HitAt({-50, 0}), nullptr);
  a->node()->SetActive(true);

  // A canvas sorted above takes the point even though it came first… and below when not.
  Node* top = Node::Create("TopCanvas");
  auto* c2 = top->AddComponent<Canvas>();
  Image* cover = Box("Cover", {0, 0}, {1000, 1000}, top)->AddComponent<Image>();
  EXPECT_EQ(HitAt({-80, 0}), cover->node());
  c2->sortingOrder = -1;
  EXPECT_EQ(HitAt({-80, 0}), a->node());
}

TEST_F(UiInputTest, CanvasGroupsBlockOrPassThePointer) {
  int clicks = 0;
  MakeButton("Below", {0, 0}, {300, 120}, &clicks);
  Image* veil = Picture("Veil", {0, 0}, {800, 600});
  auto* group = veil->node()->AddComponent<CanvasGroup>();
  group->alpha = 0;

  struct Case {
    bool blocksRaycasts;
    int clicksAfter;
  } cases[] = {
      {true, 0},   // invisible but still in the way
      {false, 1},  // transparent and not blocking: the button below gets it
  };
  for (const Case& c : cases) {
    clicks = 0;
    group->blocksRaycasts = c.blocksRaycasts;
    Tap({0, 0});
    EXPECT_EQ(clicks, c.clicksAfter) << "blocksRaycasts " << c.blocksRaycasts;
  }
}

TEST_F(UiInputTest, ButtonsThatCannotBeUsedDoNotClickButStillBlock) {
  int below = 0, top = 0;
  MakeButton("Below", {0, 0}, {300, 120}, &below);
  Button* b = MakeButton("Top", {0, 0}, {300, 120}, &top);

  Tap({0, 0});
  EXPECT_EQ(top, 1);

  b->SetInteractable(false);
  Tap({0, 0});
  EXPECT_EQ(top, 1);
  EXPECT_EQ(below, 0);
  b->Click();  // the code path refuses too
  EXPECT_EQ(top, 1);

  b->SetInteractable(true);
  auto* group = b->node()->AddComponent<CanvasGroup>();
  group->interactable = false;
  EXPECT_FALSE(b->IsInteractable());
  Tap({0, 0});
  EXPECT_EQ(top, 1);
  EXPECT_EQ(below, 0);
  group->interactable = true;
  Tap({0, 0});
  EXPECT_EQ(top, 2);
}

TEST_F(UiInputTest, MaskedOutPartsAreNotHit) {
  Image* back = Picture("Back", {0, 0}, {1000, 800});
  Node* viewport = Box("Viewport", {0, 0}, {200, 200});
  viewport->AddComponent<RectMask>();
  Image* wide = Picture("Wide", {0, 0}, {600, 100}, viewport);
  EXPECT_EQ(HitAt({50, 0}), wide->node());
  EXPECT_EQ(HitAt({250, 0}), back->node());  // outside the mask: what lies beneath
  // Nested masks: only the common part.
  Node* inner = Box("Inner", {100, 0}, {200, 200}, viewport);
  inner->AddComponent<RectMask>();
  Image* deep = Picture("Deep", {0, 0}, {400, 400}, inner);
  EXPECT_EQ(HitAt({50, 0}), deep->node());
  EXPECT_EQ(HitAt({-50, 0}), wide->node());  // inside the outer mask, outside the inner
  EXPECT_EQ(HitAt({150, 0}), back->node());  // inside the inner rectangle, outside the outer
}

TEST_F(UiInputTest, APressShrinksTheButtonAndAReleaseOverItClicks) {
  int clicks = 0;
  Button* b = MakeButton("Play", {0, 0}, {300, 120}, &clicks);
  auto* rt = b->GetComponent<RectTransform>();
  Press({10, 10}, PointerPhase::Down);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(b->currentState(), SelectionState::Pressed);
  engine->StepFrames(20);
  EXPECT_NEAR(b->pressScale(), 0.92f, 0.01f);
  EXPECT_NEAR(rt->ScreenRect().w, 300 * 0.92f * 2 / 3, 1.0f);  // drawn and hit smaller
  EXPECT_EQ(clicks, 0);
  Press({12, 10}, PointerPhase::Up);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->IsPressed());
  // Springs back, past 1 for a moment, and settles.
  float most = 0;
  for (int i = 0; i < 60; ++i) {
    engine->StepFrames(1);
    most = std::max(most, b->pressScale());
  }
  EXPECT_GT(most, 1.0f);
  EXPECT_FLOAT_EQ(b->pressScale(), 1.0f);

  // Released somewhere else: no click.
  Press({0, 0}, PointerPhase::Down);
  Press({0, 400}, PointerPhase::Move);
  Press({0, 400}, PointerPhase::Up);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->IsPressed());
}

TEST_F(UiInputTest, SliderFollowsADragFromThePress) {
  Slider* s = UiKit::MakeSlider(canvasNode, "Volume", 0.0f);
  s->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 0}, {400, 60});
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  // The handle slides between 16 units in from either end.
  float left = -200 + 16, span = 400 - 32;
  Press({left + span * 0.25f, 0}, PointerPhase::Down);
  EXPECT_NEAR(s->value(), 0.25f, 0.01f);
  Press({left + span * 0.25f, 0}, PointerPhase::Up);
  Drag({left + span * 0.25f, 0}, {left + span * 0.75f, 5}, 0.2f);
  EXPECT_NEAR(s->value(), 0.75f, 0.01f);  // the drag is a new press that starts where it was
  ASSERT_FALSE(heard.empty());
  EXPECT_NEAR(heard.back(), 0.75f, 0.01f);
  // The fill reaches the value and the handle sits on it.
  auto* fill = s->fillRect.Get();
  EXPECT_NEAR(fill->anchorMax().x, 0.75f, 0.01f);
  EXPECT_NEAR(s->handleRect->CanvasRect().center().x, left + span * 0.75f, 1.0f);
  // Past the end clamps; whole numbers round.
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  Drag({0, 0}, {600, 0}, 0.1f);
  EXPECT_EQ(s->value(), 10);
  s->SetValue(3.4f);
  EXPECT_EQ(s->value(), 3);
}

TEST_F(UiInputTest, TogglesFlipAndGroupsKeepOneOn) {
  Node* row = Box("Row", {0, 0}, {900, 100});
  auto* group = row->AddComponent<ToggleGroup>();
  Toggle* t[3];
  for (int i = 0; i < 3; ++i) {
    t[i] = UiKit::MakeToggle(row, "T" + std::to_string(i), "x", i == 0);
    t[i]->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {-300.0f + 300 * i, 0}, {250, 80});
    t[i]->SetGroup(group);
  }
  int changes = 0;
  t[0]->onValueChanged.AddListener([&](bool) { ++changes; });
  Tap({0, 0});  // the middle one
  EXPECT_FALSE(t[0]->IsOn());
  EXPECT_TRUE(t[1]->IsOn());
  EXPECT_EQ(changes, 1);
  Tap({0, 0});  // on already: stays on
  EXPECT_TRUE(t[1]->IsOn());
  group->allowSwitchOff = true;
  Tap({0, 0});
  EXPECT_FALSE(t[1]->IsOn());
  EXPECT_FALSE(group->AnyTogglesOn());
  // The checkmark fades with the state.
  Tap({300, 0});
  engine->StepFrames(10);
  EXPECT_FLOAT_EQ(t[2]->checkmark->stateTint().a, 1.0f);
  EXPECT_FLOAT_EQ(t[1]->checkmark->stateTint().a, 0.0f);
}

class UiScrollTest : public UiInputTest {
 protected:
  // A vertical list 400 tall with 10 buttons of 100 (spacing 20) in a 1200-tall content.
  void Build(MovementType movement = MovementType::Elastic) {
    scroll = UiKit::MakeScrollView(canvasNode, "List", true);
    scroll->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 0}, {500, 400});
    scroll->movementType = movement;
    content = scroll->content.Get();
    content->SetSizeDelta({0, 1200});
    for (int i = 0; i < 10; ++i) {
      Node* n = CreateUiNode("Row" + std::to_string(i), content->node());
      n->GetComponent<RectTransform>()->Pin({0.5f, 1}, {0, -120.0f * i}, {400, 100});
      n->AddComponent<Image>();
      n->AddComponent<Button>()->onClick.AddListener([this, i] { clicked.push_back(i); });
    }
    engine->StepFrames(1);
  }
  float Offset() const { return content->anchoredPosition().y; }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<int> clicked;
};

TEST_F(UiScrollTest, ATapOnARowClicksWhileADragScrolls) {
  Build();
  // Row 0 spans 200..100 from the list's top at 200.
  Tap({0, 150});
  EXPECT_EQ(clicked, std::vector<int>{0});
  EXPECT_FLOAT_EQ(Offset(), 0);

  // A drag that starts on row 1 scrolls instead, and the row lets go without a click.
  Drag({0, 30}, {0, 230}, 0.25f);
  EXPECT_EQ(clicked, std::vector<int>{0});
  engine->RunFor(2.0);  // inertia runs out
  EXPECT_GT(Offset(), 150);
  auto* row1 = content->node()->FindChild("Row1")->GetComponent<Button>();
  EXPECT_FALSE(row1->IsPressed());
  // A small wobble under the threshold is still a tap (row 2 under the point now).
  scroll->StopMovement();
  content->SetAnchoredPosition({0, 240});
  float before = Offset();
  Input::InjectDrag(Ref({0, 150}), Ref({4, 153}), 0.05f);
  engine->StepFrames(8);
  EXPECT_EQ(clicked, (std::vector<int>{0, 2}));
  EXPECT_FLOAT_EQ(Offset(), before);
}

TEST_F(UiScrollTest, InertiaDecaysAndStops) {
  Build();
  content->SetSizeDelta({0, 4000});  // room to coast without meeting the end
  Drag({0, -150}, {0, 50}, 0.1f);  // a quick flick upwards
  float v0 = scroll->velocity().y;
  ASSERT_GT(v0, 200);
  float lastV = v0, lastPos = Offset();
  int frames = 0;
  while (scroll->velocity().y != 0 && frames < 600) {
    engine->StepFrames(1);
    ++frames;
    float v = scroll->velocity().y;
    if (v == 0) break;
    EXPECT_LE(std::fabs(v), std::fabs(lastV) + 1e-3f);  // never speeds up
    EXPECT_GE(Offset(), lastPos);                      // keeps going the same way
    lastV = v;
    lastPos = Offset();
  }
  EXPECT_LT(frames, 600);
  float settled = Offset();
  engine->StepFrames(30);
  EXPECT_FLOAT_EQ(Offset(), settled);
  EXPECT_GT(settled, 250);  // coasted on past the 200 the drag moved
}

TEST_F(UiScrollTest, EdgesSpringBackOrClamp) {
  struct Case {
    MovementType type;
    bool overshootsWhileDragging;
  } cases[] = {{MovementType::Elastic, true}, {MovementType::Clamped, false}};
  for (const Case& c : cases) {
    Build(c.type);
    PointerInput in;
    in.pointerId = kMousePointerId;
    in.phase = PointerPhase::Down;
    in.position = canvas->CanvasToScreen({0, 0});
    Input::Push(in);
    engine->StepFrames(1);
    in.phase = PointerPhase::Move;
    in.position = canvas->CanvasToScreen({0, -30});  // past the drag threshold: the drag starts here
    Input::Push(in);
    engine->StepFrames(1);
    in.position = canvas->CanvasToScreen({0, -330});  // pull the top down past the edge
    Input::Push(in);
    engine->StepFrames(1);
    if (c.overshootsWhileDragging) {
      EXPECT_LT(Offset(), -10);
      EXPECT_GT(Offset(), -300);  // rubber band: less than the pull
    } else {
      EXPECT_FLOAT_EQ(Offset(), 0);
    }
    in.phase = PointerPhase::Up;
    Input::Push(in);
    engine->RunFor(1.0);
    EXPECT_NEAR(Offset(), 0, 0.5f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-3f);  // the top shows
    Node::Destroy(scroll->node());
    engine->StepFrames(1);
  }
}

TEST_F(UiScrollTest, NormalizedPositionMapsTheEnds) {
  Build();
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(Offset(), 800, 0.01f);
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(Offset(), 600, 0.01f);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.25f, 1e-4f);
  engine->StepFrames(1);
  std::vector<Vec2> heard;
  scroll->onValueChanged.AddListener([&](Vec2 p) { heard.push_back(p); });
  scroll->SetVerticalNormalizedPosition(1);
  engine->StepFrames(3);
  ASSERT_EQ(heard.size(), 1u);  // once per change, at the end of the frame
  EXPECT_NEAR(heard[0].y, 1, 1e-4f);
}

TEST_F(UiInputTest, FindTapTargetPrefersTheTopPanelAndUsableNodes) {
  int a = 0, b = 0;
  Node* lower = Box("Lower", {0, 0}, {800, 600});
  Node* upper = Box("Upper", {0, 0}, {800, 600});
  MakeButton("OK", {-200, 0}, {200, 100}, &a, lower);
  Button* top = MakeButton("OK", {200, 100}, {200, 100}, &b, upper);

  auto at = Input::FindTapTarget("OK");
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(at->x, 960 + 200, 0.01f);
  EXPECT_NEAR(at->y, 540 - 100, 0.01f);
  Input::InjectTap(*at);
  engine->StepFrames(3);
  EXPECT_EQ(b, 1);

  struct Case {
    const char* what;
    void (*apply)(Button*);
    void (*undo)(Button*);
  } cases[] = {
      {"inactive", [](Button* x) { x->node()->SetActive(false); }, [](Button* x) { x->node()->SetActive(true); }},
      {"not interactable", [](Button* x) { x->SetInteractable(false); }, [](Button* x) { x->SetInteractable(true); }},
      {"under a closed group",
       [](Button* x) { x->node()->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       [](Button* x) { Component::Destroy(x->node()->parent()->GetComponent<CanvasGroup>()); }},
  };
  for (const Case& c : cases) {
    c.apply(top);
    auto other = Input::FindTapTarget("OK");
    ASSERT_TRUE(other.has_value()) << c.what;
    EXPECT_NEAR(other->x, 960 - 200, 0.01f) << c.what;
    c.undo(top);
    engine->StepFrames(1);
  }
  EXPECT_FALSE(Input::FindTapTarget("Missing").has_value());
}

// --- the gameplay gesture -----------------------------------------------------------------------

class UiGestureTest : public UiInputTest {
 protected:
  UiGestureTest() {
    auto& g = DragGesture::Current();
    g.onBegan.Add([this](const DragGestureEvent& e) { log.push_back(e); });
    g.onChanged.Add([this](const DragGestureEvent& e) { log.push_back(e); });
    g.onEnded.Add([this](const DragGestureEvent& e) { log.push_back(e); });
  }
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.x = x;
      ev.motion.y = y;
    } else {
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.x = x;
      ev.button.y = y;
    }
    return ev;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    return ev;
  }
  void Feed(const SDL_Event& ev) {
    EXPECT_TRUE(Input::HandleSdlEvent(ev));
    engine->StepFrames(1);
  }
  std::vector<DragGestureEvent> log;
};

TEST_F(UiGestureTest, MouseAndTouchDragsReportBeganChangedEnded) {
  struct Case {
    const char* source;
    std::vector<SDL_Event> events;
    bool touch;
  } cases[] = {
      {"mouse",
       {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), Mouse(SDL_MOUSEMOTION, 140, 210), Mouse(SDL_MOUSEMOTION, 200, 260),
        Mouse(SDL_MOUSEBUTTONUP, 200, 260)},
       false},
      {"touch",
       {Finger(SDL_FINGERDOWN, 7, 100 / 1280.0f, 200 / 720.0f), Finger(SDL_FINGERMOTION, 7, 140 / 1280.0f, 210 / 720.0f),
        Finger(SDL_FINGERMOTION, 7, 200 / 1280.0f, 260 / 720.0f), Finger(SDL_FINGERUP, 7, 200 / 1280.0f, 260 / 720.0f)},
       true},
  };
  for (const Case& c : cases) {
    log.clear();
    for (const SDL_Event& ev : c.events) Feed(ev);
    ASSERT_EQ(log.size(), 4u) << c.source;
    EXPECT_EQ(log[0].phase, GesturePhase::Began) << c.source;
    EXPECT_EQ(log[1].phase, GesturePhase::Changed);
    EXPECT_EQ(log[2].phase, GesturePhase::Changed);
    EXPECT_EQ(log[3].phase, GesturePhase::Ended);
    EXPECT_EQ(log[0].touch, c.touch);
    EXPECT_NEAR(log[0].position.x, 100, 0.01f) << c.source;
    EXPECT_NEAR(log[2].previousPosition.x, 140, 0.01f) << c.source;
    EXPECT_NEAR(log[2].position.y, 260, 0.01f) << c.source;
    EXPECT_NEAR(log[2].delta().x, 60, 0.01f) << c.source;
    // Reference coordinates stretch 1280×720 onto 1920×1080.
    EXPECT_NEAR(log[2].reference.x, 300, 0.01f) << c.source;
    EXPECT_NEAR(log[2].previousReference.y, 315, 0.01f) << c.source;
    EXPECT_NEAR(log[3].totalDelta().x, 100, 0.01f) << c.source;
    EXPECT_FALSE(log[3].cancelled);
    EXPECT_FALSE(DragGesture::Current().IsActive());
  }
}

TEST_F(UiGestureTest, OnlyTheFirstFingerCountsAndWidgetsKeepTheirTouches) {
  Feed(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
  Feed(Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f));
  Feed(Finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f));
  Feed(Finger(SDL_FINGERUP, 2, 0.8f, 0.8f));
  Feed(Finger(SDL_FINGERMOTION, 1, 0.2f, 0.1f));
  Feed(Finger(SDL_FINGERUP, 1, 0.2f, 0.1f));
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].pointerId, log[0].pointerId);
  EXPECT_NEAR(log[1].position.x, 0.2f * 1280, 0.01f);
  EXPECT_EQ(log[2].phase, GesturePhase::Ended);

  // Touches that land on a widget never reach the gesture; SDL's mouse copies of touches are
  // ignored.
  log.clear();
  Picture("Panel", {0, 0}, {400, 400});
  Feed(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  Feed(Finger(SDL_FINGERMOTION, 3, 0.9f, 0.5f));
  Feed(Finger(SDL_FINGERUP, 3, 0.9f, 0.5f));
  SDL_Event copy = Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  copy.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(Input::HandleSdlEvent(copy));
  EXPECT_TRUE(log.empty());

  // A scripted drag off the widgets is a gesture too.
  Input::InjectDrag({100, 100}, {400, 100}, 0.2f);
  engine->RunFor(0.4);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front().phase, GesturePhase::Began);
  EXPECT_EQ(log.back().phase, GesturePhase::Ended);
  EXPECT_NEAR(log.back().reference.x, 400, 0.01f);
  for (size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i].phase, GesturePhase::Changed);
}

}  // namespace
}  // namespace hr
