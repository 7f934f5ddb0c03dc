#include "ui/main_panel.h"

#include "engine/node.h"
#include "ui/dialog_box.h"
#include "util/timer_obj.h"

namespace hayride {

void MainPanel::InitPanel() {}

void MainPanel::Open() { BasePanel::Open(); }

void MainPanel::Close() { BasePanel::Close(); }

void MainPanel::RefreshPanel() {}

void MainPanel::LocalizationRefresh() {}

void MainPanel::StartGameMethod(int /*levelId*/) {}
void MainPanel::RefreshGold() {}
void MainPanel::RefreshDiamond() {}
void MainPanel::ChangeCarSkin() {}
void MainPanel::ChangeRoleSkin() {}
void MainPanel::RefreshTruckLv(bool /*playParticle*/) {}
void MainPanel::RefreshWeapon() {}
void MainPanel::RefreshAchievementFlag() {}
void MainPanel::LoadCityBG() {}
void MainPanel::MoveBtnGroup(bool /*close*/) {}
void MainPanel::BtnUpgradeOnClick() {}
void MainPanel::OnEventStart(const GameEvent& /*event*/, TimerObj* /*timer*/) {}
void MainPanel::OnEventOver(const GameEvent& /*event*/) {}
void MainPanel::BtnAdClick() {}
bool MainPanel::IsRadioRocking() const { return false; }
bool MainPanel::IsWeaponShaking() const { return false; }
void MainPanel::OnRefreshTick() {}

}  // namespace hayride
