// The limits the saved records are held to, taken from the loaded settings of the data set in use
// (production or test).
#pragma once

#include "data/stored_limits.h"

namespace hayride {

class GameMain;
class PersistentDataMgr;
class SettingMananger;

// False, with `out` untouched, while the store or city settings are not loaded.
bool StoredLimitsFromSettings(const SettingMananger& settings, StoredLimits& out);

// Holds the records `root` has loaded to those limits; logs an error when there are no settings
// to take them from.
void ClampStoredRecords(GameMain& root);

}  // namespace hayride
