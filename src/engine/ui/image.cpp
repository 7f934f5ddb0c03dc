/*
 * Turns a node's rectangle, transform and tint into draw calls. Plain images and upright
 * nine-slices go to the renderer as a screen rectangle; turned or mirrored slices and partial
 * fills are built here as textured triangles. Those work out their corners in local units with y
 * up, map each one through localToScreen, and compute texture coordinates in which y runs down.
 */
#include "engine/ui/image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/shape_art.h"

namespace hr {

namespace {

// Clamped first, since a value above 1 would not fit in a byte; 0.5 becomes 127.5 and rounds to
// 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(mathf::Clamp01(v) * 255.0f)); }

// The part of a sprite's texture region that holds its logical rectangle (outset left out).
RectF LogicalRegion(const Sprite& s) {
  // The outset is in sprite units and the region in texture pixels, so each edge is scaled before
  // it is cut off. At scale 2, an outset of 5 on the left and right takes 20 pixels off the
  // region's width.
  Vec2 ts = s.TextureScale();
  const RectF& reg = s.region();
  const Edges& o = s.outset();
  return {reg.x + o.left * ts.x, reg.y + o.top * ts.y, reg.w - (o.left + o.right) * ts.x,
          reg.h - (o.top + o.bottom) * ts.y};
}

UiRect FitAspect(const UiRect& r, Vec2 spriteSize) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  // The smaller ratio makes both sides fit: a 200×100 sprite in a 100×100 rectangle gets k =
  // min(0.5, 1) = 0.5 and ends up 100×50, centred.
  float k = std::min(r.width / spriteSize.x, r.height / spriteSize.y);
  Vec2 size = spriteSize * k;
  Vec2 c = r.center();
  return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

// Outline of a radial fill of `f` (0..1) over a rectangle of half sizes hw, hh, relative to its
// centre: from straight up, clockwise (anticlockwise when reversed), corners included.
void RadialFan(float f, float hw, float hh, bool reversed, std::vector<Vec2>& pts) {
  const float sweep = f * 2.0f * kPi;
  // Follows the ray at angle theta from the centre to the nearest side. With hw = 2 and hh = 1,
  // 45° gives t = min(2.83, 1.41), the point (1, 1) on the top edge. A component near zero is
  // skipped because its side is never reached and the division would blow up.
  auto boundary = [&](float theta) {
    float sx = std::sin(theta), cy = std::cos(theta);
    float t = 1e30f;
    if (std::fabs(sx) > 1e-6f) t = std::min(t, hw / std::fabs(sx));
    if (std::fabs(cy) > 1e-6f) t = std::min(t, hh / std::fabs(cy));
    return Vec2{sx * t, cy * t};
  };
  pts.push_back({0, hh});
  // Angles run from straight up, hence hw before hh; a square has its corners at 45°, 135°, 225°
  // and 315°.
  const float corner = std::atan2(hw, hh);
  const float cornerAngles[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  const Vec2 corners[4] = {{hw, hh}, {hw, -hh}, {-hw, -hh}, {-hw, hh}};
  // The corners are in sweep order, so the outline stays ordered. Half of a square passes 45° and
  // 135°, then ends at the middle of the bottom edge.
  for (int i = 0; i < 4; ++i)
    if (cornerAngles[i] < sweep) pts.push_back(corners[i]);
  pts.push_back(boundary(sweep));
  if (reversed)
    for (Vec2& p : pts) p.x = -p.x;
}

}  // namespace

Vec2 Image::PreferredSize() const { return sprite ? sprite->size() : Vec2{-1, -1}; }

void Image::SetNativeSize() {
  if (sprite) rectTransform()->SetSize(sprite->size());
}

void Image::Draw(const UiDrawContext& ctx) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || !ctx.renderer) return;
  UiRect r = rt->rect();
  Color tint = DrawColor(ctx);
  if (tint.a <= 0 || r.width <= 0 || r.height <= 0) return;
  if (type == ImageType::Filled) {
    DrawFilled(ctx, r, tint);
    return;
  }
  // Without a sprite, a white shape carries the tint as a flat colour.
  SpritePtr s = sprite ? sprite : ShapeArt::White();
  if (!s) return;
  if (preserveAspect && sprite && type == ImageType::Simple) r = FitAspect(r, sprite->size());
  ScreenQuad q = ToScreenQuad(ctx.localToScreen, r);
  if (type == ImageType::Sliced && s->HasBorder()) {
    // DrawNineSlice is given no angle or flip, so a turned or mirrored panel needs its own
    // geometry. A Sliced image whose sprite has no border skips this block and is stretched like a
    // Simple one.
    if (q.IsRotated() || q.flipY) DrawSlicedTurned(ctx, *s, r, tint);
    else ctx.renderer->DrawNineSlice(*s, q.rect, tint, borderScale * std::min(q.scaleX, q.scaleY));
    return;
  }
  DrawOptions o;
  o.angle = q.angle;
  o.flipY = q.flipY;
  o.tint = tint;
  ctx.renderer->DrawSprite(*s, q.rect, o);
}

