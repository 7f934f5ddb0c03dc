// Art: emoji and other SVG files rasterised at the size they are drawn.
//
// Emoji come from the twemoji SVG folder (files named by code point, "1f414.svg"; several code
// points joined with '-'). The folder is, in this order: the one given to SetEmojiRoot, a
// "twemoji" folder next to the running binary (the build links it there), a "twemoji" folder in
// the working folder, then <assets root>/../node_modules/@twemoji/svg.
//
// Rasters are cached per (file, size bucket): a requested size is rounded up to a multiple of
// 16 px (at most 1024), so a scale tween does not rasterise every frame. The sprites answered
// are scalable: drawing one larger or smaller than its raster picks the bucket for that size.
//
// A file that is missing or does not parse logs one warning and answers a magenta placeholder,
// never null. Asked before any renderer exists, they answer a sprite with its layout but no
// raster yet; it rasterises when first drawn.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/render/sprite.h"

namespace hr {

class Art {
 public:
  static constexpr int kBucketStep = 16;
  static constexpr int kMaxRasterSize = 1024;

  static void SetEmojiRoot(std::filesystem::path dir);
  // The folder in use (searched once, after SetEmojiRoot or the first use).
  static const std::filesystem::path& EmojiRoot();

  // An emoji by name ("chicken", "truck", "coin"…, see EmojiNames), by code points ("1f414",
  // "1f3f3-fe0f-200d-1f308", "U+1F414") or as the emoji character itself ("🐔"). The sprite's
  // logical size is pixelSize square (world size pixelSize / 100 units); the raster is the
  // bucket at or above pixelSize.
  static SpritePtr Emoji(std::string_view nameOrCodepoint, int pixelSize = 128);
  // Any SVG file, rasterised to fit pixelSize on its larger side (aspect kept).
  static SpritePtr Svg(const std::filesystem::path& file, int pixelSize);

  // The file name stem an emoji name resolves to ("chicken" → "1f414"), or "" when unknown.
  static std::string EmojiCode(std::string_view nameOrCodepoint);
  // Whether the emoji's file exists.
  static bool HasEmoji(std::string_view nameOrCodepoint);
  // The names of the built-in table, in table order.
  static std::vector<std::string_view> EmojiNames();

  // The size a raster of `pixelSize` is made at.
  static int SizeBucket(int pixelSize);

  // Magenta-and-black checked square shown for missing art.
  static SpritePtr Placeholder(int pixelSize = 64);

  // --- cache ------------------------------------------------------------------------------
  static size_t CacheSize();
  // How many SVG rasterisations have run (tests watch the cache with it).
  static uint64_t RasterCount();
  // Drops every raster (and the memory of what was reported missing).
  static void ClearCache();
};

}  // namespace hr
