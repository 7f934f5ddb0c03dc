// CitySetting: the list of cities. Each city has its own levels, farm and backgrounds.
//
// settings/city.json (production) and settings/city_test.json (the test data set):
//   {"citys": [
//     {"name": "city.0.name", "BGPrefab": "prefabs/backdrop.json",
//      "Sprite_UIMain": "twemoji/1f304.svg", "Sprite_UIHome": "twemoji/1f3e1.svg",
//      "Sprite_UIFarm": "twemoji/1f33e.svg", "DiamondAmount": 1,
//      "levelSetting": "settings/levels/city_0.json", "farm": "settings/farm_0.json"}, ...]}
//
// `levelSetting` names the city's level list file, read with the gameplay settings of the same
// data set; `farm` is the farm inline or the path of a farm file. `offlineMultiplier` and
// `seedId` (both optional) belong to a seed-based offline record the game never creates.
// A city's `id` is its place in the list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/asset_refs.h"
#include "core/settings/game_setting.h"
#include "core/settings/level_setting.h"
#include "engine/json_reader.h"
#include "engine/resources.h"
#include "farm/farm_setting.h"

namespace hayride {

struct CityData {
  int id = 0;
  std::string name;  // localisation key of the city's name
  NodeTemplateRef BGPrefab;
  SpriteRef Sprite_UIMain;
  SpriteRef Sprite_UIHome;
  SpriteRef Sprite_UIFarm;
  int DiamondAmount = 1;  // diamonds of a perfectly scored level of this city
  int offlineMultiplier = 1;
  int seedId = 0;
  std::string levelSettingFile;  // the file `levelSetting` was read from
  std::shared_ptr<const LevelSetting> levelSetting;
  FarmSetting farm;
};

struct CitySetting : AbstractSetting {
  std::vector<CityData> citys;

  // Sets each city's id to its list index.
  void AssignIds();
};

// Reads the cities without their level lists (levelSetting stays null; levelSettingFile is set).
void ReadValue(hr::JsonReader& r, CityData& out);
void ReadValue(hr::JsonReader& r, CitySetting& out);

class CitySettingLoader {
 public:
  CitySettingLoader() = delete;

  static constexpr std::string_view kCitySettingFile = "settings/city.json";
  static constexpr std::string_view kCitySettingTestFile = "settings/city_test.json";

  // One city list, checked, with each city's level list read and checked against `game` (the
  // gameplay settings of the same data set). At least one city is required.
  static hr::LoadResult<std::shared_ptr<const CitySetting>> LoadCitySetting(std::string_view rel,
                                                                            const GameSetting& game);
  static hr::LoadResult<std::shared_ptr<const CitySetting>> ReadCitySetting(const hr::Json& doc,
                                                                            const std::string& displayName,
                                                                            const GameSetting& game);
};

}  // namespace hayride
