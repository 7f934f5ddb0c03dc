/*
 * Draws text by having it rasterised at its on-screen font size and placing the image around the
 * node. ScreenRect and Draw both go through ImageFor, so they agree on the size. ImageFor also
 * answers a scale, which callers must multiply into the image's width and height.
 */
#include "engine/render/text_renderer.h"

#include <cmath>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace hr {

std::shared_ptr<const TextImage> TextRenderer::ImageFor(const WorldDrawContext& ctx, float& scale) const {
  Vec3 ls = node() ? node()->lossyScale() : Vec3{1, 1, 1};
  float px = height * ctx.pixelsPerUnit * std::fabs(ls.y);
  scale = 1;
  if (px < 1) return nullptr;
  int size = static_cast<int>(std::lround(px));
  // Very large text is rasterised at the largest font size and scaled up.
  constexpr int kMaxFont = 256;
  if (size > kMaxFont) {
    // At 512 px the font stays at 256 and scale becomes 2.
    scale = px / kMaxFont;
    size = kMaxFont;
  }
  TextStyle s = style;
  // With style.size 32 drawn at 64, k is 2 and outline and shadow double. The max avoids dividing
  // by zero.
  float k = static_cast<float>(size) / static_cast<float>(std::max(style.size, 1));
  s.size = size;
  s.outlineWidth = style.outlineWidth * k;
  s.shadowOffset = style.shadowOffset * k;
  // Divided by scale because the finished image is enlarged by it afterwards.
  s.wrapWidth = wrapWidth > 0 ? static_cast<int>(wrapWidth * ctx.pixelsPerUnit * std::fabs(ls.x) / scale) : 0;
  last_ = TextRasterizer::Render(text, s);
  return last_;
}

const Texture* TextRenderer::BatchTexture() const { return nullptr; }

RectF TextRenderer::ScreenRect(const WorldDrawContext& ctx) const {
  float scale = 1;
  auto img = ImageFor(ctx, scale);
  if (!img || !node()) return {0, 0, 0.01f, 0.01f};  // nothing to draw: a dot, never in the way
  Vec2 at = ctx.worldToScreen.Apply(node()->position().xy());
  float w = img->width * scale, h = img->height * scale;
  float r = std::sqrt(w * w + h * h);  // any rotation fits in this
  return {at.x - r, at.y - r, 2 * r, 2 * r};
}

void TextRenderer::Draw(const WorldDrawContext& ctx) {
  float scale = 1;
  auto img = ImageFor(ctx, scale);
  if (!img || !node()) return;
  float w = img->width * scale, h = img->height * scale;
  Vec2 at = ctx.worldToScreen.Apply(node()->position().xy());
  // The pivot counts upwards but screen y runs down, so pivot.y 0 gives h.
  Vec2 pivotPx{pivot.x * w, (1 - pivot.y) * h};
  RectF dst{std::round(at.x - pivotPx.x), std::round(at.y - pivotPx.y), w, h};
  DrawOptions o;
  float camRot = ctx.camera.node() ? ctx.camera.node()->rotation() : 0.0f;
  o.angle = node()->rotation() - camRot;
  o.pivot = pivotPx;
  o.tint = {1, 1, 1, style.color.a};
  Vec3 ls = node()->lossyScale();
  o.flipX = ls.x < 0;
  o.flipY = ls.y < 0;
  ctx.renderer.DrawTexture(*img->texture, {0, 0, static_cast<float>(img->width), static_cast<float>(img->height)},
                           dst, o);
}

}  // namespace hr
