/*
 * Derives the limits for saved records from the loaded settings, mostly by counting list entries,
 * and applies them. ClampStoredRecords(GameMain&) asks StoredLimitsFromSettings for the limits and
 * hands them, with the root's data manager, to the overload that takes limits. The limits are
 * gathered in a local value and moved to the caller at the end, so an early return leaves the
 * caller's value alone.
 */
#include "core/stored_limits_setup.h"

#include <algorithm>
#include <limits>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "data/persistent_data_mgr.h"
#include "economy/city_setting.h"
#include "economy/store_setting.h"
#include "meta/game_achievement.h"
#include "meta/game_illustration.h"

namespace hayride {

namespace {
// A size above the int32_t maximum is capped; a plain cast could turn it into a negative limit.
int32_t Count(size_t n) { return static_cast<int32_t>(std::min<size_t>(n, std::numeric_limits<int32_t>::max())); }
}  // namespace

bool StoredLimitsFromSettings(const SettingMananger& settings, StoredLimits& out) {
  const GoldStoreSetting* store = settings.GetGoldStoreSetting();
  const CitySetting* cities = settings.GetCitySetting();
  // An empty city list counts as settings that are not loaded. The achievement and illustration
  // settings are optional: without them their limits keep their defaults and the result is still
  // true.
  if (!store || !cities || cities->citys.empty()) return false;

  StoredLimits limits;
  limits.cities = Count(cities->citys.size());
  // A city without level settings still adds a 0, so position i here stays the position of city i
  // in the list.
  for (const CityData& city : cities->citys)
    limits.levelsPerCity.push_back(city.levelSetting ? Count(city.levelSetting->levels.size()) : 0);
  limits.truckLevels = Count(store->carLevel.size());
  limits.truckSkins = Count(store->carSkins.size());
  limits.characterSkins = Count(store->CharacterSkins.size());
  for (const SkillProduct& skill : store->skills)
    limits.weapons.push_back({skill.sizeProduct.countMax, skill.durationProduct.countMax});
  for (const FarmAnimal& animal : store->farmAnimal) limits.animalCountMax.push_back(animal.countMax);
  limits.checkIns = settings.GetGameSetting().checkInSetting.Times;
  if (const AchievementSetting* achievements = settings.GetAchievementSetting())
    limits.starAchievements = Count(achievements->starAchievements.size());
  // The groups are added up into one total: groups of 10 and 5 entries contribute 15.
  if (const IllustrationSetting* collection = settings.GetIllusSetting())
    for (const ChickenIllusGroup& group : collection->cityChickens)
      limits.collectionEntries = Count(static_cast<size_t>(limits.collectionEntries) + group.list.size());
  out = std::move(limits);
  return true;
}

void ClampStoredRecords(GameMain& root) {
  SettingMananger* settings = root.GetSettingMgr();
  StoredLimits limits;
  // Limits that were never filled in could drop valid records, so the records then stay as loaded.
  if (!settings || !StoredLimitsFromSettings(*settings, limits)) {
    Debuger::LogError("the store and city settings are not loaded; saved values are not checked against them");
    return;
  }
  ClampStoredRecords(root.GetDataMgr(), limits);
}

}  // namespace hayride
