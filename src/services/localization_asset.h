// LocalizationAsset: per language, a table of texts by key, a table of pictures by key and one
// font. Authored as one JSON file per language under assets/localization/, named by the
// language ("zh_cn.json", "en.json", "zh_tw.json"):
//
//   {
//     "language": "en",
//     "font": "fonts/wqy-microhei.ttc",
//     "texts": { "Btn_Play": "Play", "UnlockLevel_1": "Unlocks at level {0}" },
//     "sprites": { "Img_Free": "1f193" }
//   }
//
// Texts may hold the placeholders {0}, {1}… that callers fill. A key written twice in one file
// is refused when the file is read. A picture is an emoji by name or code points ("gift",
// "1f381"), the emoji art as "twemoji/1f381.svg", or an .svg file under the assets folder.
// The font is named like an asset (see hr::Font::Resolve: the assets folder first, then the
// installed fonts); the CJK face covers all three languages. A font that cannot be found is a
// warning, and the language keeps the font in use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/setting_types.h"
#include "engine/render/sprite.h"
#include "engine/resources.h"

namespace hayride {

// Name of a language as the files and logs write it ("zh_cn"), or its number when unknown.
std::string LanguageName(GameLanguages language);
// Every language in value order: zh_cn, en, zh_tw.
inline constexpr GameLanguages kGameLanguages[] = {GameLanguages::zh_cn, GameLanguages::en, GameLanguages::zh_tw};

struct LocalizationFont {
  GameLanguages language = GameLanguages::zh_cn;
  std::string font;  // the resolved font face file; empty: keep the font in use
};

struct KeyText {
  std::string key;
  std::string text;
};

struct LocalizationKeyText {
  GameLanguages language = GameLanguages::zh_cn;
  std::optional<std::vector<KeyText>> texts;  // absent: the language has no text table
};

struct KeySprite {
  std::string key;
  hr::SpritePtr sprite;
  std::string source;  // as authored ("1f193", "twemoji/1f193.svg")
};

struct LocalizationKeySprite {
  GameLanguages language = GameLanguages::zh_cn;
  std::optional<std::vector<KeySprite>> sprites;  // absent: the language has no picture table
};

struct LocalizationAsset {
  std::vector<LocalizationFont> LocalizationFonts;
  std::vector<LocalizationKeyText> LocalizationKeyTexts;
  std::vector<LocalizationKeySprite> LocalizationKeySprites;

  // The folder under the assets folder that holds the tables.
  static constexpr std::string_view kFolder = "localization";
  // Pixel size the pictures are made at.
  static constexpr int kSpritePixels = 128;

  // Reads one file per language from `folder` (relative to the assets folder), checked: a
  // missing file, a syntax error, a wrong language, a field of the wrong type or a picture that
  // cannot be made fails with one line "file: JSON path: reason".
  static hr::LoadResult<std::shared_ptr<const LocalizationAsset>> Load(std::string_view folder = kFolder);
  // Adds one language's file, already parsed, to `asset`; "" or the first problem.
  static std::string Read(const hr::Json& doc, const std::string& displayName, GameLanguages expected,
                          LocalizationAsset& asset);
  // The picture an authored name stands for; null when it names nothing that can be drawn.
  static hr::SpritePtr MakeSprite(std::string_view source);
};

}  // namespace hayride
