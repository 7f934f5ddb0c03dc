// AchievementPanel: the star achievements, each with its progress bar and claim button. The
// ones still to claim come first (in the achievement order), claimed ones last. A claim pays
// the diamonds once and shows them in the reward pop-up; closing the screen has the main menu
// redraw its "new" marker, whose source is HasClaimableAchievement().
//
//   "BtnBack"         close sound; close; the main menu's marker is redrawn
//   an item's "BtnReceive"   claim (active only once the achievement is reached)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "economy/reward_operator.h"
#include "engine/object.h"
#include "engine/math.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"
#include "ui/scrollview_controller.h"

namespace hayride {

// Takes the achievement id; true when the claim paid.
using ReceiveAchievementAction = std::function<bool(int id)>;

class UIAchievementData : public AbsUIScrollviewData {
 public:
  int id = 0;
  int cityId = 0;
  std::string name;
  std::string content;
  hr::SpritePtr spriteIcon;
  bool isComplete = false;
  bool isReceived = false;
  int targetNum = 0;
  int currentNum = 0;
  std::variant<DiamondReard, GoldReward> rewardData;
  ReceiveAchievementAction receiveHandler;

  int amount() const {
    return std::visit([](const RewardData& r) { return r.amount; }, rewardData);
  }
  bool IsDiamondReward() const { return std::holds_alternative<DiamondReard>(rewardData); }
};

class UIAchievementItem : public hr::RecycleCell {
 public:
  // Authored: the claim button's looks, ready to claim and not yet.
  hr::SpritePtr ImgBgNormal, ImgBgDisable;
  hr::Color ColorTxtNormal{1, 1, 1, 1};
  hr::Color ColorTxtDisable{0.55f, 0.5f, 0.45f, 1};

  void Awake() override;
  void UpdateContent(hr::ScrollItemData& item) override;
  void RefreshUI();
  void BtnReceiveOnClick();

  const UIAchievementData* data() const { return data_; }
  hr::Button* receiveButton() const { return BtnReceive.Get(); }
  bool IsReceivedShown() const;
  float Progress() const;

 private:
  UIAchievementData* data_ = nullptr;
  float receiveOutline_ = 0;
  hr::Ref<hr::Button> BtnReceive;
  hr::Ref<hr::Image> ImgBtnReceive;
  hr::Ref<hr::Text> TxtReceive, TxtReceiveNum;
  hr::Ref<hr::Node> ImgReceived;
  hr::Ref<hr::Node> ImgReady;  // the sparkle on a button ready to claim
  hr::Ref<hr::Image> ImgIcon, ImgSliderProgress;
  hr::Ref<hr::Text> TxtName, TxtContent, TxtProgress;
};

class AchievementPanel : public BasePanel {
 public:
  static constexpr const char* panelName = "AchievementPanel";

  // Authored: the cell template of one achievement.
  std::string ItemPrefab = "panels/achievement_item.json";

  void InitPanel() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override { RefreshPanel(); }

  bool StarAchievementReceive(int id);
  void BtnBackOnClick();

  // The list as shown (tests and tools).
  const std::vector<std::shared_ptr<UIAchievementData>>& shown() const { return shown_; }
  MyScrollviewController* list() const { return ScrollController.Get(); }

 private:
  hr::Ref<MyScrollviewController> ScrollController;
  std::vector<std::shared_ptr<UIAchievementData>> shown_;
};

// Whether the main menu's achievements button carries its "new" marker: some achievement is
// reached and not claimed yet.
bool HasClaimableAchievement();

}  // namespace hayride
