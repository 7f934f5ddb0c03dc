/*
 * Draws panels, circles, rings and gradients pixel by pixel on the CPU and hands them out as
 * sprites. A shape call builds a text key from its parameters and asks Cached for it; on a miss,
 * Rasterize runs a shading function at each pixel centre and turns the surface into a texture and
 * a sprite. Panels then get a layout that keeps the shadow margin out of the logical size. The
 * cache and raster counter share one function static.
 */
#include "engine/render/shape_art.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/render/renderer.h"

namespace hr {

namespace {

struct State {
  std::map<std::string, SpritePtr> cache;
  uint64_t rasterCount = 0;
  bool hooked = false;
};

// The static would otherwise hold its sprites until the process exits, so the first call registers
// a hook that empties the cache at renderer shutdown. The flag stays set, so the hook is added
// once.
State& S() {
  static State s;
  if (!s.hooked) {
    s.hooked = true;
    Renderer::AddShutdownHook([] { ShapeArt::ClearCache(); });
  }
  return s;
}

// Values are written with four significant digits, so {64} after "soft" gives "soft,64"; values
// that differ only beyond those digits produce the same key.
std::string Key(const char* kind, std::initializer_list<float> values) {
  std::string k = kind;
  char buf[32];
  for (float v : values) {
    std::snprintf(buf, sizeof buf, ",%.4g", static_cast<double>(v));
    k += buf;
  }
  return k;
}

float SmoothStep(float e0, float e1, float x) {
  if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
  float t = mathf::Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Signed distance from p to a rounded rectangle centred at c with half size b and radius r
// (negative inside).
float RoundedRectDistance(Vec2 p, Vec2 c, Vec2 b, float r) {
  r = std::min(r, std::min(b.x, b.y));
  float qx = std::fabs(p.x - c.x) - b.x + r;
  float qy = std::fabs(p.y - c.y) - b.y + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  // The first term measures outward from the corner circle's centre, the second is the depth
  // inside. With half size 10×10 and radius 4, the centre gives 0 - 6 - 4 = -10 and the sharp
  // corner 5.66 - 4 = 1.66, outside the curve.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Straight-alpha "over".
Color Over(Color top, Color bottom) {
  float a = top.a + bottom.a * (1 - top.a);
  // Straight alpha divides the blended colour by the final alpha; near zero that is skipped and
  // the top colour is kept.
  if (a <= 1e-6f) return {top.r, top.g, top.b, 0};
  auto ch = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b), a};
}

// Alpha goes in the top byte, as ARGB8888 expects. Clamping first keeps a channel from spilling
// into its neighbour.
Uint32 Pack(Color c) {
  auto b = [](float v) { return static_cast<Uint32>(std::lround(mathf::Clamp01(v) * 255.0f)); };
  return (b(c.a) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

// A surface of w×h filled by `shade(x + 0.5, y + 0.5)`, uploaded as a sprite.
template <class F>
SpritePtr Rasterize(int w, int h, const std::string& name, F shade) {
  // Without a current renderer the result is null, which Cached does not store, so a later call
  // tries again.
  if (!Renderer::HasCurrent()) return nullptr;
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return nullptr;
  ++S().rasterCount;
  auto* px = static_cast<Uint32*>(surf->pixels);
  const int stride = surf->pitch / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[y * stride + x] = Pack(shade(Vec2{x + 0.5f, y + 0.5f}));
  TexturePtr tex = Texture::FromSurface(surf, name);
  SDL_FreeSurface(surf);
  if (!tex) return nullptr;
  return Sprite::Create(tex);
}

struct PanelGeometry {
  Vec2 logical;  // logical size
  Edges outset;
  Edges border;
};

// Shades a rounded rectangle of logical size `size` placed at `origin` in the texture.
Color ShadePanel(Vec2 p, Vec2 origin, Vec2 size, const PanelStyle& st) {
  Vec2 half = size * 0.5f;
  Vec2 c = origin + half;
  float r = std::min(st.radius, std::min(half.x, half.y));
  float d = RoundedRectDistance(p, c, half, r);
  Color out{st.fill.r, st.fill.g, st.fill.b, 0};
  if (st.shadow.color.a > 0) {
    float ds = RoundedRectDistance(p, c + st.shadow.offset, half, r);
    float blur = std::max(st.shadow.blur, 1.0f);
    // The fade is centred on the shadow's edge: blur 8 is full 4 pixels inside, half on the edge
    // and gone 4 pixels outside.
    float a = 1 - SmoothStep(-blur * 0.5f, blur * 0.5f, ds);
    Color sh = st.shadow.color;
    out = {sh.r, sh.g, sh.b, sh.a * a};
  }
  Color fill = st.fill;
  if (st.fillBottom.a > 0) {
    float t = mathf::Clamp01((p.y - origin.y) / std::max(size.y, 1.0f));
    fill = Color::Lerp(st.fill, st.fillBottom, t);
  }
  // One pixel of anti-aliasing: a centre on the edge gets 0.5, one half a pixel inside gets 1.
  float outer = mathf::Clamp01(0.5f - d);
  Color body;
  if (st.outlineWidth > 0) {
    // The fill's edge lies outlineWidth further in. With width 3, a pixel at d = -1 has inner 0
    // and outer 1, so it is pure outline.
    float inner = mathf::Clamp01(0.5f - (d + st.outlineWidth));
    Color o = st.outline;
    body = Over({fill.r, fill.g, fill.b, fill.a * inner}, {o.r, o.g, o.b, o.a * outer});
    // Over leaves the fill's colour on clear pixels, but the outline is what borders them, so
    // filtering should blend towards that.
    if (body.a <= 0) body = {o.r, o.g, o.b, 0};
  } else {
    body = {fill.r, fill.g, fill.b, fill.a * outer};
  }
  Color result = Over(body, out);
  // Fully clear pixels take the body's colour, so filtering never pulls in black.
  if (result.a <= 0) return {body.r, body.g, body.b, 0};
  return result;
}

Edges ShadowOutset(const ShadowStyle& sh) {
  if (sh.color.a <= 0) return {};
  // Half the blur lies beyond the shadow's edge, plus a spare pixel. Blur 8 gives 5; offset (0, 4)
  // then makes left, top and right 5 and bottom 9.
  float m = std::ceil(sh.blur * 0.5f + 1);
  return {m + std::ceil(std::max(0.0f, -sh.offset.x)), m + std::ceil(std::max(0.0f, -sh.offset.y)),
          m + std::ceil(std::max(0.0f, sh.offset.x)), m + std::ceil(std::max(0.0f, sh.offset.y))};
}

SpritePtr PanelSprite(Vec2 logical, Edges border, const PanelStyle& st, const std::string& key) {
  Edges out = ShadowOutset(st.shadow);
  int w = static_cast<int>(logical.x + out.left + out.right);
  int h = static_cast<int>(logical.y + out.top + out.bottom);
  Vec2 origin{out.left, out.top};
  SpritePtr sp = Rasterize(w, h, key, [&](Vec2 p) { return ShadePanel(p, origin, logical, st); });
  if (!sp) return nullptr;
  // Rasterize's sprite counts the whole texture as its logical size. The copy takes the panel's
  // own size and the outset accounts for the rest, so layout ignores the shadow.
  sp = sp->WithLayout(logical, 100, {0.5f, 0.5f});
  sp->SetOutset(out).SetBorder(border).SetName(key);
  return sp;
}

// Holds every PanelStyle field. A field added there must join this list, or styles differing only
// in it would share one sprite.
std::string StyleKey(const char* kind, float a, float b, const PanelStyle& s) {
  return Key(kind, {a, b, s.radius, s.fill.r, s.fill.g, s.fill.b, s.fill.a, s.fillBottom.r,
                    s.fillBottom.g, s.fillBottom.b, s.fillBottom.a, s.outlineWidth, s.outline.r,
                    s.outline.g, s.outline.b, s.outline.a, s.shadow.color.r, s.shadow.color.g,
                    s.shadow.color.b, s.shadow.color.a, s.shadow.offset.x, s.shadow.offset.y,
                    s.shadow.blur});
}

template <class Make>
SpritePtr Cached(const std::string& key, Make make) {
  State& s = S();
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  SpritePtr sp = make();
  // Callers share this very object, so a setter used on the answer changes it for all of them;
  // WithLayout gives a separate copy.
  if (sp) s.cache[key] = sp;
  return sp;
}

}  // namespace

SpritePtr ShapeArt::Panel(const PanelStyle& style) {
  std::string key = StyleKey("panel", 0, 0, style);
  return Cached(key, [&] {
    float r = std::max(0.0f, style.radius);
    float spreadX = 0, spreadY = 0;
    if (style.shadow.color.a > 0) {
      spreadX = style.shadow.blur * 0.5f + std::fabs(style.shadow.offset.x);
      spreadY = style.shadow.blur * 0.5f + std::fabs(style.shadow.offset.y);
    }
    // The border holds the corner plus the shadow's reach, so neither is stretched with the
    // middle. Radius 24, blur 8 and offset (0, 4) give spreads 4 and 8, borders 28 and 32, and a
    // logical size of 58×66.
    float bx = std::ceil(std::max({r + spreadX, style.outlineWidth, 1.0f}));
    float by = std::ceil(std::max({r + spreadY, style.outlineWidth, 1.0f}));
    Vec2 logical{2 * bx + 2, 2 * by + 2};
    return PanelSprite(logical, {bx, by, bx, by}, style, key);
  });
}

SpritePtr ShapeArt::RoundedRect(int width, int height, const PanelStyle& style) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  std::string key = StyleKey("rrect", static_cast<float>(width), static_cast<float>(height), style);
  return Cached(key, [&] {
    return PanelSprite({static_cast<float>(width), static_cast<float>(height)}, {}, style, key);
  });
}

SpritePtr ShapeArt::Pill(int height, Color fill, float outlineWidth, Color outline,
                         const ShadowStyle& shadow) {
  PanelStyle st;
  st.radius = std::max(1, height) * 0.5f;
  st.fill = fill;
  st.outlineWidth = outlineWidth;
  st.outline = outline;
  st.shadow = shadow;
  return Panel(st);
}

SpritePtr ShapeArt::Circle(int diameter, Color fill, float outlineWidth, Color outline) {
  diameter = std::max(diameter, 1);
  PanelStyle st;
  // A radius of half both sides leaves no straight edges, so the rounded rectangle becomes a
  // circle.
  st.radius = diameter * 0.5f;
  st.fill = fill;
  st.outlineWidth = outlineWidth;
  st.outline = outline;
  return RoundedRect(diameter, diameter, st);
}

SpritePtr ShapeArt::Ring(int diameter, float thickness, Color color) {
  diameter = std::max(diameter, 1);
  std::string key = Key("ring", {static_cast<float>(diameter), thickness, color.r, color.g, color.b, color.a});
  return Cached(key, [&] {
    float R = diameter * 0.5f;
    float t = std::max(thickness, 0.5f);
    SpritePtr sp = Rasterize(diameter, diameter, key, [&](Vec2 p) {
      float d = (p - Vec2{R, R}).Length() - R;  // negative inside the disc
      // Folds the distance around the middle of the band. With t = 4, d = -2 gives -2, while d = 0
      // and d = -4 both give 0, the half-covered edges.
      float ring = std::fabs(d + t * 0.5f) - t * 0.5f;
      return Color{color.r, color.g, color.b, color.a * mathf::Clamp01(0.5f - ring)};
    });
    if (sp) sp->SetName(key);
    return sp;
  });
}

SpritePtr ShapeArt::SoftCircle(int diameter) {
  diameter = std::clamp(diameter, 2, 1024);
  std::string key = Key("soft", {static_cast<float>(diameter)});
  return Cached(key, [&] {
    float R = diameter * 0.5f;
    SpritePtr sp = Rasterize(diameter, diameter, key, [&](Vec2 p) {
      float r = (p - Vec2{R, R}).Length() / R;
      float a = 1 - SmoothStep(0.35f, 1.0f, r);
      return Color{1, 1, 1, a};
    });
    if (sp) sp->SetName(key);
    return sp;
  });
}

SpritePtr ShapeArt::Gradient(int width, int height, Color from, Color to, GradientDirection dir) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  std::string key = Key("grad", {static_cast<float>(width), static_cast<float>(height), from.r, from.g,
                                 from.b, from.a, to.r, to.g, to.b, to.a,
                                 dir == GradientDirection::Vertical ? 0.0f : 1.0f});
  return Cached(key, [&] {
    // The colour changes along one axis only: a thin strip stretched by the draw is the same.
    bool vertical = dir == GradientDirection::Vertical;
    int tw = vertical ? 4 : std::min(width, 512);
    int th = vertical ? std::min(height, 512) : 4;
    SpritePtr sp = Rasterize(tw, th, key, [&](Vec2 p) {
      float t = vertical ? p.y / th : p.x / tw;
      return Color::Lerp(from, to, mathf::Clamp01(t));
    });
    if (!sp) return sp;
    // Keep the end colours exact at the edges: sample inside the outer half pixels.
    RectF reg = sp->region();
    // Trims the constant axis, so filtering across it stays off the texture's border; the full
    // length along the gradient is kept.
    if (vertical) reg = {reg.x + 1, reg.y, reg.w - 2, reg.h};
    else reg = {reg.x, reg.y + 1, reg.w, reg.h - 2};
    // An 800×600 vertical gradient thus has a 4×512 texture, a 2×512 region and an 800×600 logical
    // size.
    SpritePtr out = Sprite::Create(sp->texture(), reg, {static_cast<float>(width), static_cast<float>(height)});
    out->SetName(key);
    return out;
  });
}

SpritePtr ShapeArt::White() {
  return Cached("white", [] {
    SpritePtr sp = Rasterize(4, 4, "white", [](Vec2) { return Color::White(); });
    if (!sp) return sp;
    // The middle texels only, so filtering at the edges stays white.
    SpritePtr out = Sprite::Create(sp->texture(), {1, 1, 2, 2}, {1, 1});
    out->SetName("white");
    return out;
  });
}

size_t ShapeArt::CacheSize() { return S().cache.size(); }
uint64_t ShapeArt::RasterCount() { return S().rasterCount; }
// Drops only the cache's references: sprites held elsewhere live on, and rasterCount keeps its
// value.
void ShapeArt::ClearCache() { S().cache.clear(); }

}  // namespace hr
