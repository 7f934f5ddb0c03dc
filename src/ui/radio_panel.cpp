/*
 * Carries one prize from a random draw to its payout. Open picks curPrize and clears paid_,
 * RefreshPanel and ShowTexts draw whatever was picked, WatchAd ties the video's answer to the
 * current opening_ number, and OnAdReward pays and swaps the offer for the result. Drawing, asking
 * and paying each test curPrize first, so an opening that found no prize can neither request a
 * video nor pay.
 */
#include "ui/radio_panel.h"

#include <string>

#include "core/debuger.h"
#include "core/game_main.h"
#include "economy/reward_operator.h"
#include "gameplay/items/item_art.h"
#include "services/ads/rewarded_video.h"
#include "services/analytics/game_track.h"
#include "services/localization_manager.h"
#include "ui/checkin_sounds.h"
#include "ui/gold_panel.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"
#include "util/script_utils.h"

namespace hayride {

namespace {

hr::Node* FindNode(const hr::Node* root, std::string_view name) { return ScriptUtils::FindTheChildNode(root, name); }

// An empty key gives an empty string without a lookup; ShowTexts relies on that to notice an
// operator that names nothing.
std::string Loc(const std::string& key) {
  return key.empty() ? std::string() : LocalizationManager::instance().GetLanguageText(key);
}

}  // namespace

void RadioPanel::InitPanel() {
  ProposalContent = GetChildComponentByName<hr::Text>("ProposalContent");
  ResultContent = GetChildComponentByName<hr::Text>("ResultContent");
  TxtResultReward = GetChildComponentByName<hr::Text>("TxtResultReward");
  TxtPrizeName = GetChildComponentByName<hr::Text>("TxtPrizeName");
  ImgPrize = GetChildComponentByName<hr::Image>("ImgPrize");
  ImgResultPrize = GetChildComponentByName<hr::Image>("ImgResultPrize");
  ProposalPanel = FindNode(node(), "ProposalPanel");
  ResultPanel = FindNode(node(), "ResultPanel");
  auto close = [] {
    checkin_ui::PlayClose();
    UIManager::Instance()->ClosePanel<RadioPanel>();
  };
  AddBtnBtnEvent("BtnClose", close);
  AddBtnBtnEvent("BtnLeave", close);
  AddBtnBtnEvent("BtnAds", [this] {
    checkin_ui::PlayClick();
    WatchAd();
  });
}

void RadioPanel::Open() {
  // The draw belongs to the opening: a redraw while open (a language change) keeps the prize.
  ++opening_;
  // The payment flag and the old prize are cleared before the draw, so a failed draw leaves no
  // prize rather than the previous one.
  paid_ = false;
  curPrize.reset();
  GameMain* root = GameMain::instance();
  const EventPrizeSetting* setting = root ? root->GetEventPrizeSetting() : nullptr;
  if (setting && !setting->prizes.empty()) {
    int i = ScriptUtils::GetRandomInt(0, static_cast<int>(setting->prizes.size()));
    curPrize = setting->prizes[static_cast<size_t>(i)];
  } else {
    Debuger::LogError("radio: the event prize settings list no prize");
  }
  // The last opening may have ended on the result, so both nodes are set here, before the base
  // class opens the panel.
  if (hr::Node* n = ProposalPanel.Get()) n->SetActive(true);
  if (hr::Node* n = ResultPanel.Get()) n->SetActive(false);
  BasePanel::Open();
}

// Pictures are set only here; LocalizationRefresh redraws just the texts, since the prize picture
// does not depend on the language.
void RadioPanel::RefreshPanel() {
  if (curPrize) {
    hr::SpritePtr picture = LoadSpriteRef(curPrize->image);
    if (hr::Image* img = ImgPrize.Get()) img->SetSprite(picture);
    if (hr::Image* img = ImgResultPrize.Get()) img->SetSprite(picture);
  }
  ShowTexts();
}

void RadioPanel::LocalizationRefresh() { ShowTexts(); }

void RadioPanel::ShowTexts() {
  if (!curPrize) return;
  if (hr::Text* t = ProposalContent.Get()) t->SetText(Loc(curPrize->content_1));
  if (hr::Text* t = ResultContent.Get()) t->SetText(Loc(curPrize->content_2));
  // ShowReward's answer is itself a text key, so it goes through Loc like the prize's own fields.
  std::string reward = curPrize->rewardOperator ? Loc(curPrize->rewardOperator->ShowReward(*curPrize)) : std::string();
  // Operators that name nothing (the skins) would leave the line under the picture blank.
  if (reward.empty()) reward = Loc(curPrize->name);
  if (hr::Text* t = TxtResultReward.Get()) t->SetText(reward);
  if (hr::Text* t = TxtPrizeName.Get()) {
    std::string name = Loc(curPrize->name);
    // Only gold with a positive count gets its amount in front: count 500 gives the formatted 500,
    // a space and the name, while count 0 shows the name alone.
    if (curPrize->type == Prize::PrizeType::Gold && curPrize->count > 0)
      name = ProjectHelper::ShowNumber(static_cast<int64_t>(curPrize->count), true) + " " + name;
    t->SetText(name);
  }
}

// Reads the node's own active flag, which OnAdReward sets and the next Open clears.
bool RadioPanel::ShowingResult() const {
  hr::Node* n = ResultPanel.Get();
  return n && n->IsActiveSelf();
}

bool RadioPanel::WatchAd() {
  // A second video while one plays is refused by the ad service itself (none is ready then).
  if (!curPrize || paid_) return false;
  // Copied now because opening_ moves on: a video asked for in opening 3 that ends during opening
  // 4 compares 3 with 4 and pays nothing.
  const int opening = opening_;
  bool asked = PlayRewardedVideo(
      [opening, guard = hr::Ref<RadioPanel>(this)] {
        // The panel may be gone, or closed and opened again with another prize, by the time
        // the video ends: the answer pays only the opening that asked for it.
        RadioPanel* panel = guard.Get();
        if (!panel || opening != panel->opening_) return;
        panel->OnAdReward();
      },
      TrackEventName::RadioAd);
  return asked;
}

void RadioPanel::OnAdReward() {
  if (!curPrize || paid_) return;
  // Set before the operator runs, so a second answer arriving during or after the payout stops at
  // the check above.
  paid_ = true;
  if (curPrize->rewardOperator) {
    curPrize->rewardOperator->RewardOperate(*curPrize);
    curPrize->rewardOperator->ShowRewardUI(*curPrize);
  } else {
    Debuger::LogError("radio prize \"" + curPrize->name + "\" has no reward operator");
  }
  // An open gold panel is redrawn after the payout, so it does not keep showing the amount from
  // before it.
  if (UIManager::Instance()->IsShowed("GoldPanel"))
    if (auto* gold = UIManager::Instance()->GetShowedPanel<GoldPanel>()) gold->RefreshPanel();
  if (hr::Node* n = ProposalPanel.Get()) n->SetActive(false);
  if (hr::Node* n = ResultPanel.Get()) n->SetActive(true);
}

}  // namespace hayride
