/*
 * Loads the achievement and collection settings and hands them to the settings manager together.
 */
#include "meta/meta_setup.h"

#include <utility>

#include "core/setting_mananger.h"
#include "meta/game_achievement.h"
#include "meta/game_illustration.h"

namespace hayride {

std::string LoadMetaSettings(SettingMananger& mgr) {
  auto achievements = LoadAchievementSetting(kAchievementSettingFile, mgr.citySetting.get());
  if (!achievements) return achievements.error;
  auto illustrations = LoadIllustrationSetting(kIllustrationSettingFile, mgr);
  if (!illustrations) return illustrations.error;
  // Assigned only after both loads succeeded, so a bad illustration file does not leave new
  // achievements behind.
  mgr.achievementSetting = std::move(achievements.value);
  mgr.illusSetting = std::move(illustrations.value);
  return {};
}

}  // namespace hayride
