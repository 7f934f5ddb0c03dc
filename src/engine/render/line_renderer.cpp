/*
 * Turns a polyline into one triangle mesh in screen pixels. Draw maps the points to the screen,
 * drops near repeats, then lays a left and right vertex pair at each point and joins it to the
 * previous pair; Cap closes the ends, and the whole mesh goes out in a single call. Strip collects
 * the vertices and indices on the way. WidthAt supplies world-unit widths to both Draw and
 * ScreenRect, which scale them by pixelsPerUnit.
 */
#include "engine/render/line_renderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace hr {

float LineRenderer::WidthAt(float t01) const {
  float k = widthFunction ? widthFunction(t01) : (widthCurve.IsEmpty() ? 1.0f : widthCurve.Evaluate(t01));
  return std::max(0.0f, k * widthMultiplier);
}

void LineRenderer::SetColor(Color c) {
  float a0 = startColor.a, a1 = endColor.a;
  float base = std::max(a0, a1);
  float k = base > 0 ? c.a / base : c.a;
  startColor = {c.r, c.g, c.b, base > 0 ? a0 * k : c.a};
  endColor = {c.r, c.g, c.b, base > 0 ? a1 * k : c.a};
}

namespace {

struct Strip {
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  int Add(Vec2 p, Color c) {
    auto b = [](float x) { return static_cast<Uint8>(std::lround(mathf::Clamp01(x) * 255.0f)); };
    v.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)}, SDL_FPoint{0, 0}});
    return static_cast<int>(v.size()) - 1;
  }
  void Tri(int a, int b, int c) {
    idx.push_back(a);
    idx.push_back(b);
    idx.push_back(c);
  }
  void Quad(int a, int b, int c, int d) {  // a-b on one side, c-d on the other, in order
    Tri(a, b, c);
    Tri(b, d, c);
  }
};

// Keeps the rgb so that the fringe fades in opacity only, without drifting towards another colour.
Color Clear(Color c) { return {c.r, c.g, c.b, 0}; }

// Half disc at `p` facing `dir` (unit), radius `r`, soft fringe `soft`.
void Cap(Strip& s, Vec2 p, Vec2 dir, float r, float soft, Color c, int segments) {
  Vec2 n{-dir.y, dir.x};
  int centre = s.Add(p, c);
  // The fringe straddles the nominal edge: radius 5 with softness 1 is solid to 4.5 and gone at
  // 5.5.
  float core = std::max(r - soft * 0.5f, 0.0f), outer = r + soft * 0.5f;
  int prevCore = -1, prevOuter = -1;
  // One segment would sample only +n and -n, a flat line with no area.
  segments = std::max(segments, 2);
  for (int i = 0; i <= segments; ++i) {
    float a = kPi * static_cast<float>(i) / segments;  // from +n through dir to -n
    Vec2 d = n * std::cos(a) + dir * std::sin(a);
    int ci = s.Add(p + d * core, c);
    int oi = soft > 0 ? s.Add(p + d * outer, Clear(c)) : -1;
    if (prevCore >= 0) {
      s.Tri(centre, prevCore, ci);
      if (soft > 0) s.Quad(prevCore, ci, prevOuter, oi);
    }
    prevCore = ci;
    prevOuter = oi;
  }
}

}  // namespace

RectF LineRenderer::ScreenRect(const WorldDrawContext& ctx) const {
  if (points.empty()) return {};
  Affine2 toWorld = (!useWorldSpace && node()) ? node()->WorldMatrix() : Affine2{};
  Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
  for (const Vec3& p : points) {
    Vec2 s = ctx.worldToScreen.Apply(toWorld.Apply(p.xy()));
    mn = {std::min(mn.x, s.x), std::min(mn.y, s.y)};
    mx = {std::max(mx.x, s.x), std::max(mx.y, s.y)};
  }
  float maxW = 0;
  // The width may vary freely along the line, so it is sampled at nine even steps and the widest
  // sample pads every side.
  for (int i = 0; i <= 8; ++i) maxW = std::max(maxW, WidthAt(i / 8.0f));
  float pad = maxW * ctx.pixelsPerUnit * 0.5f + edgeSoftness + 2;
  return {mn.x - pad, mn.y - pad, mx.x - mn.x + 2 * pad, mx.y - mn.y + 2 * pad};
}

