// SpriteRenderer: draws a sprite at its node in the world pass, with the node's world matrix
// (position, rotation, scale), a tint, flips and a sorting layer and order.
//
// Size: `drawSize` (world units) when set, else the sprite's logical size / pixels per unit;
// the node's scale multiplies either. With `sliced` and a sprite that has a nine-slice border,
// the draw size stretches the middle and keeps the corners (world panels); rotation is not
// applied to sliced draws.
#pragma once

#include <optional>

#include "engine/render/color_target.h"
#include "engine/render/rect.h"
#include "engine/render/sorting.h"
#include "engine/render/sprite.h"

namespace hr {

class SpriteRenderer : public WorldRenderer, public ColorTarget {
 public:
  SpritePtr sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  // World units before the node's scale; unset: from the sprite.
  std::optional<Vec2> drawSize;
  bool sliced = false;

  SpriteRenderer() = default;
  explicit SpriteRenderer(SpritePtr s) : sprite(std::move(s)) {}

  // ColorTarget.
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }

  // Size in world units before the node's scale.
  Vec2 LocalSize() const;
  // World-space box of the drawn sprite (rotation and scale included).
  Bounds bounds() const;

  bool HasContent() const override;
  const Texture* BatchTexture() const override;
  RectF ScreenRect(const WorldDrawContext& ctx) const override;
  void Draw(const WorldDrawContext& ctx) override;

 private:
  // The four corners of the logical rectangle in world space: bottom-left, bottom-right,
  // top-right, top-left (before flips).
  void WorldCorners(Vec2 out[4]) const;
};

}  // namespace hr
