/*
 * Joins the fixed city list with the player's city record and answers the game's questions about
 * cities, levels and stars. Queries take an id from the record and look it up in the settings,
 * falling back to a valid entry when the id is out of range. Changes check the id against the
 * settings where needed and then go to the record. Activating a city also turns gold into diamonds
 * through the root's user data and hands the new city's setup to the farm, which this object
 * creates in its constructor.
 */
#include "economy/game_city.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/debuger.h"
#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/user_city_data.h"
#include "data/user_data.h"
#include "economy/saturate.h"
#include "farm/farm_store.h"
#include "farm/game_farm.h"
#include "services/analytics/game_track.h"

namespace hayride {

namespace {

// Negative grades count as 0, so they cannot lower the sum: grades 3, -1 and 2 give 5.
int Stars(const IntMap<ScoreGrade>& grades) {
  int sum = 0;
  for (const auto& [level, grade] : grades) sum += std::max(static_cast<int>(grade), 0);
  return sum;
}

}  // namespace

// InitFarm reads both the settings and the record, so neither may be null and the list needs at
// least one city.
GameCity::GameCity(std::shared_ptr<const CitySetting> setting, std::shared_ptr<UserCityData> record)
    : userCityData(std::move(record)), setting_(std::move(setting)) {
  InitFarm();
}

// Defined here, where GameFarm is a complete type, as deleting it through a unique_ptr requires.
GameCity::~GameCity() = default;

// --- queries ----------------------------------------------------------------------------------

int GameCity::GetCurCityId() const { return userCityData->CurCityId(); }
int GameCity::GetUnlockCityId() const { return userCityData->UnlockedCity(); }
int GameCity::GetActiveCityId() const { return userCityData->ActiveCityId(); }

// Returns -1 when the record has no entry for the city, which keeps it apart from level 0.
int GameCity::GetCityLevelId(int CityId) const {
  const int32_t* level = userCityData->UnlockedCityLevel().Find(CityId);
  return level ? *level : -1;
}

int GameCity::GetCurCityLevelId() const { return userCityData->GetCurLevelId(); }

// Returns a copy, empty for a city without grades, so callers can change or keep it without
// touching the record.
IntMap<ScoreGrade> GameCity::GetCityLevelData(int cityId) const {
  const IntMap<ScoreGrade>* grades = userCityData->CityLevelData().Find(cityId);
  return grades ? *grades : IntMap<ScoreGrade>{};
}

IntMap<ScoreGrade> GameCity::GetCurCityLevelData() const { return GetCityLevelData(GetCurCityId()); }

// The reference points into the shared settings and stays valid as long as they do.
const CityData& GameCity::GetCityById(int id) const {
  const auto& citys = setting_->citys;
  if (id >= 0 && static_cast<size_t>(id) < citys.size()) return citys[static_cast<size_t>(id)];
  // A stored id from a save of a larger game, or one edited by hand: read it as the first city
  // (the default of a new game) rather than end the game.
  Debuger::LogWarning("city id " + std::to_string(id) + " is out of citySetting`s range (" +
                      std::to_string(citys.size()) + " cities); reading city 0");
  return citys.front();
}

const CityData& GameCity::GetCurCity() const { return GetCityById(GetCurCityId()); }

const SpriteRef& GameCity::GetSprite_UIManin() const { return GetCurCity().Sprite_UIMain; }
const SpriteRef& GameCity::GetSprite_UIHome() const { return GetCurCity().Sprite_UIHome; }
const SpriteRef& GameCity::GetSprite_UIFarm() const { return GetCurCity().Sprite_UIFarm; }
const SpriteRef& GameCity::GetSprite_UIFarm(int cityId) const { return GetCityById(cityId).Sprite_UIFarm; }
const NodeTemplateRef& GameCity::GetGameBGPrefab() const { return GetCurCity().BGPrefab; }

// Needs cities that went through ReadCitySetting; after ReadValue alone levelSetting is null and
// this would dereference it.
const LevelSetting& GameCity::GetLevelSetting() const { return *GetCurCity().levelSetting; }

const LevelData& GameCity::GetCurLevel() const { return GetCurCityLevel(GetCurCityLevelId()); }

// Out-of-range ids go to the nearest end: in a city of 10 levels, -1 gives the first level and 12
// the last.
const LevelData& GameCity::GetCurCityLevel(int levelId) const {
  const auto& levels = GetLevelSetting().levels;
  const int count = static_cast<int>(levels.size());
  if (levelId >= count || levelId < 0) {
    Debuger::LogError("level id is out range of level setting");
    return levelId < 0 ? levels.front() : levels.back();
  }
  return levels[static_cast<size_t>(levelId)];
}

int GameCity::GetCurCityLevelCount() const { return static_cast<int>(GetLevelSetting().levels.size()); }

int GameCity::CalcUserCityGradeAmount(int cityId) const { return Stars(GetCityLevelData(cityId)); }

int GameCity::CalcUserCurCityGradeAmount() const { return CalcUserCityGradeAmount(GetCurCityId()); }

// Walks the record and not the settings, so grades stored for a city the settings no longer list
// still count.
int GameCity::CalcUserAllCityGradeAmount() const {
  int sum = 0;
  for (const auto& [city, grades] : userCityData->CityLevelData()) sum += Stars(grades);
  return sum;
}

// Counts three stars for each level in the settings, unlocked or not: 10 levels give 30.
int GameCity::CalcCurCityGradeAllAmount() const { return 3 * GetCurCityLevelCount(); }

// The pointers refer to objects owned elsewhere; callers must not delete them.
std::vector<const FarmAnimal*> GameCity::GetFarmAnimals(int cityId) const {
  std::vector<const FarmAnimal*> out;
  for (int id : GetCityById(cityId).farm.AnimalIDs) out.push_back(&FarmStore::GetFarmAnimal(id));
  return out;
}

// Measures gold in whole seconds of farm income. With 950 gold, 30 per second, multiplier 0.5 and
// sum 5, the integer division gives 31, the value is 20.5 and the result 20, because nearbyint
// sends halves to the even number in the default rounding mode.
int GameCity::CalcIncomeConvertDiamond() const {
  GameMain* root = GameMain::instance();
  if (!root) return 0;
  const GameSetting& game = root->GetGameSetting();
  const int64_t gold = root->GetUserData()->Gold();
  const int64_t perSecond = farm ? farm->CalcIncomePerSecond() : 0;
  // A farm that earns nothing converts no gold: the activation pays the fixed sum alone.
  const int64_t q = perSecond > 0 ? gold / perSecond : 0;
  const float value = game.CityDiamondConvertMulti * static_cast<float>(q) + static_cast<float>(game.CityDiamondConvertSum);
  return SaturateToInt32(std::nearbyint(value));
}

// --- changes ----------------------------------------------------------------------------------

bool GameCity::SwitchCity(int cityId) { return userCityData->SwitchCity(cityId); }

void GameCity::UnlockCity(int cityId) {
  if (cityId <= static_cast<int>(setting_->citys.size()) - 1) {
    userCityData->UnlockCity(cityId);
  } else {
    Debuger::LogErrorFormat("cityid:{0} is out of citySetting`s range", cityId);
  }
}

// levelId counts within the current city, so the same id can be valid in one city and refused in
// another.
void GameCity::UnlockLevel(int levelId) {
  if (levelId <= GetCurCityLevelCount() - 1) {
    userCityData->UnlockLevel(GetCurCityId(), levelId);
  } else {
    Debuger::LogErrorFormat("levelid:{0} is out of levelSetting`s range", levelId);
  }
}

// Reports the change in stars, not the grade: going from a stored 1 to 3 sends 2, while a first
// grade is sent whole. The stored grade must be read before SetLevelSorceGrade replaces it, or the
// difference would be lost.
void GameCity::SetLevelGrade(int levelId, ScoreGrade grade) {
  const int cityId = GetCurCityId();
  int value = static_cast<int>(grade);
  if (const IntMap<ScoreGrade>* grades = userCityData->CityLevelData().Find(cityId))
    if (const ScoreGrade* stored = grades->Find(levelId)) value -= static_cast<int>(*stored);
  MyGameTrack::instance().NormalEvent(TrackEventName::StarCount, value);
  userCityData->SetLevelSorceGrade(cityId, levelId, grade);
  // Invoked after the record is written, so listeners that count stars see the new grade.
  onLevelGrade_.Invoke();
}

void GameCity::ActiveCity(int cityId) {
  if (cityId < 0 || cityId >= static_cast<int>(setting_->citys.size())) {
    Debuger::LogErrorFormat("cityid:{0} is out of citySetting`s range", cityId);
    return;
  }
  // A refusal by the record ends the call here, so no diamonds are paid and the gold and farm stay
  // as they are.
  if (!userCityData->ActiveCity(cityId)) return;
  GameMain* root = GameMain::instance();
  if (!root) return;
  // Must come before SetGold and ResetFarmSetting, since the sum depends on the gold held and the
  // income of the farm as it was.
  const int diamonds = CalcIncomeConvertDiamond();
  const std::shared_ptr<UserData> user = root->GetUserData();
  user->AddDiamond(diamonds);
  // Replaces the balance instead of adding to it: the old gold has just been converted.
  user->SetGold(root->GetGameSetting().userDefault.NewCityGold);
  if (farm) farm->ResetFarmSetting(GetCityById(cityId).farm);
}

// Works without a root as well; the farm then gets null data.
void GameCity::InitFarm() {
  GameMain* root = GameMain::instance();
  std::shared_ptr<FarmData> farmData = root ? root->GetDataMgr().GetFarmData(false) : nullptr;
  int active = GetActiveCityId();
  const int last = static_cast<int>(setting_->citys.size()) - 1;
  if (active < 0 || active > last) {
    Debuger::LogErrorFormat("cityid:{0} is out of citySetting`s range", active);
    // Corrects only the local copy, so the record keeps the id it had. With three cities, a stored
    // 7 opens the farm of city 2.
    active = std::clamp(active, 0, last);
  }
  farm = std::make_unique<GameFarm>(std::move(farmData), GetCityById(active).farm, this);
  // Runs once the farm member is set, so code that StartUp reaches through this city can already
  // find it.
  farm->StartUp();
}

}  // namespace hayride
