/*
 * Shows queued rewards one at a time. Each Show… method packs its arguments into an openAction
 * closure and hands it to Enqueue, which runs it at once when nothing is on screen; BtnBGOnClick
 * later removes the head and runs the next closure or closes the panel. The isShowing flag decides
 * between starting and merely appending, and it stays set until the queue has run dry. Store
 * events enter the same queue through OnStoreReward.
 */
#include "ui/reward_panel.h"

#include <utility>

#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "economy/store_services.h"
#include "engine/tween.h"
#include "engine/ui/ui_tweens.h"
#include "gameplay/items/item_art.h"
#include "services/audio_mgr.h"
#include "ui/ui_manager.h"

namespace hayride {

namespace {

// Null while there is no game root; callers then go on without the sound.
AudioMgr* Audio() { return GameMain::instance() ? GameMain::instance()->GetAudioMgr() : nullptr; }

// An empty string hides the label's node, and a later non-empty one shows it again, which matters
// because successive rewards reuse the same labels.
void SetLabel(const hr::Ref<hr::Text>& text, const std::string& s) {
  if (hr::Text* t = text.Get()) {
    t->SetText(s);
    t->node()->SetActive(!s.empty());
  }
}

// The store's show-reward event reaches the panel through this one handler (one identity, so it
// can be taken out again and is never added twice).
const hr::Delegate<const RewardShow&>& StoreHandler() {
  static const hr::Delegate<const RewardShow&> handler(
      [](const RewardShow& show) { RewardPanel::OnStoreReward(show); });
  return handler;
}

}  // namespace

void RewardPanel::InitPanel() {
  RewardCurrency = ScriptUtils::FindTheChildNode(node(), "RewardCurrency");
  RewardCommon = ScriptUtils::FindTheChildNode(node(), "RewardCommon");
  RewardAnimal = ScriptUtils::FindTheChildNode(node(), "RewardAnimal");
  RewardTextNum = GetChildComponentByName<hr::Text>("RewardTextNum");
  ImgCurrency = GetChildComponentByName<hr::Image>("ImgCurrency");
  RewardImg2 = GetChildComponentByName<hr::Image>("RewardImg2");
  // The common and animal groups both hold children called RewardText, RewardText2 and RewardImg,
  // so each search starts at its own group; a search from the panel's root could not tell them
  // apart.
  if (hr::Node* common = RewardCommon.Get()) {
    CommonText = GetChildComponentByName<hr::Text>("RewardText", common);
    CommonText2 = GetChildComponentByName<hr::Text>("RewardText2", common);
    CommonImg = GetChildComponentByName<hr::Image>("RewardImg", common);
  }
  if (hr::Node* animal = RewardAnimal.Get()) {
    AnimalText = GetChildComponentByName<hr::Text>("RewardText", animal);
    AnimalText2 = GetChildComponentByName<hr::Text>("RewardText2", animal);
    AnimalImg = GetChildComponentByName<hr::Image>("RewardImg", animal);
  }
  Glow = ScriptUtils::FindTheChildNode(node(), "Glow");
  Burst = ScriptUtils::FindTheChildNode(node(), "Burst");
  Prize = ScriptUtils::FindTheChildNode(node(), "Prize");
  AddBtnBtnEvent("BtnBG", [this] { BtnBGOnClick(); });
  // Null matches no group, so all three start hidden until a reward picks one.
  ShowGroup(nullptr);
}

void RewardPanel::Open() {
  BasePanel::Open();
  if (AudioMgr* audio = Audio()) audio->PlayUnlock();
  if (hr::Node* glow = Glow.Get()) {
    // The spin loops without end, so any earlier one is killed first; otherwise a second opening
    // would leave two tweens turning the same node. One loop is a full turn of -360 degrees in 9
    // seconds, 40 degrees a second, and ends where it began, so the linear repeat shows no jump.
    hr::Tweens::Kill(glow);
    glow->SetLocalRotation(0);
    hr::Tweens::LocalRotate(glow, -360, 9)->SetEase(hr::Ease::Linear)->SetLoops(-1)->SetUpdate(true);
  }
}

// The glow's tween never finishes by itself, so it has to be stopped here.
void RewardPanel::Close() {
  if (hr::Node* glow = Glow.Get()) hr::Tweens::Kill(glow);
  BasePanel::Close();
}

// The amount is captured by value because the closure may run long after the call, once earlier
// rewards have been tapped away and the caller's string is gone.
RewardPanel* RewardPanel::ShowGoldReward(const std::string& rewardNum, std::function<void()> closeCallback) {
  Enqueue({[this, rewardNum] {
             ShowGroup(RewardCurrency.Get());
             SetPicture(ImgCurrency.Get(), spriteGold);
             if (GameMain* root = GameMain::instance())
               SetPicture(RewardImg2.Get(), root->GetGameSetting().commonSprites.LotsOfGold);
             SetLabel(RewardTextNum, rewardNum);
           },
           std::move(closeCallback)});
  return this;
}

// Shares the group, images and label with gold. Each closure fills them at the moment it is shown,
// so a diamond reward queued behind a gold one does not disturb what is on screen.
RewardPanel* RewardPanel::ShowDiamondReward(const std::string& rewardNum, std::function<void()> closeCallback) {
  Enqueue({[this, rewardNum] {
             ShowGroup(RewardCurrency.Get());
             SetPicture(ImgCurrency.Get(), spriteDiamond);
             if (GameMain* root = GameMain::instance())
               SetPicture(RewardImg2.Get(), root->GetGameSetting().commonSprites.LotsOfDiamond);
             SetLabel(RewardTextNum, rewardNum);
           },
           std::move(closeCallback)});
  return this;
}

// Only the sprite reference is queued; the sprite is loaded when the reward comes up. An empty
// second text hides its line.
RewardPanel* RewardPanel::ShowCommonReward(const std::string& rewardName, const std::string& rewardContent1,
                                           const SpriteRef& rewardImg, std::function<void()> closeCallback) {
  Enqueue({[this, rewardName, rewardContent1, rewardImg] {
             ShowGroup(RewardCommon.Get());
             SetLabel(CommonText, rewardName);
             SetLabel(CommonText2, rewardContent1);
             SetPicture(CommonImg.Get(), rewardImg);
           },
           std::move(closeCallback)});
  return this;
}

// The count is joined to the name without a separate label: "Cow" with count 2 reads "Cow X2", and
// a count of 1 still reads "X1".
RewardPanel* RewardPanel::ShowAnimalReward(const std::string& rewardName, const std::string& rewardContent1,
                                           const SpriteRef& rewardImg, int count,
                                           std::function<void()> closeCallback) {
  Enqueue({[this, rewardName, rewardContent1, rewardImg, count] {
             ShowGroup(RewardAnimal.Get());
             SetLabel(AnimalText, rewardName + " X" + std::to_string(count));
             SetLabel(AnimalText2, rewardContent1);
             SetPicture(AnimalImg.Get(), rewardImg);
           },
           std::move(closeCallback)});
  return this;
}

// Three calls in a row show the first reward and leave two waiting. The flag is set before
// openAction runs, so a reward queued from inside that action would be appended and not start the
// queue a second time.
void RewardPanel::Enqueue(RewardPanelData data) {
  rewardAntions.push_back(std::move(data));
  if (isShowing) return;
  isShowing = true;
  if (rewardAntions.front().openAction) rewardAntions.front().openAction();
  PlayBurst();
}

void RewardPanel::BtnBGOnClick() {
  if (rewardAntions.empty()) {
    // Nothing queued (the panel was opened without a reward): just close it.
    isShowing = false;
    UIManager::Instance()->ClosePanel(panelName);
    return;
  }
  if (AudioMgr* audio = Audio()) audio->PlayClose();
  // The head is moved out and popped before its callback runs, so the callback may safely queue
  // more. If the last reward's callback queues another, isShowing is still true, Enqueue only
  // appends, and the check below finds the newcomer and shows it instead of closing the panel.
  RewardPanelData head = std::move(rewardAntions.front());
  rewardAntions.pop_front();
  if (head.closeAction) head.closeAction();
  if (!rewardAntions.empty()) {
    if (rewardAntions.front().openAction) rewardAntions.front().openAction();
    PlayBurst();
    return;
  }
  // Cleared once the queue is empty, so the next Show… call starts the queue again and does not
  // just append to it.
  isShowing = false;
  ShowGroup(nullptr);
  UIManager::Instance()->ClosePanel(panelName);
}

// Activates the given group and hides the others in one pass; a null group, including one the
// template lacks, hides all three.
void RewardPanel::ShowGroup(hr::Node* group) {
  for (hr::Node* g : {RewardCurrency.Get(), RewardCommon.Get(), RewardAnimal.Get()})
    if (g) g->SetActive(g == group);
}

// A reference that yields no sprite hides the image, so the previous reward's picture is not left
// standing; the next one that loads shows the node again.
void RewardPanel::SetPicture(hr::Image* img, const SpriteRef& ref) {
  if (!img) return;
  hr::SpritePtr sprite = LoadSpriteRef(ref);
  img->SetSprite(sprite);
  img->node()->SetActive(sprite != nullptr);
}

// Each new prize pops in: the prize grows out of nothing with an overshoot, the burst behind it
// flashes and settles.
void RewardPanel::PlayBurst() {
  // Killing the running tween keeps quick taps from leaving two scalings on one node. The prize
  // restarts at 0.3 and reaches 1 in 0.35 seconds, while the burst below takes 0.5 seconds from
  // 0.2.
  if (hr::Node* prize = Prize.Get()) {
    hr::Tweens::Kill(prize);
    prize->SetLocalScale(hr::Vec3(0.3f, 0.3f, 1));
    hr::Tweens::Scale(prize, 1, 0.35f)->SetEase(hr::Ease::OutBack)->SetUpdate(true);
  }
  if (hr::Node* burst = Burst.Get()) {
    hr::Tweens::Kill(burst);
    burst->SetLocalScale(hr::Vec3(0.2f, 0.2f, 1));
    hr::Tweens::Scale(burst, 1, 0.5f)->SetEase(hr::Ease::OutQuad)->SetUpdate(true);
  }
}

// Answers from the nodes' active flags, not from the queue, so it reports what ShowGroup really
// left visible.
std::string RewardPanel::ShownGroup() const {
  if (!isShowing) return "";
  for (hr::Node* g : {RewardCurrency.Get(), RewardCommon.Get(), RewardAnimal.Get()})
    if (g && g->IsActiveSelf()) return g->name();
  return "";
}

// Compares against the same node names that InitPanel looks up, so renaming a group in the
// template means changing both places.
std::string RewardPanel::ShownText() const {
  const std::string group = ShownGroup();
  if (group == "RewardCurrency" && RewardTextNum) return RewardTextNum->text();
  if (group == "RewardCommon" && CommonText) return CommonText->text();
  if (group == "RewardAnimal" && AnimalText) return AnimalText->text();
  return "";
}

// Store rewards carry no close callback, and a common one passes an empty second text, which hides
// that line.
void RewardPanel::OnStoreReward(const RewardShow& show) {
  RewardPanel* panel = UIManager::Instance()->OpenPanel<RewardPanel>();
  if (!panel) return;  // the panel manager has logged why
  switch (show.kind) {
    case RewardShow::Kind::Gold: panel->ShowGoldReward(show.text); break;
    case RewardShow::Kind::Diamond: panel->ShowDiamondReward(show.text); break;
    case RewardShow::Kind::Common: panel->ShowCommonReward(show.text, "", show.image); break;
  }
}

void RewardPanel::ListenToStoreRewards() {
  // The store may have been made afresh since the last start: take the handler out, put it in.
  StoreServices::instance().RemoveOnShowReward(StoreHandler());
  StoreServices::instance().AddOnShowReward(StoreHandler());
}

// Works because StoreHandler returns the same delegate that was added.
void RewardPanel::StopStoreRewards() { StoreServices::instance().RemoveOnShowReward(StoreHandler()); }

}  // namespace hayride
