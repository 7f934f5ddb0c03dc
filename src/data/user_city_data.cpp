/*
 * Keeps the player's city progress in memory and saves a changed part under its own key.
 * GetLocalData builds a first record, or runs the one-time copy from the legacy keys where needed
 * and then reads the city keys. The unlocking, activation and grading methods only climb: a value
 * not above the stored one changes nothing. Unlocking a city opens its level 0, and opening a
 * level records the grade none, so one call can write several keys. GetCurLevelId and ClampTo
 * change memory only.
 */
#include "data/user_city_data.h"

#include <limits>

#include "data/record_io.h"

namespace hayride {

using namespace record_io;
using json_text::Json;
using K = PersistenceKey;

namespace {

// The range is checked before the cast, so a stored 7 is refused with a reason and never becomes a
// ScoreGrade without a name; `out` is written only on success.
bool ReadGrade(const Json& j, ScoreGrade& out, std::string& why) {
  int32_t v = 0;
  if (!json_text::ReadInt(j, v, why)) return false;
  if (v < static_cast<int32_t>(ScoreGrade::none) || v > static_cast<int32_t>(ScoreGrade::S)) {
    why = "grade " + std::to_string(v) + " is not between -1 and 3";
    return false;
  }
  out = static_cast<ScoreGrade>(v);
  return true;
}

// Grades are read level by level: a bad grade loses that level's grade, not the city's.
bool ReadCityGrades(const Json& j, IntMap<IntMap<ScoreGrade>>& out, std::string& why,
                    json_text::Skipped* skipped) {
  return json_text::ReadMap(
      j, out,
      [](const Json& city, IntMap<ScoreGrade>& grades, std::string& problem, json_text::Skipped* levels) {
        return json_text::ReadMap(city, grades, ReadGrade, problem, levels);
      },
      why, skipped);
}

bool ReadLevels(const Json& j, IntMap<int32_t>& out, std::string& why, json_text::Skipped* skipped) {
  return json_text::ReadMap(j, out, json_text::ReadInt, why, skipped);
}

}  // namespace

UserCityData UserCityData::GetLocalData() {
  UserCityData data;
  if (IsFirstRun(K::isNewCityData)) {
    hr::PlayerPrefs::Batch batch;  // the new record is stored whole or not at all
    // UnlockCity has to come first: unlockedCity_ starts at -1, and SwitchCity refuses a city
    // above it. UnlockCity(0) also stores level 0 and its none grade.
    data.UnlockCity(0);
    data.SwitchCity(0);
    data.ActiveCity(0);
    // A new record needs no copy from the legacy keys, so the migration flag is cleared too;
    // otherwise the next load would enter the branch below.
    Prefs().SaveData(K::UpgradeCityData, false);
    Prefs().SaveData(K::isNewCityData, false);
    return data;
  }
  if (IsFirstRun(K::UpgradeCityData)) {
    if (PlayerPrefsGame::HasData(K::ActiveCityId)) {
      // The copy writes ActiveCityId last, just before its flag: with it stored, the copy is done
      // and only the flag was lost. Copying again would put the legacy values over the player's.
      hr::Log::Warning(Format(
          "flag \"{0}\" is missing but \"{1}\" is stored; the city keys are loaded and the flag is written back",
          PlayerPrefsGame::KeyText(K::UpgradeCityData), PlayerPrefsGame::KeyText(K::ActiveCityId)));
      Prefs().SaveData(K::UpgradeCityData, false);
    } else {
      // This writes to the store and not to `data`, so it must run before the reads that follow.
      UpgradeCityData();
    }
  }

  data.unlockedCity_ = LoadInt(K::UnlockedCityData, PlayerPrefsGame::DefaultInt);
  data.curCityId_ = LoadInt(K::CurCityIdData, PlayerPrefsGame::DefaultInt);
  data.activeCityId_ = LoadInt(K::ActiveCityId, PlayerPrefsGame::DefaultInt);
  data.unlockedCityLevel_ =
      LoadJson<IntMap<int32_t>>(K::UnlockedCityLevelData, IfAbsent::Warn, IfAbsent::Warn, ReadLevels);
  // Stores migrated from the legacy keys hold no grades yet.
  data.cityLevelData_ =
      LoadJson<IntMap<IntMap<ScoreGrade>>>(K::CityLevelData, IfAbsent::Quiet, IfAbsent::Warn, ReadCityGrades);
  return data;
}

void UserCityData::UpgradeCityData() {
  PlayerPrefsGame& prefs = Prefs();
  const int32_t legacyCity = prefs.GetDataInt(K::UnlockedCity, PlayerPrefsGame::DefaultInt);
  // Without a legacy city the selection and levels are not copied either; just ActiveCityId and
  // the flag are written.
  if (!PlayerPrefsGame::IsEmpty(legacyCity)) {
    prefs.SaveData(K::UnlockedCityData, legacyCity);

    const int32_t legacyCur = prefs.GetDataInt(K::CurCityId, PlayerPrefsGame::DefaultInt);
    if (PlayerPrefsGame::IsEmpty(legacyCur)) {
      // Without a stored selection the first city, always unlocked, is selected.
      WarnMissing(K::CurCityId);
      prefs.SaveData(K::CurCityIdData, 0);
    } else {
      prefs.SaveData(K::CurCityIdData, legacyCur);
    }

    const std::string legacyLevels = prefs.GetDataStr(K::UnlockedCityLevel, PlayerPrefsGame::DefaultStr);
    if (PlayerPrefsGame::IsEmpty(legacyLevels))
      WarnMissing(K::UnlockedCityLevel);
    else
      prefs.SaveData(K::UnlockedCityLevelData, legacyLevels);
  }
  prefs.SaveData(K::ActiveCityId, 0);
  // Written last: a stop part-way runs the copy again on the next load.
  prefs.SaveData(K::UpgradeCityData, false);
}

void UserCityData::SetLevelSorceGrade(int32_t cityId, int32_t levelId, ScoreGrade grade) {
  IntMap<ScoreGrade>& grades = cityLevelData_[cityId];
  // The enum numbers rank the grades: over a stored A (2), B (1) and A are ignored and S (3) is
  // saved. A level without an entry takes whatever grade arrives, none included.
  if (const ScoreGrade* stored = grades.Find(levelId);
      stored && static_cast<int>(*stored) >= static_cast<int>(grade)) {
    return;
  }
  grades.Set(levelId, grade);
  SaveGrades();
}

void UserCityData::UnlockLevel(int32_t cityId, int32_t levelId) {
  // With 3 as the highest level, unlocking 2 or 3 stops here and saves nothing, while 4 raises the
  // mark to 4.
  if (const int32_t* highest = unlockedCityLevel_.Find(cityId); highest && *highest >= levelId) return;
  unlockedCityLevel_.Set(cityId, levelId);
  SaveUnlockedLevels();
  // The grade none ranks lowest, so this fills an empty entry and cannot replace a grade already
  // earned.
  SetLevelSorceGrade(cityId, levelId, ScoreGrade::none);
}

int32_t UserCityData::GetCurLevelId() {
  if (const int32_t* highest = unlockedCityLevel_.Find(curCityId_)) return *highest;
  // The entry is not saved here, but SaveUnlockedLevels writes the whole map, so the next newly
  // unlocked level stores it too.
  unlockedCityLevel_.Set(curCityId_, 0);
  return 0;
}

// Cities are unlocked up to an id: going from 0 to 2 makes city 1 selectable as well, but just
// city 2 gets a level entry here.
void UserCityData::UnlockCity(int32_t city) {
  if (unlockedCity_ >= city) return;
  unlockedCity_ = city;
  Prefs().SaveData(K::UnlockedCityData, unlockedCity_);
  UnlockLevel(city, 0);
}

bool UserCityData::SwitchCity(int32_t city) {
  if (unlockedCity_ < city) {
    Debuger::LogError("未解锁城市");
    return false;
  }
  curCityId_ = city;
  Prefs().SaveData(K::CurCityIdData, curCityId_);
  return true;
}

bool UserCityData::ActiveCity(int32_t cityId) {
  if (activeCityId_ >= cityId) return false;
  activeCityId_ = cityId;
  Prefs().SaveData(K::ActiveCityId, activeCityId_);
  return true;
}

void UserCityData::SaveUnlockedLevels() const {
  std::string text = SaveJson(K::UnlockedCityLevelData,
                              json_text::MapToJson(unlockedCityLevel_, [](int32_t v) { return Json(v); }));
  Debuger::Log("jsonStr:" + text);
}

void UserCityData::SaveGrades() const {
  std::string text =
      SaveJson(K::CityLevelData, json_text::MapToJson(cityLevelData_, [](const IntMap<ScoreGrade>& m) {
                 return json_text::MapToJson(m, [](ScoreGrade g) { return Json(static_cast<int>(g)); });
               }));
  Debuger::Log("jsonStr:" + text);
}

}  // namespace hayride

