/*
 * Places a sprite in the world and draws it. WorldCorners turns the local size, pivot and flips
 * into four world points, from which bounds and ScreenRect take their boxes. Draw works separately
 * from the node's position, rotation and scale, building an unrotated output rectangle around the
 * pivot and passing the angle along for plain sprites.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace hr {

Vec2 SpriteRenderer::LocalSize() const {
  if (drawSize) return *drawSize;
  return sprite ? sprite->WorldSize() : Vec2{};
}

namespace {
// Pivot of the sprite with flips applied (a flip mirrors about the pivot).
Vec2 EffectivePivot(const Sprite& s, bool fx, bool fy) {
  Vec2 p = s.pivot();
  if (fx) p.x = 1 - p.x;
  if (fy) p.y = 1 - p.y;
  return p;
}
}  // namespace

void SpriteRenderer::WorldCorners(Vec2 out[4]) const {
  Vec2 size = LocalSize();
  Vec2 p = sprite ? EffectivePivot(*sprite, flipX, flipY) : Vec2{0.5f, 0.5f};
  float x0 = -p.x * size.x, x1 = (1 - p.x) * size.x;
  float y0 = -p.y * size.y, y1 = (1 - p.y) * size.y;
  Affine2 m = node() ? node()->WorldMatrix() : Affine2{};
  out[0] = m.Apply({x0, y0});
  out[1] = m.Apply({x1, y0});
  out[2] = m.Apply({x1, y1});
  out[3] = m.Apply({x0, y1});
}

Bounds SpriteRenderer::bounds() const {
  Vec2 c[4];
  WorldCorners(c);
  Vec2 mn = c[0], mx = c[0];
  for (int i = 1; i < 4; ++i) {
    mn = {std::min(mn.x, c[i].x), std::min(mn.y, c[i].y)};
    mx = {std::max(mx.x, c[i].x), std::max(mx.y, c[i].y)};
  }
  return Bounds::FromMinMax(mn, mx);
}

bool SpriteRenderer::HasContent() const {
  // A scalable sprite counts even with no texture of its own, since Resolve can still rasterise
  // one.
  return sprite && (sprite->texture() || sprite->IsScalable()) && color.a > 0.0f;
}

const Texture* SpriteRenderer::BatchTexture() const { return sprite ? sprite->texture().get() : nullptr; }

RectF SpriteRenderer::ScreenRect(const WorldDrawContext& ctx) const {
  Vec2 c[4];
  WorldCorners(c);
  Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
  for (auto& w : c) {
    Vec2 s = ctx.worldToScreen.Apply(w);
    mn = {std::min(mn.x, s.x), std::min(mn.y, s.y)};
    mx = {std::max(mx.x, s.x), std::max(mx.y, s.y)};
  }
  // Shadows and glows spill out of the logical rectangle.
  if (sprite && !sprite->outset().IsZero()) {
    const Edges& o = sprite->outset();
    Vec2 sz = sprite->size();
    // Overestimates on purpose, as rotation may turn the spill any way: the largest outset over
    // the shorter side, times the longer screen extent. Outset 9 on a 100×50 sprite shown at
    // 200×100 gives 9 / 50 * 200 = 36 pixels on each side.
    float spill = std::max({o.left, o.right, o.top, o.bottom}) /
                  std::max(1.0f, std::min(sz.x, sz.y)) * std::max(mx.x - mn.x, mx.y - mn.y);
    mn -= Vec2{spill, spill};
    mx += Vec2{spill, spill};
  }
  // The minimum keeps a flat sprite from giving an empty rectangle, which would mean an unknown
  // place and exempt it from culling.
  return {mn.x, mn.y, std::max(mx.x - mn.x, 0.01f), std::max(mx.y - mn.y, 0.01f)};
}

void SpriteRenderer::Draw(const WorldDrawContext& ctx) {
  if (!HasContent() || !node()) return;
  Vec2 size = LocalSize();
  Vec3 ls = node()->lossyScale();
  float cameraRot = ctx.camera.node() ? ctx.camera.node()->rotation() : 0.0f;
  float angle = node()->rotation() - cameraRot;
  // A negative scale mirrors too, so together with a set flip the two cancel out. The pivot below
  // is mirrored by the same rule.
  bool fx = flipX != (ls.x < 0), fy = flipY != (ls.y < 0);
  float w = std::fabs(size.x * ls.x) * ctx.pixelsPerUnit;
  float h = std::fabs(size.y * ls.y) * ctx.pixelsPerUnit;
  if (w < 0.01f || h < 0.01f) return;
  // The pivot's place on screen, and the rectangle around it before rotation (y down).
  Vec2 p = EffectivePivot(*sprite, flipX, flipY);
  if (ls.x < 0) p.x = 1 - p.x;
  if (ls.y < 0) p.y = 1 - p.y;
  Vec2 at = ctx.worldToScreen.Apply(node()->position().xy());
  // The pivot counts up from the bottom but the screen counts down: pivot y 0 with h = 80 lies 80
  // pixels below the top.
  Vec2 pivotPx{p.x * w, (1 - p.y) * h};
  RectF dst{at.x - pivotPx.x, at.y - pivotPx.y, w, h};
  if (sliced && sprite->HasBorder()) {
    // Output pixels per border pixel, using the smaller scale so corners keep their shape: 200 /
    // 100 at scale (0.5, 3) gives 1.
    float borderScale = ctx.pixelsPerUnit / sprite->pixelsPerUnit() *
                        std::min(std::fabs(ls.x), std::fabs(ls.y));
    ctx.renderer.DrawNineSlice(*sprite, dst, color, borderScale);
    return;
  }
  DrawOptions o;
  o.angle = angle;
  o.pivot = pivotPx;
  o.tint = color;
  o.flipX = fx;
  o.flipY = fy;
  ctx.renderer.DrawSprite(*sprite, dst, o);
}

}  // namespace hr
