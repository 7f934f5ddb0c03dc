/*
 * Turns the achievement manager's records into list items, which recycled cells draw and claim.
 * RefreshPanel copies each record into an item whose handler leads back to the panel. A cell's
 * click calls that handler; the panel has the manager pay and rebuilds the list, and the cell then
 * opens the reward pop-up from values it saved beforehand. The items are shared pointers held in
 * shown_ and handed to the list, while a cell keeps only a plain pointer.
 */
#include "ui/achievement_panel.h"

#include <algorithm>
#include <utility>

#include "core/game_main.h"
#include "engine/node_template.h"
#include "gameplay/items/item_art.h"
#include "meta/game_achievement.h"
#include "services/audio_mgr.h"
#include "ui/reward_panel.h"
#include "ui/ui_manager.h"

namespace hayride {

namespace {

// Null when there is no game root, so every caller here tests the result before using it.
GameAchievement* Achievements() {
  GameMain* root = GameMain::instance();
  return root ? root->GetGameAchievementMgr() : nullptr;
}

AudioMgr* Audio() {
  GameMain* root = GameMain::instance();
  return root ? root->GetAudioMgr() : nullptr;
}

// The bar's fill is a rounded pill as long as the share reached: it spans that share of its
// parent (the bar's track), never shorter than it is tall so its round ends keep their shape,
// and it is hidden at nothing reached.
void ShowProgress(hr::Image* bar, float share) {
  bar->SetFillAmount(share);
  auto* rect = bar->GetComponent<hr::RectTransform>();
  auto* track = bar->node()->parent() ? bar->node()->parent()->GetComponent<hr::RectTransform>() : nullptr;
  // Set before the early return, so a bar hidden at zero comes back once its recycled cell is
  // bound to an achievement with progress.
  bar->node()->SetActive(share > 0);
  if (!rect || !track || share <= 0) return;
  const float width = track->rect().width;
  const float inset = rect->offsetMin().x - rect->offsetMax().x;  // left inset + right inset
  // An inset at the top makes offsetMax.y negative: on a bar stretched over a track 30 tall, with
  // 3 below and 3 above, this is 30 - (3 + 3) = 24.
  const float tall = track->rect().height - (rect->offsetMin().y - rect->offsetMax().y);
  // The anchor at which the fill is as wide as it is tall. With a track 300 wide, a height of 24
  // and side insets of 6 in all, (24 + 6) / 300 = 0.1, so a share of 0.02 is drawn at 0.1. A track
  // without width gives 0 instead of a division by zero.
  float least = width > 0 ? (tall + inset) / width : 0;
  // Only the right anchor moves, so the authored insets stay as they are. The clamp matters on a
  // very short track, where the least share can pass 1.
  rect->SetAnchorMax({std::clamp(std::max(share, least), 0.0f, 1.0f), rect->anchorMax().y});
}

}  // namespace

bool HasClaimableAchievement() {
  GameAchievement* a = Achievements();
  return a && a->HasAchievementComplete();
}

// --- one achievement ---------------------------------------------------------------------------

void UIAchievementItem::Awake() {
  // Lookups happen once per cell, and a widget the template lacks is skipped later by the null
  // tests in RefreshUI.
  BtnReceive = ScriptUtils::GetChildComponetScript<hr::Button>(node(), "BtnReceive");
  if (hr::Button* b = BtnReceive.Get()) {
    ImgBtnReceive = b->GetComponent<hr::Image>();
    TxtReceive = ScriptUtils::GetChildComponetScript<hr::Text>(b->node(), "TxtReceive");
    TxtReceiveNum = ScriptUtils::GetChildComponetScript<hr::Text>(b->node(), "TxtReceiveNum");
    // Remembered because RefreshUI writes 0 into the outline of a greyed button and needs the
    // authored width to bring it back.
    if (TxtReceive) receiveOutline_ = TxtReceive->outlineWidth;
    if (hr::Node* ready = b->node()->FindChild("ImgReady")) ImgReady = ready;
    // Attached once per cell, not per item: the click reads data_ when it happens, so a recycled
    // cell claims the achievement it shows now.
    b->onClick.AddListener([this] { BtnReceiveOnClick(); });
  }
  if (auto* r = ScriptUtils::GetChildComponetScript<hr::RectTransform>(node(), "ImgReceived")) ImgReceived = r->node();
  ImgIcon = ScriptUtils::GetChildComponetScript<hr::Image>(node(), "ImgIcon");
  ImgSliderProgress = ScriptUtils::GetChildComponetScript<hr::Image>(node(), "ImgSliderProgress");
  TxtName = ScriptUtils::GetChildComponetScript<hr::Text>(node(), "TxtName");
  TxtContent = ScriptUtils::GetChildComponetScript<hr::Text>(node(), "TxtContent");
  TxtProgress = ScriptUtils::GetChildComponetScript<hr::Text>(node(), "TxtProgress");
}

void UIAchievementItem::UpdateContent(hr::ScrollItemData& item) {
  auto* d = dynamic_cast<UIAchievementData*>(&item);
  // An item of another type is ignored and the cell keeps what it showed before.
  if (!d) return;
  data_ = d;  // the list keeps its items while a cell is bound to them
  RefreshUI();
}

float UIAchievementItem::Progress() const {
  // A target of zero or less counts as reached, which also avoids dividing by zero. Otherwise 3 of
  // 12 gives 0.25, and 15 of 12 is held at 1.
  if (!data_ || data_->targetNum <= 0) return 1;
  return std::clamp(static_cast<float>(data_->currentNum) / static_cast<float>(data_->targetNum), 0.0f, 1.0f);
}

bool UIAchievementItem::IsReceivedShown() const { return ImgReceived && ImgReceived->IsActiveSelf(); }

void UIAchievementItem::RefreshUI() {
  const UIAchievementData* d = data_;
  if (!d) return;
  if (ImgIcon) ImgIcon->SetSprite(d->spriteIcon);
  if (TxtName) TxtName->SetText(d->name);
  if (TxtContent) TxtContent->SetText(d->content);
  if (TxtReceiveNum) TxtReceiveNum->SetText(std::to_string(d->amount()));
  // Set for both outcomes, since a reused cell still carries the look of the achievement it showed
  // before.
  if (ImgReceived) ImgReceived->SetActive(d->isReceived);
  if (hr::Button* b = BtnReceive.Get()) {
    b->node()->SetActive(!d->isReceived);
    // The button's looks are left alone while it is hidden; the next unclaimed item bound to this
    // cell sets them again.
    if (!d->isReceived) {
      b->SetInteractable(d->isComplete);
      if (ImgReady) ImgReady->SetActive(d->isComplete);
      if (ImgBtnReceive) {
        const hr::SpritePtr& look = d->isComplete ? ImgBgNormal : ImgBgDisable;
        if (look) ImgBtnReceive->SetSprite(look);
      }
      hr::Color c = d->isComplete ? ColorTxtNormal : ColorTxtDisable;
      // A greyed button drops the texts' outline, which only reads on the coloured face.
      for (hr::Text* t : {TxtReceive.Get(), TxtReceiveNum.Get()}) {
        if (!t) continue;
        t->SetColor(c);
        t->outlineWidth = d->isComplete ? receiveOutline_ : 0;
      }
    }
  }
  // The text shows the counts unclamped, so a count past the target reads "15 / 12" while the bar
  // stops at full.
  if (TxtProgress) TxtProgress->SetText(std::to_string(d->currentNum) + " / " + std::to_string(d->targetNum));
  if (hr::Image* bar = ImgSliderProgress.Get()) ShowProgress(bar, Progress());
}

void UIAchievementItem::BtnReceiveOnClick() {
  // Copies first: a successful claim rebuilds the list, freeing the item this cell shows.
  if (!data_ || !data_->receiveHandler) return;
  const ReceiveAchievementAction handler = data_->receiveHandler;
  const int id = data_->id;
  const bool diamonds = data_->IsDiamondReward();
  const int amount = data_->amount();
  // From here on data_ may point at another item, so only the local copies are used.
  if (!handler(id)) return;
  // A gold reward ends here: it is claimed, but the pop-up is for diamonds alone.
  if (!diamonds) return;
  if (RewardPanel* reward = UIManager::Instance()->OpenPanel<RewardPanel>())
    reward->ShowDiamondReward(std::to_string(amount), nullptr);
}

// --- the screen --------------------------------------------------------------------------------

void AchievementPanel::InitPanel() {
  ScrollController = GetChildComponentByName<MyScrollviewController>("ScrollController");
  AddBtnBtnEvent("BtnBack", [this] { BtnBackOnClick(); });
  if (MyScrollviewController* l = ScrollController.Get()) l->SetCellTemplate(ItemPrefab);
}

void AchievementPanel::RefreshPanel() {
  GameAchievement* a = Achievements();
  MyScrollviewController* l = ScrollController.Get();
  if (!a || !l) return;
  const auto& loc = LocalizationManager::instance();
  // Two lists keep the manager's order within each group: 1 claimed, 2 open, 3 claimed, 4 open is
  // shown as 2, 4, 1, 3.
  std::vector<std::shared_ptr<UIAchievementData>> open, claimed;
  for (const StarAchievement* s : a->GetAllStarAchievements()) {
    auto d = std::make_shared<UIAchievementData>();
    d->id = s->id;
    d->cityId = s->Condition.cityId;
    d->spriteIcon = LoadSpriteRef(s->icon);
    // Texts are translated while the items are built, which is why LocalizationRefresh rebuilds
    // the whole list.
    d->name = loc.GetLanguageText(s->name);
    d->content = loc.GetLanguageText(s->content);
    d->isComplete = s->isComplete;
    d->isReceived = s->isReceived;
    d->targetNum = s->Condition.starSum;
    d->currentNum = s->Condition.currentSum;
    d->rewardData = s->Reward;
    // Goes through the panel rather than straight to the manager, so that a successful claim also
    // redraws the list.
    d->receiveHandler = [this](int id) { return StarAchievementReceive(id); };
    (d->isReceived ? claimed : open).push_back(std::move(d));
  }
  shown_ = std::move(open);
  shown_.insert(shown_.end(), claimed.begin(), claimed.end());
  // The list takes base-class pointers, so a second vector is built; both vectors share the same
  // items.
  std::vector<std::shared_ptr<AbsUIScrollviewData>> items(shown_.begin(), shown_.end());
  l->SetCellData(items);
}

bool AchievementPanel::StarAchievementReceive(int id) {
  GameAchievement* a = Achievements();
  // A refused claim returns before the rebuild, leaving the list and the cells' item pointers as
  // they were.
  if (!a || !a->ReceiveStarAchievement(id)) return false;
  RefreshPanel();
  return true;
}

void AchievementPanel::BtnBackOnClick() {
  if (AudioMgr* audio = Audio()) audio->PlayClose();
  UIManager::Instance()->ClosePanel(panelName);
  // The main menu under it redraws, its "new" marker with it.
  UIManager* ui = UIManager::Instance();
  const std::vector<std::string> names = ui->ShowedPanelNames();
  const std::vector<BasePanel*> panels = ui->GetAllShowedPanel();
  // Names and panels are paired by index, and the loop stops at the shorter list.
  for (size_t i = 0; i < names.size() && i < panels.size(); ++i)
    if (names[i] == "MainPanel") panels[i]->RefreshPanel();
}

}  // namespace hayride
