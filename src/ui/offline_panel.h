// OfflinePanel: what the farm earned while the game was away. The root opens it when focus
// returns on the main menu or the farm and the farm paid something (GameMain::OnApplicationFocus);
// the gold is already in the player's purse when it shows.
//
//   UIManager::Instance()->OpenPanel<OfflinePanel>()->SetData(gold, seconds);
//
// "BtnGet" closes it. "BtnAd" plays a rewarded video; a finished video pays twice the income once
// more (three times in all), closes the panel and shows the gold in the reward pop-up. The bonus
// is paid at most once per SetData, however many results the ad reports.
#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

class OfflinePanel : public BasePanel {
 public:
  int64_t income = 0;
  int64_t duration = 0;  // seconds away that were paid for

  void InitPanel() override;
  void OnDestroy() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override { RefreshPanel(); }

  void SetData(int64_t income, int64_t duration);

  // "{h} h {m} min {s} s" from the localized texts; the hours only when there is at least one;
  // " Max" appended when `duration` reaches `limitMax`.
  static std::string DurationText(int64_t duration, int64_t limitMax);

  // The rewarded video's result.
  void RewardAdCallback(bool isSuccessed, const std::string& msg);

  bool BonusPaid() const { return bonusPaid_; }

 private:
  void BtnGetOnClick();
  void BtnAdOnClick();

  hr::Ref<hr::Text> TxtIncome;
  hr::Ref<hr::Text> TxtOfflineDuration;
  hr::Ref<hr::Text> TxtBonus;
  bool bonusPaid_ = false;
};

}  // namespace hayride
