// GameMain's accessors of the city manager and its farm.
#include "core/debuger.h"
#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "data/persistent_data_mgr.h"
#include "economy/game_city.h"
#include "farm/game_farm.h"
#include "meta/game_achievement.h"
#include "meta/game_illustration.h"

namespace hayride {

namespace {

// The events the city manager and its farm raise, connected once when they are created: each
// stored grade checks the star achievements, each animal stage reached goes into the collection.
void ConnectCity(GameMain& root, GameCity& city) {
  city.AddOnLevelGrade([&root] {
    if (GameAchievement* achievements = root.GetGameAchievementMgr()) achievements->CheckCurStarAchievement();
  });
  if (GameFarm* farm = city.GetFarm()) {
    farm->AddOnAnimalStage([&root](int animalId, AnimalStage stage) {
      if (GameIllustration* book = root.GetGameIllustrationMgr()) book->UnlockChicken(animalId, stage);
    });
  }
}

}  // namespace

GameCity* GameMain::GetGameCityMgr() {
  if (GameCityMgr) return GameCityMgr.get();
  SettingMananger* settings = GetSettingMgr();
  std::shared_ptr<const CitySetting> cities;
  if (settings) cities = isTest ? settings->citySetting_test : settings->citySetting;
  if (!cities || cities->citys.empty()) {
    Debuger::LogError(isTest ? "test city settings are not loaded" : "city settings are not loaded");
    return nullptr;
  }
  GameCityMgr = std::make_shared<GameCity>(std::move(cities), GetDataMgr().GetUserCityData(false));
  ConnectCity(*this, *GameCityMgr);
  return GameCityMgr.get();
}

GameFarm* GameMain::GetGameFarm() {
  GameCity* city = GetGameCityMgr();
  return city ? city->GetFarm() : nullptr;
}

}  // namespace hayride
