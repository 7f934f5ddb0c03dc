/*
 * Draws a string as a cached texture aligned in its rectangle. Drawing finds the pixels per canvas
 * unit, picks a pixel size (by search under best fit), builds a TextStyle for it, and rasterises
 * again only when the text, the style or the texture's validity has changed. The measuring methods
 * build their style the same way, at one pixel per unit. The caches are compared with their inputs
 * on use, so the public fields can be assigned directly with no invalidation call.
 */
#include "engine/ui/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace hr {

namespace {
constexpr int kMaxPixelSize = 256;  // larger text is rasterised at this and scaled up

// Both helpers rely on TextAnchor listing its values row by row, three to a row: MiddleRight is 5,
// so 5 % 3 = 2 (right) and 5 / 3 = 1 (middle).
int HorizontalOf(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalOf(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower
}  // namespace

void Text::SetText(std::string s) {
  if (s == text_) return;
  text_ = std::move(s);
  RectTransform::MarkLayoutChanged();  // size fitters and layout groups may depend on it
}

TextStyle Text::StyleAt(int px, float k, float wrapPixels) const {
  TextStyle s;
  s.size = px;
  // Alpha stays 1 because Draw puts color_.a into the tint; a fade therefore keeps the style equal
  // and reuses the image, while a change of red, green or blue rasterises again.
  s.color = {color_.r, color_.g, color_.b, 1};
  s.bold = bold;
  // Effects scale with the chosen size, not just the screen: fontSize 48 shrunk to 24 px gives
  // 0.5, so an outline of 4 becomes 2.
  float unit = fontSize > 0 ? static_cast<float>(px) / static_cast<float>(fontSize) : k;
  s.outlineWidth = outlineWidth > 0 ? outlineWidth * unit : 0;
  s.outlineColor = outlineColor;
  s.shadowOffset = shadowOffset * unit;
  s.shadowColor = shadowColor;
  int h = HorizontalOf(alignment);
  s.align = h == 0 ? TextAlign::Left : h == 1 ? TextAlign::Center : TextAlign::Right;
  s.lineSpacing = lineSpacing;
  // A wrapWidth of 0 means no wrapping, so a very narrow box is held at 1 to keep wrapping on.
  s.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(wrapPixels))) : 0;
  return s;
}

float Text::UnitsToPixels() const {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return 1;
  Affine2 m = rt->LocalToScreen();
  // Only the (c, d) axis sets the scale, and the floor keeps it above zero because
  // ResolvedFontSize divides by it.
  return std::max(1e-3f, Vec2{m.c, m.d}.Length());
}

int Text::FitPixelSize(Vec2 box, float k) const {
  int maxPx = std::max(1, static_cast<int>(std::lround(fontSize * k)));
  if (!bestFit || text_.empty()) return maxPx;
  if (fit_.text == text_ && fit_.box == box && fit_.k == k && fit_.fontSize == fontSize &&
      fit_.minFontSize == minFontSize && fit_.bold == bold && fit_.wrap == wrap && fit_.lineSpacing == lineSpacing &&
      fit_.outline == outlineWidth)
    return fit_.result;
  // The minimum is capped at maxPx, so a minFontSize above fontSize cannot enlarge the text.
  int minPx = std::max(1, std::min(maxPx, static_cast<int>(std::lround(minFontSize * k))));
  auto fits = [&](int px) {
    TextLayout l = TextRasterizer::Layout(text_, StyleAt(std::min(px, kMaxPixelSize), k, box.x));
    float scale = px > kMaxPixelSize ? static_cast<float>(px) / kMaxPixelSize : 1.0f;
    return l.width * scale <= box.x + 0.5f && l.height * scale <= box.y + 0.5f;
  };
  int result = minPx;
  // The full size is tried first, so text that already fits costs one layout and no search.
  if (fits(maxPx)) {
    result = maxPx;
  } else {
    int lo = minPx, hi = maxPx - 1;  // the answer is the largest fitting size in [lo, hi]
    while (lo < hi) {
      // Rounding up makes the loop end: with lo 10 and hi 11, mid is 11 and either branch closes
      // the range, while rounding down could stay at 10 forever. If no size fits, lo is still
      // minPx.
      int mid = (lo + hi + 1) / 2;
      if (fits(mid)) lo = mid;
      else hi = mid - 1;
    }
    result = lo;
  }
  fit_ = {text_, box, k, fontSize, minFontSize, bold, wrap, lineSpacing, outlineWidth, result};
  return result;
}

float Text::preferredWidth() const {
  if (text_.empty()) return 0;
  TextStyle s = StyleAt(std::max(1, fontSize), 1, 0);
  s.wrapWidth = 0;
  return TextRasterizer::Measure(text_, s).x;
}

