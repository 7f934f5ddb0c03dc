// Image: a sprite (or a flat colour when it has none) filling its RectTransform.
//
//   - Simple: the sprite stretched to the rectangle (or fitted inside it with preserveAspect);
//   - Sliced: nine-slice, the sprite's border keeps its size in canvas units (times
//     borderScale) while the middle stretches; for rounded panels from ShapeArt (turned and
//     mirrored panels too);
//   - Filled: only a part shows, `fillAmount` 0..1 of it: horizontally from the left (or the
//     right), vertically from the bottom (or the top), or radially round the centre starting at
//     the top, clockwise unless told otherwise (cool-downs, timers).
//
// Colour multiplies the sprite. Drop shadows kept in a sprite's outset spill outside the
// rectangle and do not count for layout or hits.
#pragma once

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace hr {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  SpritePtr sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  // Sliced: border size in canvas units per sprite pixel of border.
  float borderScale = 1;

  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: from the right instead of the left. Vertical: from the top instead of the
  // bottom. Radial: anticlockwise instead of clockwise.
  bool fillReversed = false;

  Image() = default;
  explicit Image(SpritePtr s, Color c = Color::White()) : sprite(std::move(s)) { color_ = c; }

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = mathf::Clamp01(f); }
  void SetSprite(SpritePtr s) { sprite = std::move(s); }

  // The sprite's logical size (so "native size" layouts can use it).
  Vec2 PreferredSize() const override;
  // Sets the rectangle to the sprite's logical size.
  void SetNativeSize();

  void Draw(const UiDrawContext& ctx) override;

 private:
  void DrawFilled(const UiDrawContext& ctx, const UiRect& r, Color tint);
  void DrawSlicedTurned(const UiDrawContext& ctx, const Sprite& s, const UiRect& r, Color tint);
  float fillAmount_ = 1;
};

}  // namespace hr
