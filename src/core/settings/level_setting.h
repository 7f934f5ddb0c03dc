// Level definitions: a city's list of levels, each with its clock, scoring factors, spawn
// schedule, enemy and power-up mix and abilities.
//
// A LevelSetting file is {"levels": [ {...}, ... ]}. A level's id is its place in the list and
// is not written. Members with a default (see LevelData) may be left out.
#pragma once

#include <string>
#include <vector>

#include "core/settings/curve_range.h"
#include "core/settings/item_settings.h"
#include "core/settings/setting_types.h"
#include "engine/json_reader.h"

namespace hayride {

struct ItemData {
  GameItemType type = GameItemType::Enemy1;
  float interval = 0;    // least real time between two launches of this type from one point
  int Weight = 1;        // weight in the normal pick
  int ResuceWeight = 1;  // weight while the rescue power-up runs
};
struct LevelEnemyData : ItemData {};
struct LevelPropData : ItemData {};

struct AbilityData {
  AbilityType type = AbilityType::Normal;
  float interval = 0;  // least real time between two grants of this ability
  int Weight = 1;
};

struct LevelData {
  int id = 0;  // index within its city, set when the list is read
  std::string name;
  int TotalTime = 60;  // seconds on the level clock
  float ExpectScore = 0;
  float bonusMultiplier = 1;  // the score factor is bonusMultiplier + 1
  float multiplier = 1;       // the hit-point loss factor is multiplier + 1
  float comboMultiple = 1;
  bool Boss = false;
  float bossComboMultiple = 1;
  float Interval = 1;
  float Probability = 1;
  float ResuceInterval = 1;
  float ResuceProbability = 1;
  float DangerousTime = 0;  // play time of the dangerous-time pause; 0 = never
  CurveRange intervalCurve;
  std::vector<ItemData> Items;
  std::vector<AbilityData> abilitys;
  float PropInterval = 1;
  float PropProbability = 1;
  CurveRange propIntervalCurve;
  std::vector<ItemData> propItems;
};

struct LevelSetting : AbstractSetting {
  std::vector<LevelData> levels;

  // Sets every level's id to its index in the list.
  void AssignIds();
};

// ItemData is read as part of a level only: `Items` take enemy types, `propItems` power-ups.
void ReadValue(hr::JsonReader& r, AbilityData& out);
void ReadValue(hr::JsonReader& r, LevelData& out);
// Reads the levels and numbers them.
void ReadValue(hr::JsonReader& r, LevelSetting& out);

}  // namespace hayride
