// SettingMananger: the component that holds every settings asset and picks the test or the
// production set; SettingsLoader: reads the settings files once at start and checks them.
//
// Start-up (the app's scene builder):
//   auto* settings = node->AddComponent<SettingMananger>();
//   std::string error;
//   if (!LoadGameSettings(*settings, error)) { std::cerr << error << '\n'; return false; }  // exit 2
//
// A failure names the first problem as "file: JSON path: reason", e.g.
//   assets/settings/levels/city_0.json: $.levels[3].Interval: must be greater than 0, got 0
// and leaves the manager as it was.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/settings/game_setting.h"
#include "core/settings/level_setting.h"
#include "core/settings/prize_settings.h"
#include "engine/component.h"
#include "engine/json_reader.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace hayride {

// Assets whose content belongs to other parts of the game; held here once they exist.
struct CitySetting;
struct GoldStoreSetting;
struct DiamondStoreSetting;
struct UIPrefabSetting;
struct IllustrationSetting;
struct AchievementSetting;
struct LocalizationAsset;
struct SDKInfo;
struct DialogLabelSetting;

class SettingMananger : public hr::Component {
 public:
  std::shared_ptr<const GameSetting> gameSetting;
  std::shared_ptr<const CitySetting> citySetting;
  std::shared_ptr<const GoldStoreSetting> goldStoreSetting;
  std::shared_ptr<const GameSetting> gameSetting_test;
  std::shared_ptr<const CitySetting> citySetting_test;
  std::shared_ptr<const GoldStoreSetting> goldStoreSetting_test;
  std::shared_ptr<const DiamondStoreSetting> DiamondStore_test;
  std::shared_ptr<const hayride::UIPrefabSetting> UIPrefabSetting;
  std::shared_ptr<const IllustrationSetting> illusSetting;
  std::shared_ptr<const AchievementSetting> achievementSetting;
  std::shared_ptr<const LocalizationAsset> localization;
  std::shared_ptr<const hayride::SDKInfo> SDKInfo;
  std::shared_ptr<const DialogLabelSetting> _DialogLabel;

  static SettingMananger* instance() { return instance_.Get(); }

  // The test variant while the root component's test flag is set, else the production one.
  // Before the settings are loaded it logs the fault and answers an empty record.
  const GameSetting& GetGameSetting() const;
  const CitySetting* GetCitySetting() const;
  const GoldStoreSetting* GetGoldStoreSetting() const;
  // Single assets, no test variant.
  const AchievementSetting* GetAchievementSetting() const { return achievementSetting.get(); }
  const IllustrationSetting* GetIllusSetting() const { return illusSetting.get(); }
  const hayride::UIPrefabSetting* GetUIPrefabSetting() const { return UIPrefabSetting.get(); }
  const LocalizationAsset* GetLocalizationAsset() const { return localization.get(); }
  const DialogLabelSetting* DialogLabel() const { return _DialogLabel.get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline hr::Ref<SettingMananger> instance_;
};

class SettingsLoader {
 public:
  SettingsLoader() = delete;

  static constexpr std::string_view kGameSettingFile = "settings/game.json";
  static constexpr std::string_view kGameSettingTestFile = "settings/game_test.json";
  // The level lists of the two cities, in city order, for each data set. They are checked first,
  // on their own, so a fault in one is reported against its own file; the city settings then
  // name the same files (each is parsed once and cached; only its check runs again).
  static std::span<const std::string_view> CityLevelFiles(bool test);

  // Reads every settings file this loader knows (both game settings and the level lists of both
  // data sets) and, when all are sound, puts them into `mgr`. Returns "" or the first problem.
  static std::string LoadAll(SettingMananger& mgr);

  // One game settings file (relative to the assets folder), checked.
  static hr::LoadResult<std::shared_ptr<const GameSetting>> LoadGameSetting(std::string_view rel);
  // The same from a parsed document; `displayName` names it in the messages.
  static hr::LoadResult<std::shared_ptr<const GameSetting>> ReadGameSetting(const hr::Json& doc,
                                                                            const std::string& displayName);

  // One level list, checked on its own and against the game settings it is played with (every
  // enemy type has a setting, boss levels have a boss and room for it on the clock).
  static hr::LoadResult<std::shared_ptr<const LevelSetting>> LoadLevelSetting(std::string_view rel,
                                                                              const GameSetting& game);
  static hr::LoadResult<std::shared_ptr<const LevelSetting>> ReadLevelSetting(const hr::Json& doc,
                                                                              const std::string& displayName,
                                                                              const GameSetting& game);

  // A level list read by the last successful LoadAll, by its file name; null if none.
  static std::shared_ptr<const LevelSetting> GetLevelSetting(std::string_view rel);

  // Attaches a reward operator to each check-in and event prize as it is read. Registered by the
  // check-in and event code before the settings are loaded; without one the operators stay empty.
  using RewardOperatorBinder = std::function<std::shared_ptr<RewardOperator>(const Prize&, PrizeList)>;
  static void SetRewardOperatorBinder(RewardOperatorBinder binder);
};

// LoadAll for the app: true when every settings file is sound; otherwise `error` holds the first
// problem. The second form loads into the scene's SettingMananger.
bool LoadGameSettings(SettingMananger& mgr, std::string& error);
bool LoadGameSettings(std::string& error);

}  // namespace hayride
