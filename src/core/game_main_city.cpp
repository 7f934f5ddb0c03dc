// GameMain's accessors of the city manager and its farm.
#include "core/debuger.h"
#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "data/persistent_data_mgr.h"
#include "economy/game_city.h"
#include "economy/store_services.h"
#include "farm/game_farm.h"

namespace hayride {

namespace {

// The store pays income packs and starts the boosts of rewards through these.
void LinkFarmToStore() {
  StoreServices& links = StoreServices::instance();
  links.farmIncomePerSecond = [] {
    GameFarm* farm = GameMain::instance() ? GameMain::instance()->GetGameFarm() : nullptr;
    return farm ? farm->CalcIncomePerSecond() : int64_t{0};
  };
  links.farmIncomeBoost = [](float muli, float duration) {
    if (GameFarm* farm = GameMain::instance() ? GameMain::instance()->GetGameFarm() : nullptr)
      farm->SetIncomeMuli(muli, duration);
  };
  links.farmCycleBoost = [](float muli, float duration) {
    if (GameFarm* farm = GameMain::instance() ? GameMain::instance()->GetGameFarm() : nullptr)
      farm->SetCycleMuli(muli, duration);
  };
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
  LinkFarmToStore();
  return GameCityMgr.get();
}

GameFarm* GameMain::GetGameFarm() {
  GameCity* city = GetGameCityMgr();
  return city ? city->GetFarm() : nullptr;
}

}  // namespace hayride
