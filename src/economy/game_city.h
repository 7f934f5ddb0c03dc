// GameCity: the cities of the game world, which of them are unlocked, selected and activated,
// the levels unlocked and the grades earned in each, the stars collected, and activating a new
// city (its gold turns into diamonds and the farm moves to the new city's animals).
//
// The city record (UserCityData) holds the state; this manager adds the range checks, the star
// sums and the hand-over to the achievements, the farm and the user record. It is created once
// (GameMain::GetGameCityMgr) and creates the farm of the highest activated city.
//
//   GameCity* cities = GameMain::instance()->GetGameCityMgr();
//   cities->UnlockLevel(levelId + 1);            // after a passed level
//   cities->SetLevelGrade(levelId, grade);
//   int diamonds = cities->CalcIncomeConvertDiamond();   // what activating the next city pays
#pragma once

#include <memory>
#include <vector>

#include "core/settings/asset_refs.h"
#include "core/settings/level_setting.h"
#include "data/int_map.h"
#include "data/score_grade.h"
#include "economy/city_setting.h"
#include "economy/product.h"
#include "engine/callback.h"

namespace hayride {

class GameFarm;
class UserCityData;

class GameCity {
 public:
  GameCity(std::shared_ptr<const CitySetting> setting, std::shared_ptr<UserCityData> userCityData);
  ~GameCity();
  GameCity(const GameCity&) = delete;
  GameCity& operator=(const GameCity&) = delete;

  std::shared_ptr<UserCityData> userCityData;
  const CitySetting& setting() const { return *setting_; }
  std::unique_ptr<GameFarm> farm;

  // --- queries ---------------------------------------------------------------------------------
  int GetCurCityId() const;
  int GetUnlockCityId() const;
  int GetActiveCityId() const;
  // Highest unlocked level of a city; -1 when the record has no entry for it.
  int GetCityLevelId(int CityId) const;
  int GetCurCityLevelId() const;
  // Level index → grade of a city; an empty map (not stored) when it has none.
  IntMap<ScoreGrade> GetCityLevelData(int cityId) const;
  IntMap<ScoreGrade> GetCurCityLevelData() const;
  // citys[id]; an id outside the list (a stored id the settings no longer have) logs a warning
  // and reads as city 0, the default.
  const CityData& GetCityById(int id) const;
  const CityData& GetCurCity() const;
  const SpriteRef& GetSprite_UIManin() const;
  const SpriteRef& GetSprite_UIHome() const;
  const SpriteRef& GetSprite_UIFarm() const;
  const SpriteRef& GetSprite_UIFarm(int cityId) const;
  const NodeTemplateRef& GetGameBGPrefab() const;
  GameFarm* GetFarm() const { return farm.get(); }
  const LevelSetting& GetLevelSetting() const;
  const LevelData& GetCurLevel() const;
  // An id at or beyond the level count logs "level id is out range of level setting" and gives
  // the last level.
  const LevelData& GetCurCityLevel(int levelId) const;
  int GetCurCityLevelCount() const;
  // Stars: a level adds max(grade, 0).
  int CalcUserCityGradeAmount(int cityId) const;
  int CalcUserCurCityGradeAmount() const;
  int CalcUserAllCityGradeAmount() const;
  // 3 × the selected city's level count.
  int CalcCurCityGradeAllAmount() const;
  // The store's animals listed in that city's farm, in list order.
  std::vector<const FarmAnimal*> GetFarmAnimals(int cityId) const;
  // Diamonds activating the next city pays: CityDiamondConvertMulti × (gold ÷ income per second,
  // truncated) + CityDiamondConvertSum, rounded half to even. A farm earning nothing makes the
  // quotient 0, so it pays CityDiamondConvertSum alone.
  int CalcIncomeConvertDiamond() const;

  // --- changes ---------------------------------------------------------------------------------
  // False (and "未解锁城市") for a city beyond the highest unlocked one.
  bool SwitchCity(int cityId);
  // Logs "cityid:{0} is out of citySetting`s range" for an id past the last city.
  void UnlockCity(int cityId);
  // In the selected city; logs "levelid:{0} is out of levelSetting`s range" past its last level.
  void UnlockLevel(int levelId);
  // Sends StarCount (grade − stored grade, or grade), keeps the better grade, then raises the
  // level-grade event (the star achievements check themselves on it).
  void SetLevelGrade(int levelId, ScoreGrade grade);
  // Raised after every stored grade. The root connects the star achievements when it creates
  // this manager (GameMain::GetGameCityMgr).
  void AddOnLevelGrade(hr::Delegate<> handler) { onLevelGrade_.Add(std::move(handler)); }
  bool RemoveOnLevelGrade(const hr::Delegate<>& handler) { return onLevelGrade_.Remove(handler); }
  // Refused (nothing happens) unless cityId is above the highest activated city. Otherwise the
  // player gains CalcIncomeConvertDiamond() diamonds, the gold becomes NewCityGold and the farm
  // moves to the new city.
  void ActiveCity(int cityId);
  // Creates the farm of the highest activated city and starts its income timers.
  void InitFarm();

 private:
  std::shared_ptr<const CitySetting> setting_;
  hr::CallbackList<> onLevelGrade_;
};

}  // namespace hayride
