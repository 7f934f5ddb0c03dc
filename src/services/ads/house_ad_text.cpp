/*
 * Looks a key up in the localization manager and falls back to the key itself when the lookup
 * returns an empty string.
 */
#include "services/ads/house_ad_text.h"

namespace hayride {

std::string HouseAdText::Get(std::string_view key) {
  std::string text = LocalizationManager::instance().GetLanguageText(key);
  return text.empty() ? std::string(key) : text;
}

std::string HouseAdText::Get(std::string_view key, int number) {
  std::string text = LocalizationManager::instance().GetLanguageText(key, number);
  return text.empty() ? std::string(key) : text;
}

}  // namespace hayride
