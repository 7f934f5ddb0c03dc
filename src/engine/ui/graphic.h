// Graphic: base of the widgets that draw (images, texts). A graphic fills its node's
// RectTransform; its colour multiplies what it draws and it can be the target of pointer
// raycasts.
#pragma once

#include <cmath>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/color_target.h"
#include "engine/render/rect.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"

namespace hr {

class Renderer;
class Canvas;

// What the draw walk hands each graphic.
struct UiDrawContext {
  Renderer* renderer = nullptr;
  const Canvas* canvas = nullptr;
  // The node's local units → output pixels.
  Affine2 localToScreen;
  // Multiplied down the tree by canvas groups (alpha) and disabled widgets (colour).
  Color multiply = Color::White();
};

// A rectangle in output pixels as the low-level draw calls want it: size, centre, angle, flips.
struct ScreenQuad {
  RectF rect;         // unrotated rectangle around the centre
  float angle = 0;    // degrees counter-clockwise
  bool flipX = false;
  bool flipY = false;
  float scaleX = 1;   // output pixels per local unit along each local axis
  float scaleY = 1;
  bool IsRotated() const { return std::fabs(angle) > 0.01f; }
};
ScreenQuad ToScreenQuad(const Affine2& localToScreen, const UiRect& local);

class Graphic : public Component, public ColorTarget {
 public:
  bool raycastTarget = true;

  Color color() const { return color_; }
  // ColorTarget.
  Color GetColor() const override { return color_; }
  void SetColor(Color c) override { color_ = c; }

  // The colour the owning button's state transition multiplies in (normal, pressed…).
  Color stateTint() const { return stateTint_; }
  void SetStateTint(Color c) { stateTint_ = c; }

  RectTransform* rectTransform() const;

  // Draws the graphic; the walk only calls it for enabled graphics on active nodes.
  virtual void Draw(const UiDrawContext& ctx) = 0;
  // Whether a point (the node's local units) counts as a hit; the rectangle by default.
  virtual bool HitTest(Vec2 localPoint) const;
  // Preferred size for layout groups and size fitters; negative: no preference.
  virtual Vec2 PreferredSize() const { return {-1, -1}; }

  void Awake() override;

 protected:
  // Colour to draw with: colour × state tint × the walk's multiply.
  Color DrawColor(const UiDrawContext& ctx) const { return color_ * stateTint_ * ctx.multiply; }

  Color color_ = Color::White();
  Color stateTint_ = Color::White();
};

}  // namespace hr
