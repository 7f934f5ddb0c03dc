// The collection book: for every city, each farm animal kind of that city at each of its three
// growth stages. An entry is collected the first time the player owns the kind at that stage,
// and a city's next city opens only once all of its entries are collected.
//
// The entries are not authored one by one: they are generated from the store's animals and the
// cities' farms when the collection settings load. settings/illustration.json names which of
// the loaded store and city settings they come from:
//   {"storeSetting": "settings/store.json", "citySetting": "settings/city.json"}
// Entry ids run on across cities (kind 1 of city 0: 0, 1, 2; kind 2: 3, 4, 5; ...); they are
// the numbers the collection record stores.
//
//   GameIllustration* book = GameMain::instance()->GetGameIllustrationMgr();
//   for (const ChickenIllusItem& e : book->GetCityChickenIllus(cityId)) ... e.unlock ...
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/asset_refs.h"
#include "core/settings/item_settings.h"
#include "economy/product.h"
#include "engine/json_reader.h"
#include "engine/resources.h"

namespace hayride {

class IllustrationData;
class SettingMananger;
struct CitySetting;
struct GoldStoreSetting;

struct IllustrationItem {
  int id = 0;
  std::string name;  // localisation key
  SpriteRef image;
  bool unlock = false;  // filled in for display
};

struct ChickenIllusUnlock {
  int productId = 0;  // farm animal id
  AnimalStage stage = AnimalStage::none;
};

struct ChickenIllusItem : IllustrationItem {
  ChickenIllusUnlock unlockCondition;
};

struct ChickenIllusGroup {
  int cityId = 0;
  std::string groupName;  // localisation key of the city's name
  std::vector<ChickenIllusItem> list;
};

struct IllustrationSetting : AbstractSetting {
  std::shared_ptr<const GoldStoreSetting> storeSetting;
  std::shared_ptr<const CitySetting> citySetting;
  std::vector<ChickenIllusGroup> cityChickens;  // generated, never authored

  // Builds cityChickens from the two settings. "" or the first problem (a farm listing an animal
  // the store does not have).
  std::string Generate();
};

inline constexpr std::string_view kIllustrationSettingFile = "settings/illustration.json";

// Reads the file and generates the entries from the store and city settings it names, which
// must be ones `mgr` has loaded already.
hr::LoadResult<std::shared_ptr<const IllustrationSetting>> ReadIllustrationSetting(const hr::Json& doc,
                                                                                   const std::string& displayName,
                                                                                   const SettingMananger& mgr);
hr::LoadResult<std::shared_ptr<const IllustrationSetting>> LoadIllustrationSetting(std::string_view rel,
                                                                                   const SettingMananger& mgr);

class GameIllustration {
 public:
  GameIllustration(std::shared_ptr<IllustrationData> illusData, std::shared_ptr<const IllustrationSetting> setting);

  std::shared_ptr<IllustrationData> illusData;
  std::shared_ptr<const IllustrationSetting> setting;

  // Collects the entries of that kind from Stage1 up to `stage` (a kind that jumped a stage has
  // still passed it): for each stage the first match, city by city; none collects nothing.
  void UnlockChicken(int chickenId, AnimalStage stage);
  // The group of a city with each entry's unlock filled in (this manager's copy of the
  // generated list; the settings asset stays read-only). An unknown city gives an empty list.
  std::vector<ChickenIllusItem>& GetCityChickenIllus(int cityId);
  // Every entry of the city's group is collected (true for an empty group; false, logged, for
  // an unknown city).
  bool IsComplete_ChickenIllus(int cityId) const;
  // Collects every stage up to the one each owned kind has reached. Runs at every creation (the
  // flag UpgradeIllustrationData still records the installation's first one): collecting only
  // adds, and old saves may miss a stage jumped over.
  void CheckAllIllus();

 private:
  bool Collected(int id) const;
  const ChickenIllusItem* EntryOf(int chickenId, AnimalStage stage) const;
  std::vector<ChickenIllusGroup> groups_;
};

}  // namespace hayride
