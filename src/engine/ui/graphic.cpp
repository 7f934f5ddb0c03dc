#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/node.h"

namespace hr {

ScreenQuad ToScreenQuad(const Affine2& m, const UiRect& local) {
  ScreenQuad q;
  Vec2 c = m.Apply(local.center());
  // Local axes on screen (y down); in the y-up sense of angles the x axis is (a, -b).
  Vec2 ax{m.a, m.b}, ay{m.c, m.d};
  q.scaleX = ax.Length();
  q.scaleY = ay.Length();
  float angle = std::atan2(-m.b, m.a);
  q.angle = angle * kRad2Deg;
  if (std::fabs(q.angle) < 0.01f) q.angle = 0;
  // The local y axis of an unmirrored transform points up the screen, 90° past the x axis.
  Vec2 upExpected{std::sin(angle), -std::cos(angle)};  // screen direction of local +y
  if (Vec2::Dot(ay, upExpected) < 0) q.flipY = true;
  float w = q.scaleX * local.width, h = q.scaleY * local.height;
  q.rect = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  return q;
}

RectTransform* Graphic::rectTransform() const { return node() ? EnsureRect(node()) : nullptr; }

bool Graphic::HitTest(Vec2 localPoint) const {
  auto* rt = GetComponent<RectTransform>();
  return rt && rt->rect().Contains(localPoint);
}

void Graphic::Awake() { EnsureRect(node()); }

}  // namespace hr
