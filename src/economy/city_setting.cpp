/*
 * Reads a city list from JSON and attaches each city's level list to it. The work has two stages:
 * the ReadValue functions check the document itself and number the cities, then ReadCitySetting
 * opens the level file each city names. The result is all or nothing, since the first failure
 * returns an error and no setting. LoadCitySetting only adds fetching the document in front of
 * that.
 */
#include "economy/city_setting.h"

#include <utility>

#include "core/setting_mananger.h"
#include "core/settings/read_helpers.h"

namespace hayride {

// Overwrites whatever ids were there, so it has to run again after the list is reordered or
// resized.
void CitySetting::AssignIds() {
  for (size_t i = 0; i < citys.size(); ++i) citys[i].id = static_cast<int>(i);
}

void ReadValue(hr::JsonReader& r, CityData& out) {
  if (!r.ExpectObject()) return;
  // The emptiness test runs only if the field was read, which keeps a missing name from being
  // reported twice.
  if (r.Field("name", out.name) && out.name.empty()) r.ErrorAt("name", "must not be empty");
  FieldNotEmpty(r, "BGPrefab", out.BGPrefab);
  FieldNotEmpty(r, "Sprite_UIMain", out.Sprite_UIMain);
  FieldNotEmpty(r, "Sprite_UIHome", out.Sprite_UIHome);
  FieldNotEmpty(r, "Sprite_UIFarm", out.Sprite_UIFarm);
  r.Optional("DiamondAmount", out.DiamondAmount, {.min = 0});
  r.Optional("offlineMultiplier", out.offlineMultiplier);
  r.Optional("seedId", out.seedId);
  if (r.Field("levelSetting", out.levelSettingFile) && out.levelSettingFile.empty())
    r.ErrorAt("levelSetting", "must name a level list file");
  AssetMember(r, "farm", out.farm);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, CitySetting& out) {
  if (!r.ExpectObject()) return;
  if (r.Field("citys", out.citys) && out.citys.empty()) r.ErrorAt("citys", "must list at least one city");
  r.RejectUnknown();
  // The ids must be set before the level lists are loaded, as ReadCitySetting builds its error
  // paths from them: the third city gives $.citys[2].levelSetting.
  out.AssignIds();
}

hr::LoadResult<std::shared_ptr<const CitySetting>> CitySettingLoader::ReadCitySetting(
    const hr::Json& doc, const std::string& displayName, const GameSetting& game) {
  hr::LoadResult<std::shared_ptr<const CitySetting>> out;
  auto setting = std::make_shared<CitySetting>();
  hr::JsonReader r(doc, displayName);
  r.Read(*setting);
  // Stops before any level file is opened, so the loop below sees only cities whose
  // levelSettingFile is not empty.
  if (!r.IsOk()) {
    out.error = r.FirstError();
    return out;
  }
  for (CityData& city : setting->citys) {
    auto levels = SettingsLoader::LoadLevelSetting(city.levelSettingFile, game);
    if (!levels) {
      out.error = hr::JsonError{displayName, "$.citys[" + std::to_string(city.id) + "].levelSetting", levels.error}
                      .Message();
      return out;
    }
    // GameCity falls back to the first or last level for an id out of range, which needs a list
    // with at least one entry.
    if (levels.value->levels.empty()) {
      out.error = hr::JsonError{displayName, "$.citys[" + std::to_string(city.id) + "].levelSetting",
                                city.levelSettingFile + " has no levels"}
                      .Message();
      return out;
    }
    city.levelSetting = std::move(levels.value);
  }
  out.value = std::move(setting);
  return out;
}

hr::LoadResult<std::shared_ptr<const CitySetting>> CitySettingLoader::LoadCitySetting(std::string_view rel,
                                                                                      const GameSetting& game) {
  auto doc = hr::Resources::LoadJson(rel);
  if (!doc) {
    hr::LoadResult<std::shared_ptr<const CitySetting>> out;
    out.error = doc.error;
    return out;
  }
  return ReadCitySetting(*doc.value, hr::Resources::DisplayName(rel), game);
}

}  // namespace hayride
