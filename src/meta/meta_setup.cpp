#include "meta/meta_setup.h"

#include <utility>

#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "economy/city_links.h"
#include "economy/game_city.h"
#include "meta/game_achievement.h"
#include "meta/game_illustration.h"

namespace hayride {

std::string LoadMetaSettings(SettingMananger& mgr) {
  auto achievements = LoadAchievementSetting(kAchievementSettingFile, mgr.citySetting.get());
  if (!achievements) return achievements.error;
  auto illustrations = LoadIllustrationSetting(kIllustrationSettingFile, mgr);
  if (!illustrations) return illustrations.error;
  mgr.achievementSetting = std::move(achievements.value);
  mgr.illusSetting = std::move(illustrations.value);
  return {};
}

void InstallMetaLinks() {
  CityLinks::CheckCurStarAchievement = [] {
    GameMain* root = GameMain::instance();
    if (GameAchievement* a = root ? root->GetGameAchievementMgr() : nullptr) a->CheckCurStarAchievement();
  };
  CityLinks::UnlockChicken = [](int animalId, AnimalStage stage) {
    GameMain* root = GameMain::instance();
    if (GameIllustration* book = root ? root->GetGameIllustrationMgr() : nullptr) book->UnlockChicken(animalId, stage);
  };
  CityLinks::IsComplete_ChickenIllus = [] {
    GameMain* root = GameMain::instance();
    GameIllustration* book = root ? root->GetGameIllustrationMgr() : nullptr;
    GameCity* city = root ? root->GetGameCityMgr() : nullptr;
    // Without a book there is nothing to complete.
    return !book || !city || book->IsComplete_ChickenIllus(city->GetCurCityId());
  };
}

}  // namespace hayride
