/*
 * Picks the first-run values from the first source available: an installed provider, then the
 * current gameplay settings, then the member defaults of UserDefaultSetting with an error logged.
 */
#include "data/user_defaults.h"

#include <utility>

#include "core/debuger.h"
#include "core/setting_mananger.h"

namespace hayride {

namespace {
// Built on first use, so a provider can be installed even during static initialisation.
DefaultsProvider& Provider() {
  static DefaultsProvider provider;
  return provider;
}
}  // namespace

UserDefaultSetting CurrentUserDefaults() {
  if (Provider()) return Provider()();
  if (SettingMananger* settings = SettingMananger::instance()) return settings->GetGameSetting().userDefault;
  Debuger::LogError("no settings to take the first-run player values from; using built-in ones");
  return UserDefaultSetting{};
}

void SetDefaultsProvider(DefaultsProvider provider) { Provider() = std::move(provider); }

}  // namespace hayride
