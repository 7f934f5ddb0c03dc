// RewardPanel: the shared reward pop-up. Any screen queues a reward into it and the player sees
// the rewards one after another, each closed with a tap on the backdrop ("BtnBG").
//
//   UIManager::Instance()->OpenPanel<RewardPanel>()->ShowGoldReward(ShowNumber(gold, true), onClosed);
//   UIManager::Instance()->OpenPanel<RewardPanel>()->ShowAnimalReward(name, text, picture, 2, nullptr);
//
// The queue is first in, first out. A Show… call while a reward is on screen only appends; the
// tap on "BtnBG" takes the head off, runs its close callback (once, when set), and then shows the
// next one or closes the panel. Each reward shows exactly one of the three groups:
//   "RewardCurrency"  gold or diamond: the currency icon ("ImgCurrency"), the big pile picture
//                     ("RewardImg2", the game settings' LotsOfGold / LotsOfDiamond) and the
//                     amount ("RewardTextNum")
//   "RewardCommon"    a thing: its name ("RewardText"), a line about it ("RewardText2"), its
//                     picture ("RewardImg")
//   "RewardAnimal"    an animal: "name X count" ("RewardText"), a line ("RewardText2"), its
//                     picture ("RewardImg")
// Every opening plays the unlock sound. Rewards are queued even while the panel is shut: the
// first Show… after OpenPanel starts the queue.
// The panel also listens to the store's show-reward event, so a prize paid by the store pops
// up here without the caller knowing about this panel.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "core/settings/asset_refs.h"
#include "engine/callback.h"
#include "engine/object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

struct RewardShow;

// One queued reward: `openAction` fills the pop-up, `closeAction` is the caller's callback (may
// be empty) run when the player closes this reward.
struct RewardPanelData {
  std::function<void()> openAction;
  std::function<void()> closeAction;
};

class RewardPanel : public BasePanel {
 public:
  static constexpr const char* panelName = "RewardPanel";

  // The currency icons shown next to the amount (authored in the template).
  SpriteRef spriteGold;
  SpriteRef spriteDiamond;

  void InitPanel() override;
  void Open() override;
  void Close() override;

  // Each queues one reward and answers this panel. Texts are shown as given (already localised
  // and formatted by the caller).
  RewardPanel* ShowGoldReward(const std::string& rewardNum, std::function<void()> closeCallback = nullptr);
  RewardPanel* ShowDiamondReward(const std::string& rewardNum, std::function<void()> closeCallback = nullptr);
  RewardPanel* ShowCommonReward(const std::string& rewardName, const std::string& rewardContent1,
                                const SpriteRef& rewardImg, std::function<void()> closeCallback = nullptr);
  RewardPanel* ShowAnimalReward(const std::string& rewardName, const std::string& rewardContent1,
                                const SpriteRef& rewardImg, int count,
                                std::function<void()> closeCallback = nullptr);

  // Sends the store's show-reward event (gold, diamonds, a thing) to this panel, opening it
  // through the panel manager. The root calls it when the game starts and StopStoreRewards
  // when it goes; calling it again does not add a second listener.
  static void ListenToStoreRewards();
  static void StopStoreRewards();
  // One reward of the store's event: opens the panel and queues it.
  static void OnStoreReward(const RewardShow& show);

  // The "BtnBG" tap: close the reward on screen, then the next one or the panel.
  void BtnBGOnClick();

  // --- queries for scripts and tests ---------------------------------------------------------
  bool IsShowing() const { return isShowing; }
  size_t QueuedCount() const { return rewardAntions.size(); }
  // The group on screen ("RewardCurrency", "RewardCommon", "RewardAnimal"), or "" when none.
  std::string ShownGroup() const;
  // The main text of the reward on screen (the amount, or the name line).
  std::string ShownText() const;

 private:
  void Enqueue(RewardPanelData data);
  void ShowGroup(hr::Node* group);
  void SetPicture(hr::Image* img, const SpriteRef& ref);
  void PlayBurst();

  std::deque<RewardPanelData> rewardAntions;
  bool isShowing = false;

  hr::Ref<hr::Node> RewardCurrency, RewardCommon, RewardAnimal;
  hr::Ref<hr::Text> RewardTextNum, CommonText, CommonText2, AnimalText, AnimalText2;
  hr::Ref<hr::Image> ImgCurrency, RewardImg2, CommonImg, AnimalImg;
  hr::Ref<hr::Node> Glow, Burst, Prize;
};

}  // namespace hayride