namespace hayride {

void UserCityData::ClampTo(const StoredLimits& limits) {
  using stored_limits::Clamp;
  const int32_t lastCity = limits.cities - 1;
  unlockedCity_ = Clamp(PlayerPrefsGame::KeyText(K::UnlockedCityData), unlockedCity_, 0, lastCity);
  // The upper bound is the unlocked city already corrected above: with two cities, a stored
  // unlocked 99 becomes 1, and a selected 5 then becomes 1 as well.
  curCityId_ = Clamp(PlayerPrefsGame::KeyText(K::CurCityIdData), curCityId_, 0, unlockedCity_);
  activeCityId_ = Clamp(PlayerPrefsGame::KeyText(K::ActiveCityId), activeCityId_, 0, lastCity);

  // The highest level index a city's list allows (no upper bound while the list is not loaded).
  auto lastLevel = [&limits](int32_t city) {
    const size_t i = static_cast<size_t>(city);
    // Ten levels give 9 as the last index; a count of 0 gives no bound, so a list that is not
    // loaded does not cut progress back to level 0.
    return i < limits.levelsPerCity.size() && limits.levelsPerCity[i] > 0 ? limits.levelsPerCity[i] - 1
                                                                          : std::numeric_limits<int32_t>::max();
  };
  auto knownCity = [&](K key, int32_t city) {
    if (city >= 0 && city <= lastCity) return true;
    stored_limits::WarnDropped(PlayerPrefsGame::KeyText(key), "city " + std::to_string(city), "no such city");
    return false;
  };

  IntMap<int32_t> unlocked;
  const IntMap<IntMap<ScoreGrade>> storedGrades = cityLevelData_;
  const IntMap<int32_t> storedLevels = unlockedCityLevel_;
  for (const auto& [city, level] : unlockedCityLevel_) {
    if (!knownCity(K::UnlockedCityLevelData, city)) continue;
    // A level too high is lowered rather than dropped: with 10 levels, 14 becomes 9, and the city
    // keeps its progress.
    unlocked.Set(city, Clamp(PlayerPrefsGame::KeyText(K::UnlockedCityLevelData) + "." + std::to_string(city), level,
                             0, lastLevel(city)));
  }
  unlockedCityLevel_ = std::move(unlocked);

  IntMap<IntMap<ScoreGrade>> grades;
  for (const auto& [city, levels] : cityLevelData_) {
    if (!knownCity(K::CityLevelData, city)) continue;
    IntMap<ScoreGrade>& kept = grades[city];
    for (const auto& [level, grade] : levels) {
      // Grades are dropped where unlocked levels are clamped: moving a grade from level 14 to
      // level 9 would credit level 9 with a result from elsewhere.
      if (level >= 0 && level <= lastLevel(city))
        kept.Set(level, grade);
      else
        stored_limits::WarnDropped(PlayerPrefsGame::KeyText(K::CityLevelData),
                                   "city " + std::to_string(city) + " level " + std::to_string(level),
                                   "no such level");
    }
  }
  cityLevelData_ = std::move(grades);
  // The stored texts are kept before the next save replaces them.
  if (unlockedCityLevel_ != storedLevels) KeepUnreadable(K::UnlockedCityLevelData, "beyond what the settings allow");
  // Dropping a level or a whole city makes the maps differ; with nothing dropped they are equal
  // and this step is skipped.
  if (cityLevelData_ != storedGrades) KeepUnreadable(K::CityLevelData, "beyond what the settings allow");
}

}  // namespace hayride
