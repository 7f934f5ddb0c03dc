/*
 * Builds sprites and their derived copies. A scalable sprite also keeps one variant, the last
 * raster made for a drawn size, and Resolve reuses it until the size asks for another texture;
 * that cache is mutable state behind a const call.
 */
#include "engine/render/sprite.h"

#include <cmath>

namespace hr {

SpritePtr Sprite::Create(TexturePtr texture, RectF region, Vec2 logicalSize, float pixelsPerUnit,
                         Vec2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->region_ = region;
  s->size_ = (logicalSize.x > 0 && logicalSize.y > 0) ? logicalSize : Vec2{region.w, region.h};
  s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  s->pivot_ = pivot;
  if (s->texture_) s->name_ = s->texture_->name();
  return s;
}

SpritePtr Sprite::Create(TexturePtr texture, float pixelsPerUnit, Vec2 pivot) {
  RectF region{};
  if (texture) region = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Create(std::move(texture), region, {}, pixelsPerUnit, pivot);
}

Vec2 Sprite::TextureScale() const {
  float lw = size_.x + outset_.left + outset_.right;
  float lh = size_.y + outset_.top + outset_.bottom;
  // A 62 pixel wide region holding a 52 pixel panel with outsets of 5 on both sides gives 62 / 62
  // = 1. An empty extent answers 1 instead of dividing by zero.
  return {lw > 0 ? region_.w / lw : 1.0f, lh > 0 ? region_.h / lh : 1.0f};
}

const Sprite* Sprite::Resolve(float screenPixels) const {
  if (!rasterizer_) return this;
  int px = static_cast<int>(std::ceil(std::max(1.0f, screenPixels)));
  if (variant_ && px == variantPixels_) return variant_.get();
  SpritePtr raw = rasterizer_(px);
  if (!raw) return this;
  // Same raster as last time (same bucket): keep the variant.
  if (variant_ && variant_->texture_ == raw->texture_) {
    variantPixels_ = px;
    return variant_.get();
  }
  if (raw->texture_ == texture_) {
    variant_.reset();
    variantPixels_ = 0;
    return this;
  }
  // Copying keeps size, pivot, border and outset, so only the pixels change. Without its
  // rasterizer the variant resolves to itself.
  SpritePtr v = std::make_shared<Sprite>(*this);
  v->rasterizer_ = nullptr;
  v->variant_.reset();
  v->texture_ = raw->texture_;
  v->region_ = raw->region_;
  variant_ = std::move(v);
  variantPixels_ = px;
  return variant_.get();
}

SpritePtr Sprite::WithLayout(Vec2 logicalSize, float pixelsPerUnit, Vec2 pivot) const {
  auto s = std::make_shared<Sprite>(*this);
  // The old variant carries the previous layout, so the copy must not reuse it; the rasterizer
  // stays, and Resolve makes a new one.
  s->variant_.reset();
  s->variantPixels_ = 0;
  if (logicalSize.x > 0 && logicalSize.y > 0) s->size_ = logicalSize;
  s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  s->pivot_ = pivot;
  return s;
}

}  // namespace hr
