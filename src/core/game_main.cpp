#include "core/game_main.h"

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "data/player_prefs_game.h"
#include "economy/attribute.h"
#include "economy/game_city.h"
#include "economy/store.h"
#include "farm/game_farm.h"
#include "meta/game_event.h"
#include "data/system_data.h"
#include "data/tutorial_data.h"
#include "data/user_city_data.h"
#include "services/ads/ad_back_end.h"
#include "services/audio_mgr.h"
#include "services/localization_manager.h"
#include "services/vibration.h"
#include "ui/offline_panel.h"
#include "ui/ui_manager.h"
#include "core/setting_mananger.h"
#include "core/stored_limits_setup.h"
#include "data/persistent_data_mgr.h"
#include "data/check_in_data.h"
#include "data/user_data.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "ui/reward_panel.h"
#include "ui/save_warning.h"
#include "util/sprite2d_helper.h"

namespace hayride {

void GameMain::Awake() {
  if (launchOverrides.isTest) isTest = *launchOverrides.isTest;
  if (launchOverrides.isAllUnlockGame) isAllUnlockGame = *launchOverrides.isAllUnlockGame;
  instance_ = this;
  node()->MarkPersistent();
  hr::Time::SetTargetFrameRate(60);
  // Always written: the logger is still on at this point.
  Debuger::LogError(isTest ? "使用测试配置" : "使用正式配置");
#ifdef HAYRIDE_DEBUG
  Debuger::EnableLogger = true;
#else
  Debuger::EnableLogger = false;
#endif
  CreateAdBackEnd();
  LocalizationManager::instance().Init();
}

void GameMain::Start() {
  EnsureFirstLaunchRecords(GetDataMgr());
  ClampStoredRecords(*this);
  NewGame();
  logicController = node()->AddComponent<GameLogicController>();
  SetAdditionalAttributes(std::make_shared<GameAdditionalAttributes>());
  CreateRewardEvents(*this);
  InitAdditionalAttribute(*this);
  // The cities and their farm exist from the start, so the farm earns from the first frame.
  GetGameCityMgr();
  ApplyGameConfig();
  // The store's prizes pop up in the reward panel.
  RewardPanel::ListenToStoreRewards();
  firstScreen_ = InitUI();
  // A save the disk cannot take is tried again and, once, shown to the player.
  node()->AddComponent<SaveWarning>();
  if (AudioMgr* audio = GetAudioMgr()) audio->Play_BG();
  StartRewardEvents(*this);
}

void GameMain::NewGame() {
  IntBoolen isNew = PlayerPrefsGame::instance().GetDataBoolen(PersistenceKey::isNewGame, true);
  if (isNew.IsEmpty() || isNew.ToBoolen()) {
    if (isAllUnlockGame) AllUnlockGame();
    PlayerPrefsGame::instance().SaveData(PersistenceKey::isNewGame, false);
  }
}

void GameMain::AllUnlockGame() {
  PersistentDataMgr& data = GetDataMgr();
  auto city = data.GetUserCityData(false);
  city->UnlockLevel(0, 49);
  city->UnlockCity(1);
  city->UnlockLevel(1, 49);
  auto user = data.GetUserData(false);
  user->AddGold(999999999);
  user->AddDiamond(999999);
  auto t = data.GetTutorialData(false);
  t->CompleteClickCheckIn();
  t->CompleteFarm_1();
  t->CompleteFarm_2();
  t->CompleteFarm_3();
  t->CompleteFarm_4();
  t->CompleteGame_1();
  t->CompleteGame_2();
  t->CompleteGame_3();
  t->CompleteGame_4();
  t->CompleteGame_5();
  t->CompleteGame_6();
  t->CompleteHomeShop_1();
  t->CompleteMain_1();
  t->CompleteMain_2();
  t->CompleteMain_3();
  t->CompleteMain_4();
  t->CompleteWeapon_1();
  t->AddPlayTimers();
  t->AddPlayTimers();
}

void GameMain::ApplyGameConfig() {
  SystemData system = SystemData::GetLocalData();
  // A volume that was never stored reads as the sentinel: play at full volume then.
  float volume = PlayerPrefsGame::IsEmpty(system.Volume()) ? 1.0f : system.Volume();
  if (AudioMgr* audio = GetAudioMgr()) audio->SetVolume(volume);
  Vibration::enable = system.Vibrate();
}

FirstScreen GameMain::ChooseFirstScreen() {
  const TutorialData& t = *GetDataMgr().GetTutorialData(false);
  if (!PlayerPrefsGame::HasData(PersistenceKey::PlayStory)) return FirstScreen::MainWithStory;
  if (t.Main_1() || t.Main_2()) return FirstScreen::Main;
  if (t.Farm_1()) return FirstScreen::Farm;
  if (t.Main_4()) return FirstScreen::Main;
  if (t.ClickCheckIn() && t.Farm_2()) return FirstScreen::Farm;
  return FirstScreen::Main;
}

FirstScreen GameMain::InitUI() {
  FirstScreen choice = ChooseFirstScreen();
  UIManager* ui = UIManager::Instance();
  switch (choice) {
    case FirstScreen::MainWithStory:
      ui->OpenPanel("MainPanel");
      ui->OpenPanel("StoryPanel");
      break;
    case FirstScreen::Main:
      ui->OpenPanel("MainPanel");
      break;
    case FirstScreen::Farm:
      ui->OpenPanel("FarmPanel");
      break;
  }
  return choice;
}

bool GameMain::IsFarmOrMainShown() {
  if (!UIManager::HasInstance()) return false;
  const UIManager* ui = UIManager::Instance();
  return ui->IsShowed("MainPanel") || ui->IsShowed("FarmPanel");
}

const char* FirstScreenName(FirstScreen s) {
  switch (s) {
    case FirstScreen::MainWithStory: return "MainPanel+StoryPanel";
    case FirstScreen::Main: return "MainPanel";
    case FirstScreen::Farm: return "FarmPanel";
  }
  return "?";
}

void GameMain::OnApplicationFocus(bool hasFocus) {
  GameFarm* farm = GetGameFarm();
  if (!farm) return;  // no city settings: the accessor has said so
  if (!hasFocus) {
    // A loss reported before the launch report (a window opened behind others) keeps the moment
    // of the last session: that absence is still unpaid, and the timers did not run meanwhile.
    if (present_) farm->RecordOfflineTime();
    present_ = false;
    farm->SetAway(true);
    return;
  }
  const bool returning = !present_;
  present_ = true;
  farm->SetAway(false);
  if (!returning || !IsFarmOrMainShown()) return;
  int64_t totalIncome = 0, offlineDuration = 0;
  if (!farm->PickUpOfflieIncome(totalIncome, offlineDuration)) return;
  // The gold is in the purse already; the screen tells the player and offers the video bonus.
  if (OfflinePanel* panel = UIManager::Instance()->OpenPanel<OfflinePanel>()) panel->SetData(totalIncome, offlineDuration);
}

void GameMain::OnApplicationQuit() {
  if (!present_ || !GameCityMgr) return;
  if (GameFarm* farm = GameCityMgr->GetFarm()) farm->RecordOfflineTime();
  present_ = false;
}

void GameMain::SetVolume(float value) {
  SystemData system = SystemData::GetLocalData();
  system.SetVolume(value);
  if (AudioMgr* audio = GetAudioMgr()) audio->SetVolume(value);
}

void GameMain::EnableVibrate(bool enable) {
  SystemData system = SystemData::GetLocalData();
  system.EnableVibrate(enable);
  Vibration::enable = enable;
}

void GameMain::OnDestroy() {
  if (instance_.Get() != this) return;
  RewardPanel::StopStoreRewards();
  instance_.Reset();
}

SettingMananger* GameMain::GetSettingMgr() const {
  return settingMgr ? settingMgr.Get() : SettingMananger::instance();
}

const GameSetting& GameMain::GetGameSetting() const {
  static const GameSetting empty{};
  SettingMananger* s = GetSettingMgr();
  return s ? s->GetGameSetting() : empty;
}

const CitySetting* GameMain::GetCitySetting() const {
  SettingMananger* s = GetSettingMgr();
  return s ? s->GetCitySetting() : nullptr;
}

const UIPrefabSetting* GameMain::GetUIPrefabSetting() const {
  SettingMananger* s = GetSettingMgr();
  return s ? s->GetUIPrefabSetting() : nullptr;
}

const CheckInSetting* GameMain::GetCheckInSetting() const { return &GetGameSetting().checkInSetting; }

const EventPrizeSetting* GameMain::GetEventPrizeSetting() const { return &GetGameSetting().eventPrizeSetting; }

PersistentDataMgr& GameMain::GetDataMgr() {
  if (!dataMgr) dataMgr = std::make_shared<PersistentDataMgr>();
  return *dataMgr;
}

std::shared_ptr<UserData> GameMain::GetUserData(bool refresh) { return GetDataMgr().GetUserData(refresh); }

std::shared_ptr<CheckInData> GameMain::GetCheckInData(bool refresh) {
  if (refresh || !checkInData) checkInData = std::make_shared<CheckInData>(CheckInData::GetLocalData());
  return checkInData;
}

hr::Camera* GameMain::GameCamera() {
  if (!_GameCamera.IsAlive()) _GameCamera = hr::Camera::Main();
  return _GameCamera.Get();
}

hr::Vec2 GameMain::ViewSize() {
  // Measured afresh each time: a desktop window can change its shape while the game runs, and
  // a size kept from the launch would lay the next level out for a screen that is gone. It is
  // the view at the camera's normal half-height: the boss fight zooms the camera in for a moment,
  // and the field (fences, truck, spawn point, backdrop) must not close in with it.
  hr::Vec2 view = Sprite2DHelper::CalcScreenWorldSize(GameCamera());
  const float home = GetGameSetting().CameraData.OrthoSize;
  if (view.y > 0 && home > 0) view = view * (2 * home / view.y);
  _ViewSize = view;
  return *_ViewSize;
}

}  // namespace hayride
