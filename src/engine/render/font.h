// Fonts and text.
//
// One font face covers Simplified and Traditional Chinese and Latin (WenQuanYi Micro Hei);
// Font::Get(pixelSize) answers it at a size, cached. Fonts are named like assets,
// "fonts/wqy-microhei.ttc": Font::Resolve finds the file in the assets folder, or else the
// installed font file of that name through fontconfig, so no system path is written in data. TextRasterizer turns UTF-8 text into
// textures: anti-aliased, with optional bold, outline and drop shadow, wrapped at a width
// (between words for Latin, between characters for Chinese, never before closing punctuation),
// aligned left, centre or right. It also measures text for layout. Rendered text is cached by
// (text, style, wrap width) with a bound on the number of entries (least recently used goes).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace hr {

class Font {
 public:
  // The font the game starts with, before any language names one.
  static constexpr std::string_view kDefaultName = "fonts/wqy-microhei.ttc";

  // The face file a font name stands for: `name` under the assets folder when that file exists,
  // otherwise an installed font file whose file name is the same (found through fontconfig).
  // The reason when there is neither, or when the name is not an asset path.
  static LoadResult<std::filesystem::path> Resolve(std::string_view name);

  // The face file (kDefaultName resolved unless set). Setting it drops the loaded sizes.
  static void SetDefaultPath(std::filesystem::path path);
  static const std::filesystem::path& DefaultPath();

  // The font at a pixel size (clamped to 4..512), cached; null (and one logged error) when the
  // face cannot be opened.
  static Font* Get(int pixelSize, bool bold = false);
  static void ClearCache();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int pixelSize() const { return size_; }
  bool IsBold() const { return bold_; }
  TTF_Font* ttf() const { return font_; }
  // The same face with a glyph outline of `outline` pixels (made on first use).
  TTF_Font* Outlined(int outline);
  int LineHeight() const;  // recommended distance between baselines
  int Ascent() const;
  int Descent() const;     // negative, below the baseline
  // Advance width of one line of text in pixels.
  int Width(std::string_view utf8) const;

 private:
  Font(TTF_Font* font, int size, bool bold) : font_(font), size_(size), bold_(bold) {}
  TTF_Font* font_;
  int size_;
  bool bold_;
  std::vector<std::pair<int, TTF_Font*>> outlined_;
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  int size = 32;                       // pixel size of the font
  Color color = Color::White();
  bool bold = false;
  float outlineWidth = 0;              // pixels around each glyph; 0: none
  Color outlineColor = Color::Black();
  Vec2 shadowOffset{0, 0};             // pixels, y down; 0,0: no shadow
  Color shadowColor = Color(0, 0, 0, 0.35f);
  TextAlign align = TextAlign::Left;   // of the lines inside the text block
  float lineSpacing = 1;               // times the font's line height
  int wrapWidth = 0;                   // pixels; 0: break only at '\n'
  bool operator==(const TextStyle&) const = default;
};

// Lines of a text laid out for a style.
struct TextLayout {
  std::vector<std::string> lines;
  std::vector<int> lineWidths;  // pixels, glyph advances (no outline or shadow)
  int width = 0;                // widest line plus outline and shadow
  int height = 0;               // all lines plus outline and shadow
  int lineHeight = 0;           // distance between lines
};

// A rendered text: its texture and a sprite over it (pivot top-left, ppu 100).
struct TextImage {
  TexturePtr texture;
  SpritePtr sprite;
  int width = 0;
  int height = 0;
  // Where the text block's origin (top-left of the first line's glyph box, without outline or
  // shadow) lies in the image, in pixels.
  Vec2 origin{};
  TextLayout layout;
};

class TextRasterizer {
 public:
  // Breaks text into lines for the style (its wrapWidth; '\n' always breaks).
  static TextLayout Layout(std::string_view utf8, const TextStyle& style);
  // Preferred size in pixels: unwrapped when style.wrapWidth is 0, else wrapped at it.
  static Vec2 Measure(std::string_view utf8, const TextStyle& style);
  // Preferred size when wrapped at `width` (the style's wrapWidth ignored).
  static Vec2 MeasureForWidth(std::string_view utf8, const TextStyle& style, int width);

  // Renders the text (cached). The alpha of style.color is not baked in (nor part of the cache
  // key): draw the image with that alpha as tint, so fades cost no rasterising. Outline and
  // shadow alphas are baked. Null for empty text, or without a renderer or font.
  static std::shared_ptr<const TextImage> Render(std::string_view utf8, const TextStyle& style);

  // --- cache ------------------------------------------------------------------------------
  static void SetCacheCapacity(size_t entries);  // default 512
  static size_t CacheCapacity();
  static size_t CacheSize();
  static uint64_t RenderCount();  // rasterisations so far
  static void ClearCache();
};

// Splits UTF-8 text into code points (invalid bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace hr
