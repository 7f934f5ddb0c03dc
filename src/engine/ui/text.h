// Text: a UTF-8 label in its RectTransform, Chinese and Latin in one font.
//
// Sizes are canvas units: a fontSize of 48 is 48 reference pixels tall, rasterised at the size
// it appears on the output so it stays sharp. The block of lines is placed in the rectangle by
// `alignment` (nine ways); with `wrap` lines break at the rectangle's width (between words for
// Latin, between characters for Chinese). Text past the rectangle shows unless `overflow` is
// Clip. With `bestFit` the font shrinks, down to minFontSize, until the text fits the rectangle.
//
// Outline and drop shadow help bold numbers read over busy art; they are in canvas units too
// (the shadow offset's y runs down the screen).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/graphic.h"

namespace hr {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

enum class TextOverflow { Overflow, Clip };

class Text : public Graphic {
 public:
  int fontSize = 40;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Overflow;
  bool bestFit = false;
  int minFontSize = 12;
  float lineSpacing = 1;
  float outlineWidth = 0;
  Color outlineColor = Color::RGBA8(60, 40, 20);
  Vec2 shadowOffset{0, 0};
  Color shadowColor = Color(0, 0, 0, 0.35f);

  Text() { raycastTarget = false; }
  explicit Text(std::string s, int size = 40, Color c = Color::White()) : fontSize(size), text_(std::move(s)) {
    raycastTarget = false;
    color_ = c;
  }

  const std::string& text() const { return text_; }
  void SetText(std::string s);

  // Size of the text at fontSize: unwrapped width, and height when wrapped at the rectangle's
  // width (unwrapped when wrap is off). Canvas units.
  float preferredWidth() const;
  float preferredHeight() const;
  Vec2 PreferredSize() const override { return {preferredWidth(), preferredHeight()}; }

  // The font size used for the current rectangle (smaller than fontSize when best fit shrank
  // it), in canvas units.
  float ResolvedFontSize() const;
  // The lines as laid out for the current rectangle and size.
  std::vector<std::string> Lines() const;

  void Draw(const UiDrawContext& ctx) override;

 private:
  TextStyle StyleAt(int pixelSize, float unitsToPixels, float wrapPixels) const;
  // Pixel size for a rectangle of `box` pixels at `unitsToPixels`.
  int FitPixelSize(Vec2 box, float unitsToPixels) const;
  float UnitsToPixels() const;

  std::string text_;
  // Best-fit answer for the last inputs.
  struct FitCache {
    std::string text;
    Vec2 box{-1, -1};
    float k = 0;
    int fontSize = 0, minFontSize = 0;
    bool bold = false, wrap = false;
    float lineSpacing = 0, outline = 0;
    int result = 0;
  };
  mutable FitCache fit_;
  mutable std::shared_ptr<const TextImage> image_;
  mutable TextStyle imageStyle_;
  mutable std::string imageText_;
};

}  // namespace hr
