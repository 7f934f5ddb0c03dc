// RadioPanel: the farm radio's giveaway, opened from the main menu's rocking radio while a
// reward event runs. Each opening draws one prize of the event prizes at random and proposes it
// ("ProposalPanel": the offer, the prize, "BtnAds" to watch a video for it, "BtnClose"). The
// prize is paid only when the rewarded video reports it earned, once per opening; then the
// reward pop-up shows it and the "ResultPanel" replaces the offer ("BtnLeave" closes).
#pragma once

#include <optional>

#include "core/settings/prize_settings.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

class RadioPanel : public BasePanel {
 public:
  void InitPanel() override;
  // Every opening draws a new prize and shows the offer.
  void Open() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override;

  // "BtnAds": asks for the rewarded video. False when none is ready.
  bool WatchAd();
  // The video's good end: pays the prize (once) and shows the result.
  void OnAdReward();

  const std::optional<EventPrize>& prize() const { return curPrize; }
  bool Paid() const { return paid_; }
  bool ShowingResult() const;

 private:
  void ShowTexts();

  std::optional<EventPrize> curPrize;
  hr::Ref<hr::Text> ProposalContent, ResultContent, TxtResultReward, TxtPrizeName, TxtAdHint;
  hr::Ref<hr::Image> ImgPrize, ImgResultPrize;
  hr::Ref<hr::Node> ProposalPanel, ResultPanel;
  bool paid_ = false;
  int opening_ = 0;       // which opening a video's answer belongs to
};

}  // namespace hayride
