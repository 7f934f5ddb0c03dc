/*
 * Keeps the current language's tables and serves look-ups from them. A language change runs in a
 * fixed order: remember the language, store it, rebuild the tables from the asset, then call the
 * listeners, which read the new tables. If no asset can be had, the old tables stay and the
 * listeners still run.
 */
#include "services/localization_manager.h"

#include <utility>

#include "core/debuger.h"
#include "core/setting_mananger.h"
#include "data/system_data.h"
#include "data/user_defaults.h"

namespace hayride {

// Goes through the Language setter even for an unchanged value, so the tables get loaded and a
// replaced unknown value is written back to the store.
void LocalizationManager::Init() {
  GameLanguages stored = StoredLanguage();
  bool known = false;
  for (GameLanguages l : kGameLanguages) known = known || l == stored;
  if (!known) {
    // A damaged store: start in the default user's language rather than with no texts at all.
    Debuger::LogWarning("stored language " + LanguageName(stored) + " is not one of the game's; using the default");
    stored = CurrentUserDefaults().language;
  }
  Language(stored);
}

GameLanguages LocalizationManager::StoredLanguage() const {
  if (loadLanguage) return loadLanguage();
  return SystemData::GetLocalData().Language();
}

void LocalizationManager::Language(GameLanguages value) {
  // Must come before LoadLanguageData, which picks its entries by _language.
  _language = value;
  if (saveLanguage)
    saveLanguage(value);
  else
    SystemData::GetLocalData().SetLanguage(value);
  if (const LocalizationAsset* asset = Asset()) LoadLanguageData(*asset);
  LocalizationEvent.Invoke();
}

// The settings manager's asset is not cached in asset_, so it is asked for again on each call
// until asset_ is set. The pointer returned is owned by asset_ or by the settings side, not by the
// caller.
const LocalizationAsset* LocalizationManager::Asset() {
  if (asset_) return asset_.get();
  if (const SettingMananger* settings = SettingMananger::instance())
    if (const LocalizationAsset* authored = settings->GetLocalizationAsset()) return authored;
  // After one failed read the files are not tried again, so the error is logged once. SetAsset
  // still works afterwards, because asset_ is checked first.
  if (loadFailed_) return nullptr;
  auto loaded = LocalizationAsset::Load();
  if (!loaded) {
    loadFailed_ = true;
    Debuger::LogError(loaded.error);
    return nullptr;
  }
  asset_ = std::move(loaded.value);
  return asset_.get();
}

// Each table is built in a local map and then moved over the old one. Of several entries for the
// same language, the first is used.
void LocalizationManager::LoadLanguageData(const LocalizationAsset& asset) {
  const std::string name = LanguageName(_language);

  const LocalizationKeyText* texts = nullptr;
  for (const auto& entry : asset.LocalizationKeyTexts)
    if (entry.language == _language) {
      texts = &entry;
      break;
    }
  if (texts && texts->texts) {
    std::map<std::string, std::string, std::less<>> table;
    for (const KeyText& kt : *texts->texts)
      if (!table.emplace(kt.key, kt.text).second) Debuger::LogError("save key:" + kt.key);
    textData = std::move(table);
  } else {
    Debuger::LogError(name + " localization text is null");
  }

  const LocalizationKeySprite* sprites = nullptr;
  for (const auto& entry : asset.LocalizationKeySprites)
    if (entry.language == _language) {
      sprites = &entry;
      break;
    }
  if (sprites && sprites->sprites) {
    std::map<std::string, hr::SpritePtr, std::less<>> table;
    // emplace keeps the first picture of a repeated key, here without a log line.
    for (const KeySprite& ks : *sprites->sprites) table.emplace(ks.key, ks.sprite);
    spriteData = std::move(table);
  } else {
    Debuger::LogError(name + " localization sprite is null");
  }

  for (const auto& entry : asset.LocalizationFonts)
    if (entry.language == _language) {
      // An empty name means the face was not found when the file was read; the font of the
      // previously loaded language then stays.
      if (!entry.font.empty()) font = entry.font;
      break;
    }
}

const std::string* LocalizationManager::FindText(std::string_view key) const {
  // The maps compare with std::less<>, so a string_view is looked up without building a
  // std::string.
  auto it = textData.find(key);
  return it == textData.end() ? nullptr : &it->second;
}

std::string LocalizationManager::GetLanguageText(std::string_view key) const {
  const std::string* text = FindText(key);
  return text ? *text : std::string();
}

// Scans once from left to right. With "Unlocks at level {0}" and the list {"5"}, the brace at 17
// closes at 19, index 0 is inside the list, and the result is "Unlocks at level 5". Inserted
// arguments are not scanned again, so braces in them stay as text.
std::string LocalizationManager::GetLanguageText(std::string_view key, const std::vector<std::string>& parms) const {
  const std::string* text = FindText(key);
  if (!text) return {};
  if (parms.empty()) return *text;
  // Each {N} takes the N-th argument; a placeholder past the list stays as written.
  std::string out;
  out.reserve(text->size() + 16);
  for (size_t i = 0; i < text->size(); ++i) {
    char c = (*text)[i];
    if (c == '{') {
      size_t close = text->find('}', i);
      // Requires one to four characters between the braces, so "{}" is plain text and the index
      // cannot exceed 9999.
      if (close != std::string::npos && close > i + 1 && close - i - 1 <= 4) {
        std::string_view digits(text->data() + i + 1, close - i - 1);
        if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
          size_t index = 0;
          for (char d : digits) index = index * 10 + static_cast<size_t>(d - '0');
          if (index < parms.size()) {
            out += parms[index];
            // The loop's ++i then steps past the closing brace.
            i = close;
            continue;
          }
        }
      }
    }
    // Also reached by a '{' that starts no usable placeholder; its remaining characters follow one
    // by one.
    out += c;
  }
  return out;
}

hr::SpritePtr LocalizationManager::GetLanguageImage(std::string_view key) const {
  auto it = spriteData.find(key);
  return it == spriteData.end() ? nullptr : it->second;
}

}  // namespace hayride
