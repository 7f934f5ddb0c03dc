// GameMain: the root component of the game and the one access point to its shared services.
// It lives on a node that survives scene resets. Services are created on first request and kept
// for the whole run.
//
// The accessors of each area are implemented next to that area (game_main_store.cpp,
// game_main_city.cpp, game_main_meta.cpp), so each area owns its wiring: an accessor that creates
// a service also connects the events that service raises. This file and game_main.cpp hold the
// creation and start steps. Areas reach each other through these accessors; the screens are
// opened and asked about through the panel manager (UIManager).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace hr {
class Camera;
class Node;
}  // namespace hr

namespace hayride {

struct GameSetting;
struct CitySetting;
struct UIPrefabSetting;
struct CheckInSetting;
struct EventPrizeSetting;
struct CarLevelData;
class SettingMananger;
class PersistentDataMgr;
class UserData;
class CheckInData;
class GameLogicController;
class GameAdditionalAttributes;
class GameEventManager;
class GameCity;
class GameFarm;
class GameIllustration;
class GameAchievement;
class AudioMgr;
class SkillManager;
class GoldStore;
class GameProduct;

// The first screen the start-up opens, by the tutorial flags.
enum class FirstScreen { MainWithStory, Main, Farm };
const char* FirstScreenName(FirstScreen s);

class GameMain : public hr::Component {
 public:
  // Authored on the root template; --test-data and --all-unlock override them for a run.
  bool isTest = false;
  bool isAllUnlockGame = false;

  static GameMain* instance() { return instance_.Get(); }
  bool IsTest() const { return isTest; }
  // True when a GameMain exists and has its test flag set.
  static bool IsTestData() { return instance_ && instance_->isTest; }

  // --- accessors -------------------------------------------------------------------------
  GameLogicController* GetLogicController() const { return logicController.Get(); }
  GameAdditionalAttributes* AdditionalAttributes() const { return additionalAttributes_.get(); }
  void SetAdditionalAttributes(std::shared_ptr<GameAdditionalAttributes> a) { additionalAttributes_ = std::move(a); }
  GameEventManager* GetGameEventMgr() const { return eventMgr.get(); }
  SettingMananger* GetSettingMgr() const;
  const GameSetting& GetGameSetting() const;
  const CitySetting* GetCitySetting() const;
  const UIPrefabSetting* GetUIPrefabSetting() const;
  const CheckInSetting* GetCheckInSetting() const;
  const EventPrizeSetting* GetEventPrizeSetting() const;
  PersistentDataMgr& GetDataMgr();
  std::shared_ptr<UserData> GetUserData(bool refresh = false);
  std::shared_ptr<CheckInData> GetCheckInData(bool refresh = false);
  GameCity* GetGameCityMgr();
  GameFarm* GetGameFarm();
  GoldStore* GetGoldStore();
  GameAchievement* GetGameAchievementMgr();
  GameIllustration* GetGameIllustrationMgr();
  SkillManager* GetSkillManager();
  AudioMgr* GetAudioMgr() const { return audioMgr.Get(); }
  hr::Node* GetCarRoot() const { return CarRoot.Get(); }
  hr::Node* GetGameSceneObj() const { return GameSceneObj.Get(); }
  hr::Camera* GameCamera();
  hr::Vec2 ViewSize();
  const GameProduct* GetCurCarSkin();
  const GameProduct* GetCurCharacterSkin();
  const CarLevelData* GetCarLevel(int id);

  // --- state changes ---------------------------------------------------------------------
  void SetVolume(float value);
  void EnableVibrate(bool enable);
  bool ApplyCarSkin(int skinId);
  bool ApplyCharacterSkin(int skinId);

  // --- daily check-in (game_main_meta.cpp) ---------------------------------------------------
  // Check-ins collected, read from the store (0, and stored, when never written).
  int GetCheckInTimes();
  // Whether the next prize of the calendar can be collected now.
  bool HasCheckInReward();
  // Grants prizes[prizeId] of the check-in calendar and records the check-in. An id outside the
  // list, a prize without a reward operator, or a calendar used up grants nothing, changes no
  // record and logs an error.
  void CheckInReward(int prizeId);
  // ---------------------------------------------------------------------------------------------

  // --- start-up steps ----------------------------------------------------------------------
  void NewGame();
  void AllUnlockGame();
  void ApplyGameConfig();
  FirstScreen ChooseFirstScreen();
  // Opens the first screen through the panel manager: the main menu (with the story on top of
  // it on a fresh install) or the farm screen.
  FirstScreen InitUI();
  FirstScreen firstScreen() const { return firstScreen_; }

  // --- what the player sees ------------------------------------------------------------------
  // Whether the main menu or the farm screen is among the shown panels (the offline income is
  // paid only then: a level, a shop or the map covers them).
  static bool IsFarmOrMainShown();

  // --- events the root raises ------------------------------------------------------------------

  // The collection book's answer: whether the chicken pages of a city are complete (the next
  // city waits for them). False, logged, when the collection settings are missing.
  bool IsComplete_ChickenIllus(int cityId);

  // --- lifecycle -------------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  // Focus lost: the farm records the moment and holds its income timers. Focus regained (and the
  // launch report, which the engine always delivers): the farm's timers resume and, with the main
  // menu or the farm shown, the time away is paid as offline income and OfflinePanel opens with
  // the gold paid and the seconds paid for.
  void OnApplicationFocus(bool hasFocus) override;
  // Closing the game counts as going away: the farm records the moment, so the time until the
  // next launch is paid then and the time played before is not paid again.
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Authored references.
  hr::Ref<AudioMgr> audioMgr;
  hr::Ref<SettingMananger> settingMgr;
  hr::Ref<hr::Node> CarRoot;
  hr::Ref<hr::Node> GameSceneObj;

  // Set by the start-up from the command line; applied when the root wakes up.
  struct LaunchOverrides {
    std::optional<bool> isTest;
    std::optional<bool> isAllUnlockGame;
  };
  static inline LaunchOverrides launchOverrides;

 private:
  static inline hr::Ref<GameMain> instance_;
  FirstScreen firstScreen_ = FirstScreen::Main;
  // Whether the game is in front of the player since the last focus report. False at launch, so
  // the launch report pays the time the game was closed.
  bool present_ = false;

 public:
  // Services, created on first request by the accessors (each area's file fills its own).
  hr::Ref<GameLogicController> logicController;
  std::shared_ptr<GameAdditionalAttributes> additionalAttributes_;
  std::shared_ptr<GameEventManager> eventMgr;
  std::shared_ptr<GameCity> GameCityMgr;
  std::shared_ptr<GameIllustration> GameIllustrationMgr;
  std::shared_ptr<GameAchievement> GameAchievementMgr;
  std::shared_ptr<SkillManager> skillMgr;
  std::shared_ptr<GoldStore> goldStore;
  std::shared_ptr<CheckInData> checkInData;
  std::shared_ptr<PersistentDataMgr> dataMgr;
  hr::Ref<hr::Camera> _GameCamera;
  std::optional<hr::Vec2> _ViewSize;


};

}  // namespace hayride
