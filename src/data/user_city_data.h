// UserCityData: unlocked cities and levels, the selected city, best grades and the highest city
// whose activation bonus was paid. Stored under UnlockedCityData, CurCityIdData,
// UnlockedCityLevelData (JSON), CityLevelData (JSON) and ActiveCityId; first-run flag
// isNewCityData, one-time migration flag UpgradeCityData. Written through.
#pragma once

#include <cstdint>

#include "data/int_map.h"
#include "data/stored_limits.h"
#include "data/score_grade.h"

namespace hayride {

class UserCityData {
 public:
  // Loads the record of the current data set: created on the first run, migrated once from the
  // legacy city keys of older stores.
  static UserCityData GetLocalData();
  // The one-time copy of the legacy city keys into the city block.
  static void UpgradeCityData();

  int32_t UnlockedCity() const { return unlockedCity_; }
  int32_t CurCityId() const { return curCityId_; }
  // City id → highest unlocked level index.
  const IntMap<int32_t>& UnlockedCityLevel() const { return unlockedCityLevel_; }
  // City id → (level index → best grade).
  const IntMap<IntMap<ScoreGrade>>& CityLevelData() const { return cityLevelData_; }
  int32_t ActiveCityId() const { return activeCityId_; }

  // Stores `grade` only when it beats the level's stored grade.
  void SetLevelSorceGrade(int32_t cityId, int32_t levelId, ScoreGrade grade);
  // Raises the city's highest unlocked level to `levelId` (never lowers it) and gives the level
  // the grade `none` if it has none.
  void UnlockLevel(int32_t cityId, int32_t levelId);
  void UnlockLevel(int32_t level) { UnlockLevel(curCityId_, level); }
  // Highest unlocked level of the selected city; a city without an entry gets one of 0 in memory.
  int32_t GetCurLevelId();
  void UnlockCity(int32_t city);
  // False (and the error "未解锁城市") for a city beyond UnlockedCity.
  bool SwitchCity(int32_t city);
  // False for a city at or below ActiveCityId.
  bool ActiveCity(int32_t cityId);

  // Brings loaded values into what the settings allow, with a warning per value changed; only
  // memory changes (see data/stored_limits.h).
  void ClampTo(const StoredLimits& limits);

 private:
  void SaveUnlockedLevels() const;
  void SaveGrades() const;

  int32_t unlockedCity_ = -1;
  int32_t curCityId_ = -1;
  IntMap<int32_t> unlockedCityLevel_;
  IntMap<IntMap<ScoreGrade>> cityLevelData_;
  int32_t activeCityId_ = -1;
};

}  // namespace hayride
