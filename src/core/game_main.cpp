#include "core/game_main.h"

#include "core/debuger.h"
#include "core/setting_mananger.h"
#include "data/persistent_data_mgr.h"
#include "data/check_in_data.h"
#include "data/user_data.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/time.h"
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
}

void GameMain::Start() {}

void GameMain::OnApplicationFocus(bool) {}

void GameMain::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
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
  if (!_GameCamera.Alive()) _GameCamera = hr::Camera::Main();
  return _GameCamera.Get();
}

hr::Vec2 GameMain::ViewSize() {
  if (!_ViewSize) _ViewSize = Sprite2DHelper::CalcScreenWorldSize(GameCamera());
  return *_ViewSize;
}

}  // namespace hayride
