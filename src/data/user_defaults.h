// Where the records take their first-run values from: the `userDefault` member of the current
// gameplay settings. Tests install a provider of their own so they do not depend on the authored
// values.
#pragma once

#include <functional>

#include "core/settings/game_setting.h"

namespace hayride {

using DefaultsProvider = std::function<UserDefaultSetting()>;

// The values a new user and system record start from.
UserDefaultSetting CurrentUserDefaults();
// Replaces the source of CurrentUserDefaults; an empty function goes back to the settings.
void SetDefaultsProvider(DefaultsProvider provider);

}  // namespace hayride
