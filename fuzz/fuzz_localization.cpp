// The localization tables: any file, read as each language, is either added whole or refused
// with one "file: JSON path: reason" line, and the texts it adds can be looked up and filled.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources.h"
#include "fuzz_support.h"
#include "services/localization_asset.h"
#include "services/localization_manager.h"

using namespace hayride;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  hr::Resources::SetRoot(fuzz::SourceAssets());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto doc = hr::Resources::ParseJson(fuzz::AsText(data, size), "fuzz.json");
  if (!doc) {
    if (doc.error.empty()) fuzz::Broken("a document refused without a reason");
    return 0;
  }
  for (GameLanguages language : kGameLanguages) {
    auto asset = std::make_shared<LocalizationAsset>();
    const std::string error = LocalizationAsset::Read(*doc.value, "fuzz.json", language, *asset);
    if (!error.empty()) {
      if (!error.starts_with("fuzz.json")) fuzz::Broken("a reason that does not name the file: " + error);
      continue;
    }
    for (const LocalizationKeySprite& table : asset->LocalizationKeySprites) {
      if (!table.sprites) continue;
      for (const KeySprite& s : *table.sprites)
        if (!s.sprite) fuzz::Broken("a picture accepted without being made: " + s.source);
    }
    // The texts as the screens ask for them: plain, and with their placeholders filled.
    LocalizationManager texts;
    texts.loadLanguage = [language] { return language; };
    texts.saveLanguage = [](GameLanguages) {};
    texts.SetAsset(asset);
    texts.Language(language);
    for (const LocalizationKeyText& table : asset->LocalizationKeyTexts) {
      if (!table.texts || table.language != language) continue;
      for (const KeyText& t : *table.texts) {
        (void)texts.GetLanguageText(t.key);
        (void)texts.GetLanguageText(t.key, "{1}", 12345, -0.5);
      }
    }
  }
  return 0;
}
