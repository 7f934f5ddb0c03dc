// Sprite: a region of a texture with a logical pixel size, pixels per unit, a pivot, an optional
// nine-slice border and an outset (shadow or glow that spills outside the logical rectangle).
//
// The logical size is what layout and world size use; the texture region may hold more or fewer
// pixels than that (an emoji rasterised at a 128 px bucket for a 100 px sprite), and drawing
// scales it to fit. World size = logical size / pixelsPerUnit.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace hr {

// Edges in logical pixels: left, top, right, bottom.
struct Edges {
  float left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool operator==(const Edges&) const = default;
  constexpr bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  static constexpr Edges All(float v) { return {v, v, v, v}; }
};

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

class Sprite {
 public:
  // A sprite over `region` of `texture` (texture pixels). `logicalSize` 0,0 means the region's
  // size. The pivot is in 0..1 of the logical rectangle, (0,0) bottom-left, (0.5,0.5) centre.
  static SpritePtr Create(TexturePtr texture, RectF region, Vec2 logicalSize = {},
                          float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f});
  // The whole texture.
  static SpritePtr Create(TexturePtr texture, float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f});

  const TexturePtr& texture() const { return texture_; }
  // Region of the texture in texture pixels, outset included.
  const RectF& region() const { return region_; }
  // Logical size in pixels (outset not included).
  Vec2 size() const { return size_; }
  float pixelsPerUnit() const { return ppu_; }
  Vec2 pivot() const { return pivot_; }
  // Nine-slice border in logical pixels, measured from the logical rectangle's edges.
  const Edges& border() const { return border_; }
  bool HasBorder() const { return !border_.IsZero(); }
  // Part of the region outside the logical rectangle, in logical pixels.
  const Edges& outset() const { return outset_; }
  // Texture pixels per logical pixel (the region holds size+outset times this).
  Vec2 TextureScale() const;
  // Logical size in world units.
  Vec2 WorldSize() const { return size_ / ppu_; }
  const std::string& name() const { return name_; }

  Sprite& SetPixelsPerUnit(float ppu) { ppu_ = ppu > 0 ? ppu : 100; return *this; }
  Sprite& SetPivot(Vec2 pivot) { pivot_ = pivot; return *this; }
  Sprite& SetBorder(Edges border) { border_ = border; return *this; }
  Sprite& SetOutset(Edges outset) { outset_ = outset; return *this; }
  Sprite& SetName(std::string name) { name_ = std::move(name); return *this; }

  // Vector art (emoji) can be rasterised again at the size it is drawn. `Resolve` answers the
  // variant best for `screenPixels` (the larger side, in output pixels) with the same logical
  // size, ppu, pivot and border; plain sprites answer themselves. Cheap: variants are cached.
  using Rasterizer = std::function<SpritePtr(int screenPixels)>;
  void SetRasterizer(Rasterizer fn) { rasterizer_ = std::move(fn); }
  bool IsScalable() const { return static_cast<bool>(rasterizer_); }
  // Never null. Keep the answer only for the draw: another size may answer another sprite.
  const Sprite* Resolve(float screenPixels) const;

  // Copy with another logical size/ppu/pivot (same texture region).
  SpritePtr WithLayout(Vec2 logicalSize, float pixelsPerUnit, Vec2 pivot) const;

 private:
  TexturePtr texture_;
  RectF region_{};
  Vec2 size_{};
  float ppu_ = 100;
  Vec2 pivot_{0.5f, 0.5f};
  Edges border_{};
  Edges outset_{};
  std::string name_;
  Rasterizer rasterizer_;
  mutable SpritePtr variant_;  // last answer of Resolve for a scalable sprite
  mutable int variantPixels_ = 0;
};

}  // namespace hr