float Text::preferredHeight() const {
  if (text_.empty()) return 0;
  auto* rt = GetComponent<RectTransform>();
  float w = rt ? rt->rect().width : 0;
  TextStyle s = StyleAt(std::max(1, fontSize), 1, w);
  // A rectangle without width is measured unwrapped; otherwise StyleAt would wrap at 1 pixel and
  // give a very tall result.
  if (!wrap || w <= 0) s.wrapWidth = 0;
  return TextRasterizer::Measure(text_, s).y;
}

float Text::ResolvedFontSize() const {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return static_cast<float>(fontSize);
  float k = UnitsToPixels();
  UiRect r = rt->rect();
  return static_cast<float>(FitPixelSize(r.size() * k, k)) / k;
}

std::vector<std::string> Text::Lines() const {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || text_.empty()) return {};
  float k = UnitsToPixels();
  UiRect r = rt->rect();
  int px = FitPixelSize(r.size() * k, k);
  return TextRasterizer::Layout(text_, StyleAt(std::min(px, kMaxPixelSize), k, r.width * k)).lines;
}

void Text::Draw(const UiDrawContext& ctx) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || !ctx.renderer || text_.empty()) return;
  Color tint = stateTint_ * ctx.multiply;
  tint.a *= color_.a;
  if (tint.a <= 0) return;
  UiRect r = rt->rect();
  ScreenQuad q = ToScreenQuad(ctx.localToScreen, r);
  float k = std::max(1e-3f, q.scaleY);
  int px = FitPixelSize(r.size() * k, k);
  float up = 1;  // scale of the raster beyond the largest font size
  int rasterPx = px;
  if (px > kMaxPixelSize) {
    up = static_cast<float>(px) / kMaxPixelSize;
    rasterPx = kMaxPixelSize;
  }
  // The wrap width is in raster pixels: at 512 px the raster is 256 and `up` is 2, so a 600 pixel
  // rectangle wraps at 300 before the image is doubled.
  TextStyle style = StyleAt(rasterPx, k / up, q.rect.w / up);
  if (!image_ || imageText_ != text_ || !(imageStyle_ == style) || !image_->texture || !image_->texture->IsValid()) {
    image_ = TextRasterizer::Render(text_, style);
    imageText_ = text_;
    imageStyle_ = style;
  }
  if (!image_ || !image_->texture) return;
  const TextImage& img = *image_;
  // Alignment uses the laid-out lines, not the image size; img.origin then shifts the image so its
  // text block lands on (bx, by).
  int blockW = 0;
  for (int w : img.layout.lineWidths) blockW = std::max(blockW, w);
  int fontH = 0;
  if (Font* f = Font::Get(rasterPx, bold)) fontH = TTF_FontHeight(f->ttf());
  int n = static_cast<int>(img.layout.lines.size());
  float bw = blockW * up;
  // The last line counts its font height instead of a full line step: three lines with step 50 and
  // font height 44 make 2 * 50 + 44 = 144.
  float bh = (n > 0 ? (n - 1) * img.layout.lineHeight + fontH : 0) * up;
  int hz = HorizontalOf(alignment), vt = VerticalOf(alignment);
  float bx = hz == 0 ? q.rect.x : hz == 1 ? q.rect.x + (q.rect.w - bw) * 0.5f : q.rect.Right() - bw;
  float by = vt == 0 ? q.rect.y : vt == 1 ? q.rect.y + (q.rect.h - bh) * 0.5f : q.rect.Bottom() - bh;
  RectF dst{bx - img.origin.x * up, by - img.origin.y * up, img.width * up, img.height * up};
  // Whole-pixel positions keep upright glyphs sharp; under rotation rounding would not line them
  // up with the pixels.
  if (!q.IsRotated()) {
    dst.x = std::round(dst.x);
    dst.y = std::round(dst.y);
  }
  DrawOptions o;
  o.tint = tint;
  o.angle = q.angle;
  o.flipY = q.flipY;
  Vec2 c = q.rect.Center();
  // The pivot is relative to dst, so the text turns about the rectangle's centre, wherever
  // alignment put the block.
  o.pivot = {c.x - dst.x, c.y - dst.y};
  bool clip = overflow == TextOverflow::Clip;
  if (clip) ctx.renderer->PushClip(q.rect);
  ctx.renderer->DrawTexture(*img.texture, {0, 0, static_cast<float>(img.width), static_cast<float>(img.height)}, dst,
                            o);
  if (clip) ctx.renderer->PopClip();
}

}  // namespace hr
