/*
 * Shows the gold earned while away and offers to add twice as much for a rewarded video. SetData
 * stores the figures and re-arms the bonus, then RefreshPanel writes the texts, as it does again
 * when the language changes. The ad button only starts the video; payment happens later in
 * RewardAdCallback, which reads the stored income, so SetData must come before a result arrives.
 */
#include "ui/offline_panel.h"

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "data/user_data.h"
#include "farm/game_farm.h"
#include "services/ads/game_ad.h"
#include "services/analytics/game_track.h"
#include "services/audio_mgr.h"
#include "services/localization_manager.h"
#include "ui/reward_panel.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"

namespace hayride {

namespace {

AudioMgr* Audio() {
  GameMain* root = GameMain::instance();
  return root ? root->GetAudioMgr() : nullptr;
}

// The gold counter overlay redraws itself when it is on screen.
void RefreshShownGoldPanel() {
  for (BasePanel* p : UIManager::Instance()->GetAllShowedPanel())
    if (p->TypeName() == "GoldPanel") p->RefreshPanel();
}

}  // namespace

void OfflinePanel::InitPanel() {
  TxtIncome = GetChildComponentByName<hr::Text>("TxtIncome");
  TxtOfflineDuration = GetChildComponentByName<hr::Text>("TxtOfflineDuration");
  TxtBonus = GetChildComponentByName<hr::Text>("TxtBonus");
  AddBtnBtnEvent("BtnGet", [this] { BtnGetOnClick(); });
  AddBtnBtnEvent("BtnAd", [this] { BtnAdOnClick(); });
  LocalizationManager::instance().AddLocalizationEvent(hr::Delegate<>(this, &OfflinePanel::RefreshPanel));
}

// Removes the same object and method pair that InitPanel registered, so a language change does not
// call into a destroyed panel.
void OfflinePanel::OnDestroy() {
  LocalizationManager::instance().RemoveLocalizationEvent(hr::Delegate<>(this, &OfflinePanel::RefreshPanel));
}

void OfflinePanel::SetData(int64_t gold, int64_t seconds) {
  income = gold;
  duration = seconds;
  // The panel instance can be handed out again for a later absence, so each new set of figures may
  // earn its own bonus.
  bonusPaid_ = false;
  RefreshPanel();
}

std::string OfflinePanel::DurationText(int64_t seconds, int64_t limitMax) {
  const auto& loc = LocalizationManager::instance();
  const int64_t s = seconds < 0 ? 0 : seconds;
  // Whole hours, not the hour of a day: a farm allowed more than a day away shows all of it.
  const int64_t hours = s / 3600, minutes = s / 60 % 60, rest = s % 60;
  std::string text;
  if (hours > 0) text = loc.GetLanguageText("OfflineDuration_H", hours);
  text += loc.GetLanguageText("OfflineDuration_MS", minutes, rest);
  // Tests the raw argument, not the clamped one. For example, 93784 seconds gives 26 hours, 3
  // minutes and 4 seconds, with the suffix added if the limit is 93784 or less.
  if (seconds >= limitMax) text += " " + loc.GetLanguageText("Label_Max");
  return text;
}

void OfflinePanel::RefreshPanel() {
  if (TxtIncome) TxtIncome->SetText(ProjectHelper::ShowNumber(income, true));
  GameMain* root = GameMain::instance();
  GameFarm* farm = root ? root->GetGameFarm() : nullptr;
  // Without a farm the limit is out of practical reach, so the duration shows without the suffix.
  const int64_t limitMax = farm ? farm->setting.offlineDurationLimitMax : INT64_MAX;
  if (TxtOfflineDuration) TxtOfflineDuration->SetText(DurationText(duration, limitMax));
  if (TxtBonus) TxtBonus->SetText("+" + ProjectHelper::ShowNumber(2 * income, true));
}

void OfflinePanel::BtnGetOnClick() {
  if (AudioMgr* a = Audio()) a->PlayClose();
  UIManager::Instance()->ClosePanel<OfflinePanel>();
}

void OfflinePanel::BtnAdOnClick() {
  if (AudioMgr* a = Audio()) a->PlayClick();
  auto& ad = GameAd::instance();
  if (!ad.IsRewardReady()) return;
  // The result may come after the panel is gone; the callback then finds null here and does
  // nothing.
  hr::Ref<OfflinePanel> self(this);
  ad.SetRewardAdResultCallback([self](bool ok, const std::string& msg) {
    if (OfflinePanel* p = self.Get()) p->RewardAdCallback(ok, msg);
  });
  ad.ShowRewardAd();
  MyGameTrack::instance().NormalEvent(TrackEventName::OfflineAd);
}

void OfflinePanel::RewardAdCallback(bool isSuccessed, const std::string& msg) {
  if (!isSuccessed) {
    Debuger::Log("reward failed:" + msg);
    return;
  }
  // A result reported twice (or after the panel was handed new data) pays nothing more.
  if (bonusPaid_) return;
  bonusPaid_ = true;
  // The base income is not paid again: 150 already received plus a bonus of 300 makes 450.
  const int64_t bonus = 2 * income;
  GameMain* root = GameMain::instance();
  if (GameLogicController* level = root ? root->GetLogicController() : nullptr)
    level->AddGold(bonus);
  else if (root)
    root->GetUserData()->AddGold(bonus);
  UIManager::Instance()->ClosePanel<OfflinePanel>();
  RefreshShownGoldPanel();
  // The gold is already credited, so a pop-up that fails to open costs the player nothing.
  if (RewardPanel* reward = UIManager::Instance()->OpenPanel<RewardPanel>())
    reward->ShowGoldReward(ProjectHelper::ShowNumber(bonus, true), [] {
      if (AudioMgr* a = Audio()) a->PlayClose();
      UIManager::Instance()->ClosePanel<OfflinePanel>();
    });
}

}  // namespace hayride
