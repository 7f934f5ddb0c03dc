// ShapeArt: panels, bars, circles and gradients drawn in code with an anti-aliased rasteriser
// and cached by their parameters.
//
// Rounded panels come out as small nine-slice sprites (the corners are the border), so one
// texture stretches to any panel size without bending its corners: draw them with
// Renderer::DrawNineSlice or a SpriteRenderer with `sliced`. Drop shadows live in the sprite's
// outset, outside its logical rectangle, so layout sizes stay the panel's own.
#pragma once

#include "engine/math.h"
#include "engine/render/sprite.h"

namespace hr {

struct ShadowStyle {
  Color color = Color(0, 0, 0, 0);  // alpha 0: no shadow
  Vec2 offset{0, 4};                // pixels, y down
  float blur = 8;                   // soft edge width in pixels
  constexpr bool operator==(const ShadowStyle&) const = default;
};

struct PanelStyle {
  float radius = 24;          // corner radius in pixels
  Color fill = Color::White();
  // When set (alpha > 0) the fill is a vertical gradient from `fill` at the top to this.
  Color fillBottom = Color(0, 0, 0, 0);
  float outlineWidth = 0;     // pixels, inside the shape
  Color outline = Color::Black();
  ShadowStyle shadow;
  constexpr bool operator==(const PanelStyle&) const = default;
};

enum class GradientDirection { Vertical, Horizontal };

class ShapeArt {
 public:
  // Nine-slice rounded rectangle: border = radius (plus nothing else), logical size
  // 2·radius + 2 square; the shadow in the outset.
  static SpritePtr Panel(const PanelStyle& style);
  // A rounded rectangle rasterised at exactly width × height logical pixels (no slicing).
  static SpritePtr RoundedRect(int width, int height, const PanelStyle& style);
  // Pill (capsule) bar of `height`: a nine-slice sprite whose left and right borders are
  // the round ends; stretch it to any width ≥ height. For slider tracks and progress fills.
  static SpritePtr Pill(int height, Color fill, float outlineWidth = 0, Color outline = Color::Black(),
                        const ShadowStyle& shadow = {});
  // Filled circle of `diameter` with an optional inner outline.
  static SpritePtr Circle(int diameter, Color fill, float outlineWidth = 0, Color outline = Color::Black());
  // Ring (circle outline only) of `thickness`.
  static SpritePtr Ring(int diameter, float thickness, Color color);
  // Soft round dot, opaque white in the middle fading to clear at the edge (particles, glows).
  static SpritePtr SoftCircle(int diameter = 64);
  // Gradient rectangle.
  static SpritePtr Gradient(int width, int height, Color from, Color to,
                            GradientDirection direction = GradientDirection::Vertical);
  // A white square, for flat rectangles and lines.
  static SpritePtr White();

  static size_t CacheSize();
  static uint64_t RasterCount();
  static void ClearCache();
};

}  // namespace hr
