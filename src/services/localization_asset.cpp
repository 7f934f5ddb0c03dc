/*
 * Turns the per-language JSON files into one LocalizationAsset. Load walks kGameLanguages, derives
 * each file's path from the language's name and hands the parsed document to Read, which checks it
 * and appends one font, one text and one picture entry. Pictures are built during that reading
 * through MakeSprite, so a bad picture name shows up at load time and not at the first look-up.
 * The first error ends the whole load, and the partly filled asset is dropped.
 */
#include "services/localization_asset.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/log.h"
#include "engine/render/font.h"
#include "engine/render/svg_art.h"

namespace hayride {

// Load builds file names from this result, so changing a name in the enum's name table also
// changes which file is looked for.
std::string LanguageName(GameLanguages language) {
  for (const auto& n : EnumNamesOf(language))
    if (n.value == language) return std::string(n.name);
  return std::to_string(static_cast<int>(language));
}

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

constexpr std::string_view kEmojiFolder = "twemoji/";

}  // namespace

// Tries three forms in turn: "twemoji/<code>.svg" goes to the emoji art, any other ".svg" is a
// file under the assets folder, and the rest is taken as an emoji name or code.
hr::SpritePtr LocalizationAsset::MakeSprite(std::string_view source) {
  if (source.empty()) return nullptr;
  if (EndsWith(source, ".svg")) {
    if (source.substr(0, kEmojiFolder.size()) == kEmojiFolder) {
      // The 4 is the length of ".svg". For "twemoji/1f381.svg", 17 characters, this takes 17 - 8 -
      // 4 = 5 characters from position 8, "1f381".
      std::string_view code = source.substr(kEmojiFolder.size(), source.size() - kEmojiFolder.size() - 4);
      return hr::Art::HasEmoji(code) ? hr::Art::Emoji(code, kSpritePixels) : nullptr;
    }
    auto path = hr::Resources::Path(source);
    std::error_code ec;
    // The error_code overload keeps a file system error from throwing; such an error gives null,
    // just like an absent file.
    if (!path || !std::filesystem::exists(path.value, ec)) return nullptr;
    return hr::Art::Svg(path.value, kSpritePixels);
  }
  return hr::Art::HasEmoji(source) ? hr::Art::Emoji(source, kSpritePixels) : nullptr;
}

// Problems gather in the reader and only the first is returned. The three entries are built as
// locals and appended at the end, so a refused document leaves `asset` as it was.
std::string LocalizationAsset::Read(const hr::Json& doc, const std::string& displayName, GameLanguages expected,
                                    LocalizationAsset& asset) {
  hr::JsonReader r(doc, displayName);
  if (!r.ExpectObject()) return r.FirstError();

  GameLanguages language = expected;
  if (r.Field("language", language) && language != expected)
    r.ErrorAt("language", "expected \"" + LanguageName(expected) + "\" (the file's name), got \"" +
                              LanguageName(language) + "\"");

  LocalizationFont font{expected, {}};
  r.Visit("font", [&](hr::JsonReader& f) {
    if (!f.json().is_string()) return f.TypeError("a font name such as \"fonts/wqy-microhei.ttc\"");
    std::string name = f.json().get<std::string>();
    // A name that Path rejects is an error and fails the file, unlike a well-formed name whose
    // face cannot be resolved below, which only logs a warning.
    if (auto asset = hr::Resources::Path(name); !asset) return f.Error("font " + asset.error);
    // A font that is not on this machine leaves the texts in the font already in use: the
    // language still works, only its face may differ.
    auto face = hr::Font::Resolve(name);
    if (!face) {
      hr::Log::Warning(f.file() + ": " + f.Path() + ": " + face.error + "; keeping the font in use");
      return;
    }
    font.font = face.value.string();
  });

  // Starts as nullopt and is set only when "texts" is visited. An empty object thus gives an empty
  // table, which replaces the old one in LoadLanguageData, while a missing field keeps the old
  // one.
  LocalizationKeyText texts{expected, std::nullopt};
  r.Visit(
      "texts",
      [&](hr::JsonReader& t) {
        std::vector<KeyText> list;
        t.ForEachMember([&](std::string_view key, hr::JsonReader& v) {
          if (key.empty()) return v.Error("a text key may not be empty");
          if (!v.json().is_string()) return v.TypeError("a text");
          list.push_back({std::string(key), v.json().get<std::string>()});
        });
        texts.texts = std::move(list);
      },
      /*required=*/false);

  LocalizationKeySprite sprites{expected, std::nullopt};
  r.Visit(
      "sprites",
      [&](hr::JsonReader& s) {
        std::vector<KeySprite> list;
        s.ForEachMember([&](std::string_view key, hr::JsonReader& v) {
          if (key.empty()) return v.Error("a picture key may not be empty");
          if (!v.json().is_string()) return v.TypeError("a picture (emoji name or code, or an .svg path)");
          std::string source = v.json().get<std::string>();
          // Made before `source` is moved into the entry below.
          hr::SpritePtr sprite = MakeSprite(source);
          if (!sprite) return v.Error("no picture for " + hr::JsonReader::Describe(v.json()));
          list.push_back({std::string(key), std::move(sprite), std::move(source)});
        });
        sprites.sprites = std::move(list);
      },
      /*required=*/false);

  r.RejectUnknown();
  if (!r.IsOk()) return r.FirstError();
  // Reached only when no check failed, so the three lists grow in step, one entry each per
  // language.
  asset.LocalizationFonts.push_back(std::move(font));
  asset.LocalizationKeyTexts.push_back(std::move(texts));
  asset.LocalizationKeySprites.push_back(std::move(sprites));
  return {};
}

hr::LoadResult<std::shared_ptr<const LocalizationAsset>> LocalizationAsset::Load(std::string_view folder) {
  auto asset = std::make_shared<LocalizationAsset>();
  for (GameLanguages language : kGameLanguages) {
    std::string rel = std::string(folder) + "/" + LanguageName(language) + ".json";
    auto doc = hr::Resources::LoadJson(rel);
    if (!doc) return {nullptr, doc.error};
    std::string error = Read(*doc.value, hr::Resources::DisplayName(rel), language, *asset);
    if (!error.empty()) return {nullptr, std::move(error)};
  }
  return {std::move(asset), {}};
}

}  // namespace hayride
