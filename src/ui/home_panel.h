// HomePanel: the shop reached from the main menu, with three tabs, each a horizontal recycling
// list: the general shop (farm income packs), the wardrobe (character skins) and the garage
// (truck skins). Cells show the picture, the name, the description, the price with a gold or
// diamond icon, and either a buy button, a greyed buy button (not enough of that currency), an
// equip button, the equipped mark, or the note that the skin is won by daily check-in.
//
//   auto* home = UIManager::Instance()->OpenPanel<HomePanel>();
//   home->OpenGarageShop();          // the main menu's garage button
//
// A tab change closes the two covers over the list (0.2 s), waits 0.1 s, swaps and refills the
// list behind them, and opens them again (0.2 s), all on real time; tab presses while one runs
// are ignored. Purchases and equipping follow the store's and the skins' rules; a refused
// purchase only plays the click sound.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/product.h"
#include "engine/object.h"
#include "engine/render/sprite.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"
#include "ui/scrollview_controller.h"

namespace hayride {

// A purchase: the product id in, the receipt (a StoreReceipt) out as an integer.
using BuyProductAction = std::function<int(int)>;

class UICommonProductData : public AbsUIScrollviewData {
 public:
  int id = 0;
  std::string name;  // localized texts
  std::string content_1;
  std::string content_2;
  CurrencyType currency = CurrencyType::Gold;
  int price = 0;
  hr::SpritePtr UIImage;
  BuyProductAction BuyOperater;
  // The gold an income pack pays at today's farm income; -1 for anything else.
  int64_t goldAmount = -1;
};

class UICarSkinData : public UICommonProductData {
 public:
  std::string attributeStr;  // the skin's bonus, localized
  std::function<void()> ApplySkinOperater;
};

class UIRoleSkinData : public UICommonProductData {
 public:
  std::string attributeStr;
  std::function<void()> ApplySkinOperater;
};

// One cell of the general shop. The authored fields are the currency looks.
class UICommonProductItem : public hr::RecycleCell {
 public:
  std::string SpriteGold = "twemoji/1fa99.svg";
  hr::Color TxtGoldColor = hr::Color::RGBA8(214, 128, 0);
  std::string SpriteDiamond = "twemoji/1f48e.svg";
  hr::Color TxtDiamondColor = hr::Color::RGBA8(36, 132, 220);

  void Awake() override;
  void UpdateContent(hr::ScrollItemData& item) override;
  virtual void RefreshUI();
  virtual void BtnBuyOnClick();

  UICommonProductData* data() const { return data_.get(); }
  // What the cell offers now: "buy", "short" (not enough of its currency), "equip",
  // "equipped", "checkin" (won by daily check-in), or "" with nothing bound.
  std::string OfferState() const;

 protected:
  // The data as the kind of item this cell shows (null for another kind).
  template <class T>
  T* DataAs() const {
    return dynamic_cast<T*>(data_.get());
  }
  // Shows or hides a widget's node.
  static void Show(hr::Component* c, bool on);
  static void Show(hr::Node* n, bool on);

  hr::Ref<hr::Text> TxtName, TxtContent, TxtPrice, TxtAmount;
  hr::Ref<hr::Image> ImgProduct, ImgCurrency;
  hr::Ref<hr::Button> BtnBuy;
  hr::Ref<hr::Node> BtnBuyDisable;
  BuyProductAction buyAction;

 private:
  std::shared_ptr<UICommonProductData> data_;
};

// The skin cells add the equip button, the equipped mark, the check-in note and the bonus.
class UISkinItemBase : public UICommonProductItem {
 public:
  void Awake() override;
  void RefreshUI() override;
  void BtnApplySkinOnClick();

 protected:
  virtual bool IsCarSkin() const = 0;
  virtual std::string AttributeText() const = 0;
  virtual std::function<void()> ApplyOperater() const = 0;

