// TruckPanel: the truck screen, sliding up over the main menu: the truck in its equipped skin,
// its level and load, and the button that buys the next level (its price in gold). At the last
// level the level reads as the max label and the price "∞".
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/shop_slide_panel.h"

namespace hayride {

class UIShopBurst;

// A truck skin of the optional skin row: black while not owned, with a lock mark.
class UITruckItem : public hr::Component {
 public:
  std::function<void()> OnClickHandler;
  int curSkin = -1;
  bool isLock = false;

  void Awake() override;

 private:
  hr::Ref<hr::Image> ImgTruck;
  hr::Ref<hr::Node> ImgLock;
};

class TruckPanel : public ShopSlidePanel {
 public:
  static constexpr const char* PanelName = "TruckPanel";

  void InitPanel() override;
  void RefreshPanel() override;
  void RefreshBtnUpgrade() override;

  void ChangeTruckSkin();
  void UpgradeTruck();

  // --- for scripts and tests -----------------------------------------------------------------
  float curPrice = 0;
  hr::Button* btnUpgradeTruck() const { return BtnUpgradeTruck.Get(); }
  std::string PriceText() const { return TxtPrice ? TxtPrice->text() : ""; }
  std::string LevelText() const { return TxtLv ? TxtLv->text() : ""; }

 protected:
  const char* Name() const override { return PanelName; }

 private:
  hr::Ref<hr::Button> BtnUpgradeTruck;
  hr::Ref<hr::Text> TxtPrice, TxtLv, TxtCapacity;
  hr::Ref<hr::Image> ImgTruckMain;
  hr::Ref<hr::Node> TruckItemGroup, MaxMark;
  hr::Ref<UIShopBurst> UpgradeTruck_;
};

}  // namespace hayride
