/*
 * Turns the store's animals and the cities' farms into collection entries and tells which of them
 * the player has collected. Reading comes first: the JSON names two settings, they are looked up
 * among those the manager holds, and Generate builds one group per city. GameIllustration then
 * works on its own copy of these groups, while the ids in IllustrationData decide what counts as
 * collected. UnlockChicken adds ids to that record; CheckAllIllus calls it for the owned kinds of
 * the cities' farms.
 */
#include "meta/game_illustration.h"

#include <algorithm>
#include <utility>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "data/farm_data.h"
#include "data/illustration_data.h"
#include "data/persistent_data_mgr.h"
#include "data/player_prefs_game.h"
#include "economy/city_setting.h"
#include "economy/store_setting.h"
#include "farm/game_farm.h"

namespace hayride {

namespace {

// Ascending order matters: UnlockChicken stops at the first stage above the one reached, and
// Generate numbers a kind's entries in this order.
constexpr AnimalStage kStages[] = {AnimalStage::Stage1, AnimalStage::Stage2, AnimalStage::Stage3};

// Any value other than Stage2 and Stage3 gives the data of stage1.
const AnimalStageData& StageOf(const FarmAnimal& animal, AnimalStage stage) {
  return stage == AnimalStage::Stage3 ? animal.stage3 : stage == AnimalStage::Stage2 ? animal.stage2 : animal.stage1;
}

// The asset `mgr` holds for a file name, or null.
template <class T>
std::shared_ptr<const T> Named(std::string_view file, std::string_view production, std::string_view test,
                               const std::shared_ptr<const T>& productionAsset,
                               const std::shared_ptr<const T>& testAsset) {
  // A known name whose asset the manager does not hold also gives null, so the caller reports it
  // like an unknown name.
  if (file == production) return productionAsset;
  if (file == test) return testAsset;
  return nullptr;
}

}  // namespace

std::string IllustrationSetting::Generate() {
  // Cleared first so that a second run does not append to the first. After an error the groups
  // finished before it stay in the list, so the returned text decides whether the list may be
  // used.
  cityChickens.clear();
  if (!storeSetting || !citySetting) return "the store and city settings are needed";
  // Not reset between cities, which keeps an id unique in the whole book: if city 0 keeps two
  // kinds, city 1 starts at 6. Adding, removing or reordering animals therefore shifts the ids
  // behind it, and records saved earlier would then point at other entries.
  int counter = 0;
  const auto& animals = storeSetting->farmAnimal;
  for (size_t c = 0; c < citySetting->citys.size(); ++c) {
    const CityData& city = citySetting->citys[c];
    ChickenIllusGroup group;
    // A city without animals still gets its empty group, so a group's position equals its city id
    // and the lookups can index by it.
    group.cityId = static_cast<int>(c);
    group.groupName = city.name;
    for (int animalId : city.farm.AnimalIDs) {
      // CheckAllIllus indexes the store's animals with the same ids and relies on this range
      // check.
      if (animalId < 0 || static_cast<size_t>(animalId) >= animals.size())
        return "city " + std::to_string(c) + " keeps animal " + std::to_string(animalId) + ", but the store has " +
               std::to_string(animals.size()) + " farm animals";
      const FarmAnimal& animal = animals[static_cast<size_t>(animalId)];
      for (AnimalStage stage : kStages) {
        ChickenIllusItem item;
        item.id = counter++;
        item.name = animal.name;
        item.image = StageOf(animal, stage).img_stage;
        item.unlockCondition = {animalId, stage};
        group.list.push_back(std::move(item));
      }
    }
    cityChickens.push_back(std::move(group));
  }
  return {};
}

hr::LoadResult<std::shared_ptr<const IllustrationSetting>> ReadIllustrationSetting(const hr::Json& doc,
                                                                                   const std::string& displayName,
                                                                                   const SettingMananger& mgr) {
  auto setting = std::make_shared<IllustrationSetting>();
  hr::JsonReader r(doc, displayName);
  std::string storeFile, cityFile;
  if (r.ExpectObject()) {
    if (r.Field("storeSetting", storeFile)) {
      setting->storeSetting = Named(storeFile, kGoldStoreFile, kGoldStoreTestFile, mgr.goldStoreSetting,
                                    mgr.goldStoreSetting_test);
      if (!setting->storeSetting)
        r.ErrorAt("storeSetting", "\"" + storeFile + "\" is not a loaded store setting (\"" +
                                      std::string(kGoldStoreFile) + "\" or \"" + std::string(kGoldStoreTestFile) + "\")");
    }
    if (r.Field("citySetting", cityFile)) {
      setting->citySetting = Named(cityFile, CitySettingLoader::kCitySettingFile, CitySettingLoader::kCitySettingTestFile,
                                   mgr.citySetting, mgr.citySetting_test);
      if (!setting->citySetting)
        r.ErrorAt("citySetting", "\"" + cityFile + "\" is not a loaded city setting (\"" +
                                     std::string(CitySettingLoader::kCitySettingFile) + "\" or \"" +
                                     std::string(CitySettingLoader::kCitySettingTestFile) + "\")");
    }
    // Whatever is authored here is replaced by the generated entries.
    r.Allow("cityChickens");
    r.RejectUnknown();
  }
  // Generation waits for a reading without errors, and its own problem goes into the same reader,
  // so the check below covers both.
  if (r.IsOk())
    if (std::string e = setting->Generate(); !e.empty()) r.Error(e);
  hr::LoadResult<std::shared_ptr<const IllustrationSetting>> out;
  if (!r.IsOk()) {
    out.error = r.FirstError();
    return out;
  }
  out.value = std::move(setting);
  return out;
}

hr::LoadResult<std::shared_ptr<const IllustrationSetting>> LoadIllustrationSetting(std::string_view rel,
                                                                                   const SettingMananger& mgr) {
  auto doc = hr::Resources::LoadJson(rel);
  if (!doc) return {.value = nullptr, .error = doc.error};
  return ReadIllustrationSetting(*doc.value, hr::Resources::DisplayName(rel), mgr);
}

GameIllustration::GameIllustration(std::shared_ptr<IllustrationData> data, std::shared_ptr<const IllustrationSetting> s)
    : illusData(std::move(data)), setting(std::move(s)) {
  // Without a setting there are no groups, and each city id then counts as unknown in the lookups
  // below.
  if (setting) groups_ = setting->cityChickens;
}

// Searches the record itself, so the answer does not depend on the unlock flags, which are only as
// fresh as the last GetCityChickenIllus.
bool GameIllustration::Collected(int id) const {
  const auto& ids = illusData->Chickens();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void GameIllustration::UnlockChicken(int chickenId, AnimalStage stage) {
  // A kind that reached a stage has passed through those below it, even when several animals
  // arrived at once and jumped one: each is collected, or the city's book could never be filled.
  for (AnimalStage s : kStages) {
    // Compares the numeric values of the stages: for Stage2 the loop records Stage1 and Stage2 and
    // ends at Stage3.
    if (static_cast<int>(s) > static_cast<int>(stage)) break;
    if (const ChickenIllusItem* item = EntryOf(chickenId, s)) illusData->RecordChicken(item->id);
  }
}

const ChickenIllusItem* GameIllustration::EntryOf(int chickenId, AnimalStage stage) const {
  for (const ChickenIllusGroup& group : groups_)
    for (const ChickenIllusItem& item : group.list)
      if (item.unlockCondition.productId == chickenId && item.unlockCondition.stage == stage) return &item;
  return nullptr;
}

std::vector<ChickenIllusItem>& GameIllustration::GetCityChickenIllus(int cityId) {
  if (cityId < 0 || static_cast<size_t>(cityId) >= groups_.size()) {
    Debuger::LogError("cityId:" + std::to_string(cityId) + " has no collection group");
    static std::vector<ChickenIllusItem> none;
    // The caller gets a reference it may write to, so entries added to this shared list by an
    // earlier caller are dropped.
    none.clear();
    return none;
  }
  auto& list = groups_[static_cast<size_t>(cityId)].list;
  // Flags are refreshed at each request. The reference leads into groups_, so a list held from an
  // earlier call changes along with it.
  for (ChickenIllusItem& item : list) item.unlock = Collected(item.id);
  return list;
}

bool GameIllustration::IsComplete_ChickenIllus(int cityId) const {
  if (cityId < 0 || static_cast<size_t>(cityId) >= groups_.size()) {
    Debuger::LogError("cityId:" + std::to_string(cityId) + " has no collection group");
    return false;
  }
  const auto& list = groups_[static_cast<size_t>(cityId)].list;
  return std::all_of(list.begin(), list.end(), [this](const ChickenIllusItem& e) { return Collected(e.id); });
}

void GameIllustration::CheckAllIllus() {
  // The flag marks the first rebuild of an installation. The rebuild itself runs at every
  // creation: it only adds entries, and so it also repairs saves from the time when animals
  // arriving together could jump a stage that was then never collected.
  PlayerPrefsGame& prefs = PlayerPrefsGame::instance();
  IntBoolen flag = prefs.GetDataBoolen(PersistenceKey::UpgradeIllustrationData, true);
  if (flag.IsEmpty() || flag.ToBoolen()) prefs.SaveData(PersistenceKey::UpgradeIllustrationData, false);
  // The flag is already saved when one of these early returns is taken; the rebuild does not
  // consult it, so the next creation tries again.
  if (!setting || !setting->citySetting || !setting->storeSetting) return;
  // The owned counts come from the farm record; the farm's stage rule turns them into stages.
  GameMain* root = GameMain::instance();
  std::shared_ptr<FarmData> farm = root ? root->GetDataMgr().GetFarmData(false) : nullptr;
  if (!farm) return;
  const auto& animals = setting->storeSetting->farmAnimal;
  for (const CityData& city : setting->citySetting->citys) {
    for (int animalId : city.farm.AnimalIDs) {
      const RecordData* owned = farm->animalRecord().Find(animalId);
      if (!owned) continue;
      // The index is not checked here because Generate refuses a setting whose farms list an
      // animal outside the store.
      UnlockChicken(animalId, GameFarm::StageLogic(animals[static_cast<size_t>(animalId)], owned->count));
    }
  }
}

}  // namespace hayride
