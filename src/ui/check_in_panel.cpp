/*
 * Draws the check-in state that GameMain holds and hands a collected prize back to it.
 * RefreshPanel works out every card's look and CurPrize from the number of check-ins so far and
 * whether a reward is due. Collect spends CurPrize, moves the tutorial on and refreshes again, so
 * a refresh has to come before a collect can pay. TryClose asks the same tutorial data whether the
 * panel may go and whether the next step should start. The hooks it calls live in one static
 * pointer, not in the panel.
 */
#include "ui/check_in_panel.h"

#include <string>
#include <utility>

#include "core/debuger.h"
#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "gameplay/items/item_art.h"
#include "services/localization_components.h"
#include "services/localization_manager.h"
#include "ui/checkin_sounds.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"

namespace hayride {

namespace {

// Built on first use and never null: SetTutorialHooks puts a default object in place of a null
// argument, so TutorialHooks can dereference without a check.
std::shared_ptr<CheckInTutorialHooks>& Hooks() {
  static std::shared_ptr<CheckInTutorialHooks> hooks = std::make_shared<CheckInTutorialHooks>();
  return hooks;
}

TutorialData* Tutorial() {
  GameMain* root = GameMain::instance();
  return root ? root->GetDataMgr().GetTutorialData(false).get() : nullptr;
}

void ShowNode(hr::Component* c, bool on) {
  if (c) c->node()->SetActive(on);
}

}  // namespace

// --- CheckInItem ----------------------------------------------------------------------------------

void CheckInItem::Awake() { FindWidgets(); }

void CheckInItem::FindWidgets() {
  // Awake and SetData both come through here, so a card can be filled before its Awake has run;
  // the flag keeps the lookups to one round.
  if (found_) return;
  found_ = true;
  const hr::Node* n = node();
  ImgCheck = ScriptUtils::GetChildComponetScript<hr::Image>(n, "ImgCheck");
  ImgReward = ScriptUtils::GetChildComponetScript<hr::Image>(n, "ImgReward");
  ImgToday = ScriptUtils::GetChildComponetScript<hr::Image>(n, "ImgToday");
  ImgDone = ScriptUtils::GetChildComponetScript<hr::Image>(n, "ImgDone");
  TxtNum = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtNum");
  TxtDay = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtDay");
}

void CheckInItem::SetData(const Prize& p, bool checked, bool today) {
  FindWidgets();
  // Keeps the address, not a copy. LocalizationRefresh reads the prize again later, so the
  // settings it belongs to must outlive this use.
  prize = &p;
  Checked = checked;
  today_ = today;
  ShowNode(ImgCheck.Get(), checked);
  ShowNode(ImgDone.Get(), checked);
  ShowNode(ImgToday.Get(), today);
  if (hr::Image* img = ImgReward.Get()) img->SetSprite(LoadSpriteRef(p.image));
  if (hr::Text* t = TxtNum.Get())
    t->SetText(p.count > 0 ? "x" + ProjectHelper::ShowNumber(static_cast<int64_t>(p.count), true) : std::string());
  LocalizationRefresh();
}

void CheckInItem::LocalizationRefresh() {
  // A card that was never given a prize, such as one beyond the end of the calendar, has no text
  // to translate.
  if (!prize) return;
  if (hr::Text* t = TxtDay.Get()) t->SetText(LocalizationManager::instance().GetLanguageText(prize->content_1));
}

// --- CheckInPanel ---------------------------------------------------------------------------------

void CheckInPanel::SetTutorialHooks(std::shared_ptr<CheckInTutorialHooks> hooks) {
  Hooks() = hooks ? std::move(hooks) : std::make_shared<CheckInTutorialHooks>();
}

CheckInTutorialHooks& CheckInPanel::TutorialHooks() { return *Hooks(); }

void CheckInPanel::InitPanel() {
  for (CheckInItem* item : node()->GetComponentsInChildren<CheckInItem>(true)) checkInItems.emplace_back(item);
  BtnCollect = AddBtnBtnEvent("BtnCollect", [this] { Collect(); });
  BtnComplete = AddBtnBtnEvent("BtnComplete", [this] { TryClose(); });
  AddBtnBtnEvent("BtnBG", [this] { TryClose(); });
}

void CheckInPanel::RefreshPanel() {
  GameMain* root = GameMain::instance();
  if (!root) return;
  const CheckInSetting* setting = root->GetCheckInSetting();
  const int times = root->GetCheckInTimes();
  const bool canCollect = root->HasCheckInReward();
  CurPrize = nullptr;
  for (size_t i = 0; i < checkInItems.size(); ++i) {
    CheckInItem* item = checkInItems[i].Get();
    if (!item) continue;
    // Cards and prizes are matched by index; surplus cards are hidden, and without settings all of
    // them are.
    if (!setting || i >= setting->prizes.size()) {
      item->node()->SetActive(false);
      continue;
    }
    const Prize& prize = setting->prizes[i];
    // With times = 2 and a reward due, cards 0 and 1 are ticked and card 2 is today's. With no
    // reward due, no card is highlighted and CurPrize stays null.
    const bool today = canCollect && static_cast<int>(i) == times;
    if (today) CurPrize = &prize;
    item->node()->SetActive(true);
    item->SetData(prize, static_cast<int>(i) < times, today);
  }
  ShowNode(BtnCollect.Get(), canCollect);
  ShowNode(BtnComplete.Get(), !canCollect);
  // Once the whole calendar is collected there is no "tomorrow" to promise.
  if (hr::Button* done = BtnComplete.Get())
    if (auto* label = ScriptUtils::GetChildComponetScript<StaticTextLocalization>(done->node(), "Label")) {
      const bool usedUp = setting && times >= setting->Times;
      label->key = usedUp ? "Ci_CheckIn_AllDone" : "Ci_CheckIn_Done";
      label->LocalizationMethod();
    }
}

void CheckInPanel::LocalizationRefresh() {
  for (auto& item : checkInItems)
    if (CheckInItem* i = item.Get()) i->LocalizationRefresh();
}

void CheckInPanel::Collect() {
  GameMain* root = GameMain::instance();
  if (!root) return;
  // The button is hidden once today's prize is taken; a second press in the same frame, or a
  // caller reaching this past the button, must not pay the day twice.
  if (!CurPrize || !root->HasCheckInReward()) {
    Debuger::LogWarning("check-in: no prize to collect now");
    RefreshPanel();
    return;
  }
  // The id is copied and CurPrize cleared before the reward is paid, so a nested call to Collect
  // stops at the check above.
  const int prizeId = CurPrize->id;
  CurPrize = nullptr;
  root->CheckInReward(prizeId);
  if (TutorialData* t = Tutorial(); t && t->Main_3()) {
    t->CompleteClickCheckIn();
    t->CompleteMain_3();
  }
  checkin_ui::PlayClick();
  RefreshPanel();
}

void CheckInPanel::TryClose() {
  TutorialData* t = Tutorial();
  // The tutorial's check-in step waits for the collect. With nothing to collect (the tutorial
  // replayed after today's prize was taken) it cannot be done, so the panel closes as usual.
  GameMain* root = GameMain::instance();
  if (t && t->Main_3() && root && root->HasCheckInReward()) return;
  checkin_ui::PlayClose();
  UIManager::Instance()->ClosePanel<CheckInPanel>();
  // Asked after the close, so the hook starts the next tutorial step with this panel already out
  // of the way.
  if (t && t->Main_4()) TutorialHooks().InitMain_4();
}

}  // namespace hayride