void LineRenderer::Draw(const WorldDrawContext& ctx) {
  if (points.empty()) return;
  Affine2 toWorld = (!useWorldSpace && node()) ? node()->WorldMatrix() : Affine2{};
  // Screen points, without repeats.
  std::vector<Vec2> pts;
  std::vector<float> len;  // world length up to each point
  pts.reserve(points.size());
  float total = 0;
  Vec2 prevWorld{};
  for (const Vec3& p : points) {
    Vec2 w = toWorld.Apply(p.xy());
    Vec2 s = ctx.worldToScreen.Apply(w);
    if (!pts.empty()) {
      // Points under 0.1 pixel from the last kept one are skipped, since so short a segment gives
      // no dependable direction. prevWorld stays at the kept point, so the length still adds up
      // from there.
      if ((s - pts.back()).SqrLength() < 0.01f) continue;
      total += (w - prevWorld).Length();
    }
    pts.push_back(s);
    len.push_back(total);
    prevWorld = w;
  }
  const float soft = std::max(0.0f, edgeSoftness);
  Strip s;
  auto tAt = [&](size_t i) { return total > 0 ? len[i] / total : 0.0f; };
  auto halfAt = [&](size_t i) { return WidthAt(tAt(i)) * ctx.pixelsPerUnit * 0.5f; };
  auto colorAt = [&](size_t i) { return Color::Lerp(startColor, endColor, tAt(i)); };
  if (pts.size() == 1) {
    if (roundCaps) {
      float r = halfAt(0);
      // Two opposite half discs make a full dot.
      Cap(s, pts[0], {1, 0}, r, soft, startColor, capSegments);
      Cap(s, pts[0], {-1, 0}, r, soft, startColor, capSegments);
    }
  } else {
    int prevL = -1, prevR = -1, prevOL = -1, prevOR = -1;
    for (size_t i = 0; i < pts.size(); ++i) {
      Vec2 dIn = i > 0 ? (pts[i] - pts[i - 1]).Normalized() : (pts[1] - pts[0]).Normalized();
      Vec2 dOut = i + 1 < pts.size() ? (pts[i + 1] - pts[i]).Normalized() : dIn;
      Vec2 nIn{-dIn.y, dIn.x}, nOut{-dOut.y, dOut.x};
      Vec2 n = (nIn + nOut).Normalized();
      // Where the line doubles straight back the two normals cancel, so the incoming one is used.
      if (n.SqrLength() < 0.5f) n = nIn;
      // Miter: keep the edge parallel to the segments, within limits at sharp turns.
      float cosHalf = std::max(Vec2::Dot(n, nIn), 0.5f);
      float hw = halfAt(i) / cosHalf;
      float core = std::max(hw - soft * 0.5f, 0.0f), outer = hw + soft * 0.5f;
      Color c = colorAt(i);
      int L = s.Add(pts[i] + n * core, c);
      int R = s.Add(pts[i] - n * core, c);
      int OL = soft > 0 ? s.Add(pts[i] + n * outer, Clear(c)) : -1;
      int OR = soft > 0 ? s.Add(pts[i] - n * outer, Clear(c)) : -1;
      if (prevL >= 0) {
        s.Quad(prevL, prevR, L, R);
        if (soft > 0) {
          s.Quad(prevOL, prevL, OL, L);
          s.Quad(prevR, prevOR, R, OR);
        }
      }
      prevL = L;
      prevR = R;
      prevOL = OL;
      prevOR = OR;
    }
    if (roundCaps) {
      // Both cap directions point away from the line, so the half discs extend past its ends.
      Vec2 d0 = (pts[0] - pts[1]).Normalized();
      size_t last = pts.size() - 1;
      Vec2 d1 = (pts[last] - pts[last - 1]).Normalized();
      Cap(s, pts[0], d0, halfAt(0), soft, colorAt(0), capSegments);
      Cap(s, pts[last], d1, halfAt(last), soft, colorAt(last), capSegments);
    }
  }
  // A single point without round caps leaves no triangles.
  if (s.idx.empty()) return;
  ctx.renderer.DrawGeometry(nullptr, s.v.data(), static_cast<int>(s.v.size()), s.idx.data(),
                            static_cast<int>(s.idx.size()));
}

}  // namespace hr
