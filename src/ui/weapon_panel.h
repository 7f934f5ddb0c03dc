// WeaponPanel: the weapon screen, sliding up over the main menu. It lists the special weapons
// (the swipe, weapon 0, is not listed), shows the equipped one with its picture, name, bonus and
// description, and sells its two upgrade tracks (size and duration). A track at its limit shows
// "∞" and the max label and its button stays pressable (it then only plays the purchase sound).
//
// UIWeaponItem is one weapon in the row: its picture, tinted black while the player does not own
// the weapon, the level that unlocks it, and the chosen frame. A press asks the weapon manager
// to switch (the manager refuses a weapon not owned).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/shop_slide_panel.h"

namespace hayride {

class SkillProduct;
class UIShopBurst;

class UIWeaponItem : public hr::Component {
 public:
  std::function<void()> OnClickHandler;
  const SkillProduct* curSkill = nullptr;
  bool isLock = false;

  void Awake() override;
  // Shows `skill`, locked or not, chosen or not.
  void SetUp(const SkillProduct& skill, bool locked, bool chosen);
  int skillId() const;

  hr::Text* txtLock() const { return TxtLock.Get(); }
  hr::Image* imgWeapon() const { return ImgWeapon.Get(); }

 private:
  hr::Ref<hr::Image> ImgWeapon;
  hr::Ref<hr::Text> TxtLock;
  hr::Ref<hr::Node> Chosen, LockBadge;
};

class WeaponPanel : public ShopSlidePanel {
 public:
  static constexpr const char* PanelName = "WeaponPanel";

  std::string WeaponItemPrefab = "panels/weapon_item.json";

  void InitPanel() override;
  void RefreshPanel() override;
  void RefreshBtnUpgrade() override;

  void RefreshWeaponItems();
  void ChangeWeapon();
  void UpgradeSize();
  void UpgradeDuration();
  void ToggleDescription();

  // --- for scripts and tests -----------------------------------------------------------------
  const std::vector<hr::Ref<UIWeaponItem>>& WeaponItems() const { return WeaponItems_; }
  float curPriceSize = 0, curPriceDuration = 0;
  bool sizeMax = false, durationMax = false;
  hr::Button* btnUpgradeSize() const { return BtnUpgradeSize.Get(); }
  hr::Button* btnUpgradeDuration() const { return BtnUpgradeDuration.Get(); }
  std::string SizePriceText() const;
  std::string SizeLevelText() const;
  std::string DurationPriceText() const;
  std::string DurationLevelText() const;
  UIShopBurst* upgradeEffect() const { return UpgradeWeapon.Get(); }

 protected:
  const char* Name() const override { return PanelName; }

 private:
  // The equipped weapon's id (0, the swipe, when none is chosen).
  int EquippedId() const;
  void OnItemClick(int skillId);
  void AfterUpgrade(int receipt);

  hr::Ref<hr::Button> BtnUpgradeSize, BtnUpgradeDuration;
  hr::Ref<hr::Text> TxtSizePrice, TxtDurationPrice;
  hr::Ref<hr::Text> TxtSizeLv, TxtDurationLv, TxtAttribute, TxtTitle, TxtDescription_1, TxtDescription_2;
  hr::Ref<hr::Image> ImgWeaponMain;
  hr::Ref<hr::Node> WeaponItemGroup, DescriptionPanel;
  hr::Ref<UIShopBurst> UpgradeWeapon;
  std::vector<hr::Ref<UIWeaponItem>> WeaponItems_;
};

}  // namespace hayride
