// Rectangles of the drawing code: RectF in output pixels (origin top-left, y down) and Bounds in
// world units (y up).
#pragma once

#include <algorithm>

#include "engine/math.h"

namespace hr {

// An axis-aligned rectangle in pixels: x, y is the top-left corner.
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr RectF() = default;
  constexpr RectF(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
  constexpr bool operator==(const RectF&) const = default;
  constexpr float Right() const { return x + w; }
  constexpr float Bottom() const { return y + h; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool IsEmpty() const { return w <= 0 || h <= 0; }
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr bool Overlaps(const RectF& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  // The common part (empty, with w or h 0, when they do not meet).
  static RectF Intersect(const RectF& a, const RectF& b) {
    float l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    float r = std::min(a.Right(), b.Right()), btm = std::min(a.Bottom(), b.Bottom());
    return {l, t, std::max(0.0f, r - l), std::max(0.0f, btm - t)};
  }
  // Smallest rectangle holding both.
  static RectF Union(const RectF& a, const RectF& b) {
    float l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    float r = std::max(a.Right(), b.Right()), btm = std::max(a.Bottom(), b.Bottom());
    return {l, t, r - l, btm - t};
  }
};

// World-space axis-aligned box, as a centre and half sizes.
struct Bounds {
  Vec2 center{};
  Vec2 extents{};
  constexpr Bounds() = default;
  constexpr Bounds(Vec2 c, Vec2 e) : center(c), extents(e) {}
  static constexpr Bounds FromMinMax(Vec2 mn, Vec2 mx) {
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
  }
  constexpr Vec2 min() const { return center - extents; }
  constexpr Vec2 max() const { return center + extents; }
  constexpr Vec2 size() const { return extents * 2.0f; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= center.x - extents.x && p.x <= center.x + extents.x &&
           p.y >= center.y - extents.y && p.y <= center.y + extents.y;
  }
  constexpr bool Intersects(const Bounds& o) const {
    return std::abs(center.x - o.center.x) <= extents.x + o.extents.x &&
           std::abs(center.y - o.center.y) <= extents.y + o.extents.y;
  }
  // Grows the box to hold `p`.
  void Encapsulate(Vec2 p) {
    Vec2 mn = min(), mx = max();
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    *this = FromMinMax(mn, mx);
  }
};

}  // namespace hr
