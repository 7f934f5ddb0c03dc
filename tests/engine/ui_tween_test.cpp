// Tween shortcuts of the widgets: each reaches its end value, can be killed through its
// component, and stops by itself when the component goes.
#include <functional>

#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "ui_fixture_test.h"

namespace hr {
namespace {

using testing::UiFixture;

class UiTweenTest : public UiFixture {};

TEST_F(UiTweenTest, ShortcutsReachTheirEndAndAnswerToTheirComponent) {
  Node* n = Box("Widget", {0, 0}, {100, 100});
  auto* img = n->AddComponent<Image>();
  auto* group = n->AddComponent<CanvasGroup>();
  auto* rt = n->GetComponent<RectTransform>();
  img->type = ImageType::Filled;
  struct Case {
    const char* name;
    const Object* target;
    std::function<TweenPtr()> start;
    std::function<bool()> atEnd;
  } cases[] = {
      {"fade graphic", img, [&] { return UiTweens::Fade(img, 0.25f, 0.2f); },
       [&] { return mathf::Approximately(img->color().a, 0.25f) && img->color().r == 1; }},
      {"fade group", group, [&] { return UiTweens::Fade(group, 0.0f, 0.2f); }, [&] { return group->alpha == 0; }},
      {"colour", img, [&] { return UiTweens::Color(img, Color(0, 1, 0, 1), 0.2f); },
       [&] { return img->color() == Color(0, 1, 0, 1); }},
      {"anchored position", rt, [&] { return UiTweens::AnchorPos(rt, {30, -40}, 0.2f); },
       [&] { return rt->anchoredPosition() == Vec2(30, -40); }},
      {"size", rt, [&] { return UiTweens::SizeDelta(rt, {300, 20}, 0.2f); },
       [&] { return rt->sizeDelta() == Vec2(300, 20) && rt->rect().width == 300; }},
      {"fill", img, [&] { return UiTweens::FillAmount(img, 0.3f, 0.2f); },
       [&] { return mathf::Approximately(img->fillAmount(), 0.3f); }},
  };
  for (const Case& c : cases) {
    c.start();
    engine->RunFor(0.1);
    EXPECT_TRUE(Tweens::IsTweening(c.target)) << c.name;
    EXPECT_FALSE(c.atEnd()) << c.name << " halfway";
    engine->RunFor(0.2);
    EXPECT_TRUE(c.atEnd()) << c.name;
  }
  // Killed through the component, it stops where it was.
  UiTweens::AnchorPos(rt, {500, 0}, 1.0f);
  engine->RunFor(0.2);
  EXPECT_EQ(Tweens::Kill(rt), 1);
  Vec2 stopped = rt->anchoredPosition();
  engine->RunFor(0.5);
  EXPECT_EQ(rt->anchoredPosition(), stopped);
  // The component going away takes its tween with it, silently.
  bool completed = false;
  UiTweens::Fade(img, 0, 1.0f)->OnComplete([&] { completed = true; });
  Component::Destroy(img);
  engine->RunFor(1.5);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

}  // namespace
}  // namespace hr
