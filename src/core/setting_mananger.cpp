/*
 * Reads the game's settings from their files, checks them against each other and hands them to a
 * SettingMananger as one complete set. Loading runs from single files up to LoadAll, which stops
 * at the first problem and passes its text back; an empty string means success. Normal and test
 * data are loaded side by side, and the getters choose between them on every call through
 * GameMain::IsTestData. Level lists are kept apart from the manager, in a registry keyed by file
 * path.
 */
#include "core/setting_mananger.h"

#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "core/debuger.h"
#include "core/game_main.h"
#include "economy/reward_operator.h"
#include "economy/store_setting.h"
#include "meta/meta_setup.h"
#include "economy/city_setting.h"
#include "services/ads/sdk_info.h"
#include "services/localization_asset.h"
#include "ui/dialog_box.h"
#include "ui/ui_prefab_setting.h"

namespace hayride {

namespace {

// These paths are also the registry keys, so GetLevelSetting finds a list only under exactly this
// spelling.
constexpr std::string_view kLevelFiles[] = {"settings/levels/city_0.json", "settings/levels/city_1.json"};
constexpr std::string_view kLevelTestFiles[] = {"settings/levels/city_0_test.json",
                                                "settings/levels/city_1_test.json"};

// A function-local static is created on first use, so a binder can be set at any point of startup.
// Until then it is empty, which ReadGameSetting tests for.
SettingsLoader::RewardOperatorBinder& Binder() {
  static SettingsLoader::RewardOperatorBinder binder;
  return binder;
}

// The transparent std::less<> lets find() take a string_view without building a std::string first.
std::map<std::string, std::shared_ptr<const LevelSetting>, std::less<>>& LevelRegistry() {
  static std::map<std::string, std::shared_ptr<const LevelSetting>, std::less<>> levels;
  return levels;
}

// Short number text for messages: 12, 2.5, 0.1.
std::string Num(double v) {
  // Stream output drops trailing zeros, where std::to_string would turn 2.5 into 2.500000.
  std::ostringstream s;
  s << v;
  return s.str();
}

// Index("levels", 2) gives levels[2]; CheckLevels joins such parts into paths like
// $.levels[2].Items[0].type.
std::string Index(std::string_view key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

// The value stays null, and T is named by the caller because it cannot be deduced from the text.
template <class T>
hr::LoadResult<std::shared_ptr<const T>> Failure(std::string error) {
  hr::LoadResult<std::shared_ptr<const T>> out;
  out.error = std::move(error);
  return out;
}

// The checks of a level list that need the game settings.
std::string CheckLevels(const LevelSetting& levels, const GameSetting& game, const std::string& file) {
  // Returns the message of the first problem found, or an empty string when the whole list fits
  // these game settings.
  const GameItemsManager& items = game.gameitems;
  for (size_t i = 0; i < levels.levels.size(); ++i) {
    const LevelData& level = levels.levels[i];
    std::string at = "$." + Index("levels", i);
    for (size_t j = 0; j < level.Items.size(); ++j) {
      GameItemType type = level.Items[j].type;
      // An item type is usable only if the game settings describe it, so a gap is reported at load
      // time with its exact place rather than during play.
      if (items.GetEnemySetting(type)) continue;
      std::string name;
      for (const auto& n : EnumNamesOf(type))
        if (n.value == type) name = n.name;
      return hr::JsonError{file, at + "." + Index("Items", j) + ".type",
                           "the game settings have no enemy setting for \"" + name +
                               "\" (gameitems.enemys has " + std::to_string(items.enemys.size()) + ")"}
          .Message();
    }
    // Equality fails too: with SpawnOverTime at 5, a TotalTime of 5 is refused and 6 passes.
    if (static_cast<float>(level.TotalTime) <= game.SpawnOverTime) {
      return hr::JsonError{file, at + ".TotalTime",
                           "must be above SpawnOverTime (" + Num(game.SpawnOverTime) +
                               "), or nothing is ever launched; got " + std::to_string(level.TotalTime)}
          .Message();
    }
    // The remaining checks concern boss levels only. A new check for ordinary levels has to go
    // above this line, or it would be skipped for them.
    if (!level.Boss) continue;
    if (items.Bosses.empty()) {
      return hr::JsonError{file, at + ".Boss",
                           "a boss level needs a boss setting (gameitems.Bosses is empty)"}
          .Message();
    }
    // The level must outlast the moment the boss appears: with SpawnBossTime at 30, a TotalTime of
    // 30 is refused and 31 passes.
    if (static_cast<float>(level.TotalTime) <= game.BossSetting.SpawnBossTime) {
      return hr::JsonError{file, at + ".TotalTime",
                           "must be above BossSetting.SpawnBossTime (" + Num(game.BossSetting.SpawnBossTime) +
                               ") for a boss level, got " + std::to_string(level.TotalTime)}
          .Message();
    }
  }
  return {};
}

}  // namespace

// --- SettingMananger -------------------------------------------------------------------------

void SettingMananger::Awake() { instance_ = this; }

// The pointer is cleared only while it still names this object. If another manager has woken
// since, that one stays registered.
void SettingMananger::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
}

// Returns a reference, so missing settings yield a shared default-constructed object and a log
// entry instead of null. Callers that must know the difference cannot learn it from the result.
const GameSetting& SettingMananger::GetGameSetting() const {
  const auto& chosen = GameMain::IsTestData() ? gameSetting_test : gameSetting;
  if (chosen) return *chosen;
  static const GameSetting empty;
  Debuger::LogError(GameMain::IsTestData() ? "test game settings are not loaded"
                                           : "game settings are not loaded");
  return empty;
}

// Null when the chosen data set is not loaded, and unlike GetGameSetting this is not logged, so
// the caller has to check.
const CitySetting* SettingMananger::GetCitySetting() const {
  return (GameMain::IsTestData() ? citySetting_test : citySetting).get();
}

const GoldStoreSetting* SettingMananger::GetGoldStoreSetting() const {
  return (GameMain::IsTestData() ? goldStoreSetting_test : goldStoreSetting).get();
}

// --- SettingsLoader ---------------------------------------------------------------------------

std::span<const std::string_view> SettingsLoader::CityLevelFiles(bool test) {
  if (test) return kLevelTestFiles;
  return kLevelFiles;
}

// Takes effect for settings read afterwards; prizes that were already read keep the operators they
// have.
void SettingsLoader::SetRewardOperatorBinder(RewardOperatorBinder binder) { Binder() = std::move(binder); }

// Works on a document already in memory, so the parsing and binding do not depend on where the
// JSON came from; displayName serves the error messages.
hr::LoadResult<std::shared_ptr<const GameSetting>> SettingsLoader::ReadGameSetting(
    const hr::Json& doc, const std::string& displayName) {
  auto setting = std::make_shared<GameSetting>();
  hr::JsonReader r(doc, displayName);
  r.Read(*setting);
  if (!r.IsOk()) return Failure<GameSetting>(r.FirstError());
  // The prizes are still writable here, before the setting is published as const. The list kind is
  // passed along so the binder can tell check-in prizes from event prizes. Without a binder the
  // operators stay as they were read.
  if (const auto& bind = Binder()) {
    for (Prize& p : setting->checkInSetting.prizes) p.rewardOperator = bind(p, PrizeList::CheckIn);
    for (EventPrize& p : setting->eventPrizeSetting.prizes) p.rewardOperator = bind(p, PrizeList::Event);
  }
  hr::LoadResult<std::shared_ptr<const GameSetting>> out;
  out.value = std::move(setting);
  return out;
}

hr::LoadResult<std::shared_ptr<const GameSetting>> SettingsLoader::LoadGameSetting(std::string_view rel) {
  auto doc = hr::Resources::LoadJson(rel);
  if (!doc) return Failure<GameSetting>(doc.error);
  return ReadGameSetting(*doc.value, hr::Resources::DisplayName(rel));
}

// The game settings must belong to the same data set as the list, since item types and time limits
// are judged against them.
hr::LoadResult<std::shared_ptr<const LevelSetting>> SettingsLoader::ReadLevelSetting(
    const hr::Json& doc, const std::string& displayName, const GameSetting& game) {
  auto levels = std::make_shared<LevelSetting>();
  hr::JsonReader r(doc, displayName);
  r.Read(*levels);
  if (!r.IsOk()) return Failure<LevelSetting>(r.FirstError());
  // Runs only after a clean parse, so the cross-checks never see half-read levels.
  if (std::string error = CheckLevels(*levels, game, displayName); !error.empty())
    return Failure<LevelSetting>(std::move(error));
  hr::LoadResult<std::shared_ptr<const LevelSetting>> out;
  out.value = std::move(levels);
  return out;
}

hr::LoadResult<std::shared_ptr<const LevelSetting>> SettingsLoader::LoadLevelSetting(
    std::string_view rel, const GameSetting& game) {
  auto doc = hr::Resources::LoadJson(rel);
  if (!doc) return Failure<LevelSetting>(doc.error);
  return ReadLevelSetting(*doc.value, hr::Resources::DisplayName(rel), game);
}

// Null for an unknown path, and for every path until LoadAll has succeeded once. The shared
// pointer keeps a list alive for its holder even after a reload replaces the registry.
std::shared_ptr<const LevelSetting> SettingsLoader::GetLevelSetting(std::string_view rel) {
  auto& levels = LevelRegistry();
  auto it = levels.find(rel);
  return it == levels.end() ? nullptr : it->second;
}

// Returns the first error, or an empty string on success. On an error both the manager and the
// level registry keep their earlier contents, because they are written only at the very end.
std::string SettingsLoader::LoadAll(SettingMananger& mgr) {
  // Has to come before the game settings are read, because operators are attached to the prizes
  // during that reading.
  InstallRewardOperators();
  auto game = LoadGameSetting(kGameSettingFile);
  if (!game) return game.error;
  auto gameTest = LoadGameSetting(kGameSettingTestFile);
  if (!gameTest) return gameTest.error;
  // A prize without a reward operator could never be granted.
  if (std::string e = CheckRewardOperators(*game.value); !e.empty())
    return hr::Resources::DisplayName(kGameSettingFile) + ": " + e;
  if (std::string e = CheckRewardOperators(*gameTest.value); !e.empty())
    return hr::Resources::DisplayName(kGameSettingTestFile) + ": " + e;
  auto store = LoadGoldStoreSetting(kGoldStoreFile);
  if (!store) return store.error;
  auto storeTest = LoadGoldStoreSetting(kGoldStoreTestFile);
  if (!storeTest) return storeTest.error;
  auto diamondTest = LoadDiamondStoreSetting(kDiamondStoreTestFile);
  if (!diamondTest) return diamondTest.error;

  // Collected locally, so a bad file later in the sequence cannot leave the registry half
  // replaced.
  std::map<std::string, std::shared_ptr<const LevelSetting>, std::less<>> levels;
  for (bool test : {false, true}) {
    // Test lists are checked against the test game settings, so an item type described only there
    // is accepted in a test list and refused in a normal one.
    const GameSetting& playedWith = test ? *gameTest.value : *game.value;
    for (std::string_view rel : CityLevelFiles(test)) {
      auto list = LoadLevelSetting(rel, playedWith);
      if (!list) return list.error;
      levels.emplace(std::string(rel), std::move(list.value));
    }
  }

  auto localization = LocalizationAsset::Load();
  if (!localization) return localization.error;
  auto sdk = SDKInfo::Load();
  if (!sdk) return sdk.error;
  auto panels = UIPrefabSetting::Load();
  if (!panels) return panels.error;
  auto dialogLabel = DialogLabelSetting::Load();
  if (!dialogLabel) return dialogLabel.error;

  // The cities name their level lists and farms; each data set with its own gameplay settings.
  auto city = CitySettingLoader::LoadCitySetting(CitySettingLoader::kCitySettingFile, *game.value);
  if (!city) return city.error;
  auto cityTest = CitySettingLoader::LoadCitySetting(CitySettingLoader::kCitySettingTestFile, *gameTest.value);
  if (!cityTest) return cityTest.error;

  // Everything is put together on a staging holder first, so a problem found by the last step
  // still leaves `mgr` as it was.
  SettingMananger staged;
  // The moves empty the load results, so they must stay below the city loading, which still reads
  // through game.value and gameTest.value.
  staged.gameSetting = std::move(game.value);
  staged.citySetting = std::move(city.value);
  staged.citySetting_test = std::move(cityTest.value);
  staged.gameSetting_test = std::move(gameTest.value);
  staged.goldStoreSetting = std::move(store.value);
  staged.goldStoreSetting_test = std::move(storeTest.value);
  staged.DiamondStore_test = std::move(diamondTest.value);
  staged.localization = std::move(localization.value);
  staged.SDKInfo = std::move(sdk.value);
  staged.UIPrefabSetting = std::move(panels.value);
  staged._DialogLabel = std::move(dialogLabel.value);
  // Achievements and the collection are built from the store and city settings.
  if (std::string e = LoadMetaSettings(staged); !e.empty()) return e;

  // No step from here on reports an error, so the manager receives the full set. A setting added
  // to the staging block needs a line here as well, or it never reaches the manager.
  mgr.gameSetting = staged.gameSetting;
  mgr.citySetting = staged.citySetting;
  mgr.goldStoreSetting = staged.goldStoreSetting;
  mgr.gameSetting_test = staged.gameSetting_test;
  mgr.citySetting_test = staged.citySetting_test;
  mgr.goldStoreSetting_test = staged.goldStoreSetting_test;
  mgr.DiamondStore_test = staged.DiamondStore_test;
  mgr.illusSetting = staged.illusSetting;
  mgr.achievementSetting = staged.achievementSetting;
  mgr.localization = staged.localization;
  mgr.SDKInfo = staged.SDKInfo;
  mgr.UIPrefabSetting = staged.UIPrefabSetting;
  mgr._DialogLabel = staged._DialogLabel;
  LevelRegistry() = std::move(levels);
  return {};
}

// The error text is overwritten on success too, so an old message does not linger.
bool LoadGameSettings(SettingMananger& mgr, std::string& error) {
  error = SettingsLoader::LoadAll(mgr);
  return error.empty();
}

// Uses the manager registered by Awake, so one must already be awake in the scene; otherwise
// nothing is loaded.
bool LoadGameSettings(std::string& error) {
  SettingMananger* mgr = SettingMananger::instance();
  if (!mgr) {
    error = "no SettingMananger in the scene to hold the settings";
    return false;
  }
  return LoadGameSettings(*mgr, error);
}

}  // namespace hayride