// Nine-slice through any transform: sixteen corners in local units, nine textured quads.
void Image::DrawSlicedTurned(const UiDrawContext& ctx, const Sprite& s, const UiRect& r, Color tint) {
  if (!s.texture() || !s.texture()->IsValid()) return;
  const Edges& b = s.border();
  const Edges& out = s.outset();
  float k = borderScale;
  float bl = b.left * k, br = b.right * k, bt = b.top * k, bb = b.bottom * k;
  // Borders too wide for the rectangle shrink together instead of crossing: 30 + 30 in a width of
  // 40 gives fx = 2/3, so each becomes 20 and the middle column has no width.
  float fx = (bl + br > r.width && bl + br > 0) ? r.width / (bl + br) : 1.0f;
  float fy = (bt + bb > r.height && bt + bb > 0) ? r.height / (bt + bb) : 1.0f;
  bl *= fx, br *= fx, bt *= fy, bb *= fy;
  float ol = out.left * k * fx, orr = out.right * k * fx, ot = out.top * k * fy, ob = out.bottom * k * fy;
  const float xs[4] = {r.xMin() - ol, r.xMin() + bl, r.xMax() - br, r.xMax() + orr};
  const float ys[4] = {r.yMax() + ot, r.yMax() - bt, r.yMin() + bb, r.yMin() - ob};  // top to bottom
  Vec2 ts = s.TextureScale();
  const RectF& reg = s.region();
  const float tw = static_cast<float>(s.texture()->width()), th = static_cast<float>(s.texture()->height());
  // The outer columns cover outset plus border, matching the positions in xs. borderScale and the
  // shrink factors are left out here: they change the size on screen, not the part of the texture
  // shown.
  const float us[4] = {reg.x / tw, (reg.x + (out.left + b.left) * ts.x) / tw,
                       (reg.Right() - (out.right + b.right) * ts.x) / tw, reg.Right() / tw};
  const float vs[4] = {reg.y / th, (reg.y + (out.top + b.top) * ts.y) / th,
                       (reg.Bottom() - (out.bottom + b.bottom) * ts.y) / th, reg.Bottom() / th};
  SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
  SDL_Vertex verts[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      Vec2 p = ctx.localToScreen.Apply({xs[i], ys[j]});
      verts[j * 4 + i] = SDL_Vertex{{p.x, p.y}, col, {us[i], vs[j]}};
    }
  int idx[54];
  int n = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      int a = j * 4 + i;
      // Rows are four vertices apart, so a + 4 lies below a. The first cell gives the triangles 0,
      // 1, 5 and 0, 5, 4; nine cells of six indices fill idx exactly.
      int quad[6] = {a, a + 1, a + 5, a, a + 5, a + 4};
      for (int v : quad) idx[n++] = v;
    }
  ctx.renderer->DrawGeometry(s.texture().get(), verts, 16, idx, n);
}

void Image::DrawFilled(const UiDrawContext& ctx, const UiRect& r, Color tint) {
  float f = fillAmount_;
  if (f <= 0) return;
  SpritePtr base = sprite ? sprite : ShapeArt::White();
  if (!base) return;
  // With preserveAspect the fitted part is what fills.
  UiRect area = preserveAspect && sprite ? FitAspect(r, sprite->size()) : r;
  ScreenQuad whole = ToScreenQuad(ctx.localToScreen, area);
  // Resolved for the longer side in output pixels. From here on the texture and region must both
  // come from s, not from base, or the coordinates would not match the texture.
  const Sprite* s = base->Resolve(std::max(whole.rect.w, whole.rect.h));
  if (!s->texture() || !s->texture()->IsValid()) return;
  RectF L = LogicalRegion(*s);

  // The shown part as a fan round the centre of the area (points relative to the centre),
  // drawn as triangles so that any share of any texture shows exactly.
  const Vec2 c = area.center();
  const float hw = area.width * 0.5f, hh = area.height * 0.5f;
  std::vector<Vec2> pts;
  if (fillMethod == FillMethod::Horizontal) {
    // With hw = 50 and f = 0.25 the strip runs from -50 to -25, or from 25 to 50 when reversed.
    float x0 = fillReversed ? hw - 2 * hw * f : -hw, x1 = fillReversed ? hw : -hw + 2 * hw * f;
    pts = {{x0, hh}, {x1, hh}, {x1, -hh}, {x0, -hh}};
  } else if (fillMethod == FillMethod::Vertical) {
    float y0 = fillReversed ? hh - 2 * hh * f : -hh, y1 = fillReversed ? hh : -hh + 2 * hh * f;
    pts = {{-hw, y1}, {hw, y1}, {hw, y0}, {-hw, y0}};
  } else {
    RadialFan(f, hw, hh, fillReversed, pts);
  }

  const float tw = static_cast<float>(s->texture()->width()), th = static_cast<float>(s->texture()->height());
  SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
  auto vertex = [&](Vec2 rel) {
    Vec2 local = c + rel;
    Vec2 screen = ctx.localToScreen.Apply(local);
    // Measured against the whole area, not the shown part, so a growing fill uncovers the picture
    // instead of stretching it.
    float u = (L.x + (local.x - area.x) / area.width * L.w) / tw;
    float v = (L.y + (area.yMax() - local.y) / area.height * L.h) / th;
    SDL_Vertex vx;
    vx.position = {screen.x, screen.y};
    vx.color = col;
    vx.tex_coord = {u, v};
    return vx;
  };
  std::vector<SDL_Vertex> verts;
  // A radial share above one half is not convex, so its triangles must meet at the centre. The
  // rectangles of the other methods can fan out from their first corner.
  if (fillMethod == FillMethod::Radial360) verts.push_back(vertex({0, 0}));
  for (Vec2 p : pts) verts.push_back(vertex(p));
  std::vector<int> idx;
  // Each triangle joins vertex 0 to two neighbours on the outline; a rectangle's four vertices
  // give 0, 1, 2 and 0, 2, 3.
  for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  if (idx.empty()) return;
  ctx.renderer->DrawGeometry(s->texture().get(), verts.data(), static_cast<int>(verts.size()), idx.data(),
                             static_cast<int>(idx.size()));
}

}  // namespace hr
