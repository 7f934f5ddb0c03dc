// LocalizationManager: the current language's texts, pictures and font, looked up by key, and
// the listeners told when the language changes.
//
// The root component calls Init() once when it is created, before any screen exists; it sets
// the language stored in the player's settings record (a stored value that is no language of
// the game falls back to the default user's language, with a warning). Setting Language stores
// the choice, reloads the tables from the localization asset and then runs every registered
// refresh in the order they were added (also when the language did not change).
//
// Keys used in code are string literals, passed straight to GetLanguageText or wrapped in
// LocKey where a key is kept for later; the tables' coverage test reads them from the sources.
//
//   text->SetText(LocalizationManager::instance().GetLanguageText("UnlockLevel_1", level + 1));
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/settings/setting_types.h"
#include "core/singleton.h"
#include "engine/callback.h"
#include "engine/render/sprite.h"
#include "services/localization_asset.h"

namespace hayride {

// Marks a string literal as a localization key kept for a later look-up.
constexpr std::string_view LocKey(std::string_view key) { return key; }

// Something that redraws its localized content; every panel is one.
class ILocalization {
 public:
  virtual ~ILocalization() = default;
  virtual void LocalizationRefresh() = 0;
};

class LocalizationManager : public SingletonClass<LocalizationManager> {
 public:
  LocalizationManager() = default;

  // Sets Language to the stored choice.
  void Init();

  GameLanguages Language() const { return _language; }
  // Stores the choice, reloads the tables and runs every refresh.
  void Language(GameLanguages value);

  // Builds the tables of the current language from `asset`. A list missing for the language is
  // reported and the previous table stays; a repeated text key is reported as "save key:" and
  // the key, and its first text is kept.
  void LoadLanguageData(const LocalizationAsset& asset);

  // The text for `key`, or "" when the key is not in the table.
  std::string GetLanguageText(std::string_view key) const;
  // The text with {0}, {1}… replaced by the arguments in order; "" when the key is missing.
  template <class... A>
    requires(sizeof...(A) > 0)
  std::string GetLanguageText(std::string_view key, const A&... parms) const {
    if (!FindText(key)) return {};
    return GetLanguageText(key, std::vector<std::string>{ToText(parms)...});
  }
  // The same with the arguments in a list; formatting only when the list is not empty.
  std::string GetLanguageText(std::string_view key, const std::vector<std::string>& parms) const;
  // The picture for `key`, or null.
  hr::SpritePtr GetLanguageImage(std::string_view key) const;
  // The current font face file ("" before any language was loaded).
  const std::string& GetLanguageFont() const { return font; }

  void AddLocalizationEvent(hr::Delegate<> callback) { LocalizationEvent.Add(std::move(callback)); }
  // Removes the last equal entry; a callback that was never added changes nothing.
  void RemoveLocalizationEvent(const hr::Delegate<>& callback) { LocalizationEvent.Remove(callback); }
  size_t LocalizationEventCount() const { return LocalizationEvent.Count(); }

  // --- where the tables and the choice come from ------------------------------------------
  // The asset the tables are loaded from: the one set here, else the settings manager's, else
  // the files under assets/localization/ (read once; a problem is logged).
  void SetAsset(std::shared_ptr<const LocalizationAsset> asset) { asset_ = std::move(asset); }
  const LocalizationAsset* Asset();

  // The stored choice: the Language of the player's settings record (SystemData), whose first
  // value is the default user's language. Tests (or a cached record) may replace both ends.
  std::function<GameLanguages()> loadLanguage;
  std::function<void(GameLanguages)> saveLanguage;
  GameLanguages StoredLanguage() const;

 private:
  const std::string* FindText(std::string_view key) const;
  template <class T>
  static std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else {
      std::ostringstream s;
      s << value;
      return s.str();
    }
  }

  GameLanguages _language = GameLanguages::zh_cn;
  std::map<std::string, std::string, std::less<>> textData;
  std::map<std::string, hr::SpritePtr, std::less<>> spriteData;
  std::string font;
  hr::CallbackList<> LocalizationEvent;

  std::shared_ptr<const LocalizationAsset> asset_;
  bool loadFailed_ = false;
};

}  // namespace hayride