  hr::Ref<hr::Button> BtnApplySkin;
  hr::Ref<hr::Node> TxtEquipObj, TxtCheckInObj;
  hr::Ref<hr::Text> TxtAttribute;
  std::function<void()> ApplySkinHandler;
};

class UICarSkinItem : public UISkinItemBase {
 protected:
  bool IsCarSkin() const override { return true; }
  std::string AttributeText() const override;
  std::function<void()> ApplyOperater() const override;
};

class UIRoleSkinItem : public UISkinItemBase {
 protected:
  bool IsCarSkin() const override { return false; }
  std::string AttributeText() const override;
  std::function<void()> ApplyOperater() const override;
};

// Whether a check-in prize of the calendar awards this skin (the first one found).
bool SkinIsCheckInPrize(bool carSkin, int skinId);

class HomePanel : public BasePanel {
 public:
  static constexpr const char* PanelName = "HomePanel";
  static constexpr float kRefreshSeconds = 0.1f;
  static constexpr float kCoverSeconds = 0.2f;
  static constexpr float kCoveredSeconds = 0.1f;

  void InitPanel() override;
  void Open() override;
  void Close() override;
  void RefreshPanel() override;
  // Refills the shown list, whose names and descriptions are kept as text.
  void LocalizationRefresh() override;
  void Update() override;

  void OpenCommonShop();
  void OpenWardrobeShop();
  void OpenGarageShop();
  // [tab]: "OpenCommonShop", "OpenWardrobeShop" or "OpenGarageShop" opens that tab (the main
  // menu's way in); another text is refused with an error and changes nothing.
  void SetUpData(const PanelData& panelData) override;

  void RefreshCommonShop();
  void RefreshWardrobe();
  void RefreshGarageShop();

  // The purchase callbacks installed on the cells; each answers the receipt.
  int BuyIncomeHandler(int id);
  int BuyCharacterSkinHandler(int id);
  int BuyCarSkinHandler(int id);
  void ApplyRoleSkinHandler();
  void ApplyCarSkinHandler();

  // --- for scripts and tests -----------------------------------------------------------------
  // "shop", "wardrobe", "garage", or "" before a tab was chosen.
  std::string CurTabName() const;
  bool InTransition() const { return beingTransition; }
  MyScrollviewController* CurList() const { return CurPanel.Get(); }
  // The bound cells of the shown list, by item id.
  std::vector<std::pair<int, std::string>> CellStates() const;
  MyScrollviewController* ShopList() const { return ShopScrollController.Get(); }
  MyScrollviewController* WardrobeList() const { return WardrobeScrollController.Get(); }
  MyScrollviewController* GarageList() const { return GarageScrollController.Get(); }

 private:
  void OpenShopPanel(MyScrollviewController* list, void (HomePanel::*fill)());
  void PlayTabEffect(hr::Button* tab);
  void MarkTabs();
  void ShowBalances(bool instant);
  // After a purchase: the main menu's balances, the pop of the paid balance.
  void AfterPurchase(CurrencyType paid);
  void RefreshMainMenu();

  hr::Ref<MyScrollviewController> ShopScrollController, WardrobeScrollController, GarageScrollController;
  hr::Ref<hr::Text> TxtGold, TxtDiamond;
  hr::Ref<hr::Button> BtnShop, BtnWardrobe, BtnGarage, BtnLeft, BtnRight;
  hr::Ref<hr::Node> TransitionsGroup, ImgLeft, ImgRight;
  hr::Ref<MyScrollviewController> CurPanel;
  bool beingTransition = false;
  hr::SequencePtr TransitionSeq;
  void (HomePanel::*curFill_)() = nullptr;
  // The swap behind the covers of the running tab change, until it has run.
  std::function<void()> pendingSwap_;

  // The balances as shown: they roll toward the stored ones, so a purchase counts down.
  double shownGold_ = -1, shownDiamond_ = -1;
  float refreshClock_ = 0;
};

}  // namespace hayride
