/*
 * Shows the truck's level, load and next price, and buys the next level from the gold store.
 * ChangeTruckSkin turns the saved level into texts and curPrice, and RefreshBtnUpgrade compares
 * that price with the player's gold, both on redraws and on the sliding base's timer. A purchase
 * goes through UpgradeTruck, which updates the main menu and the gold display before redrawing
 * this panel.
 */
#include "ui/truck_panel.h"

#include <sstream>

#include "core/game_main.h"
#include "data/user_data.h"
#include "economy/product.h"
#include "economy/store.h"
#include "engine/node.h"
#include "gameplay/items/item_art.h"
#include "services/localization_manager.h"
#include "ui/shop_burst.h"
#include "ui/shop_helpers.h"
#include "util/project_helper.h"

namespace hayride {

void UITruckItem::Awake() {
  ImgTruck = ScriptUtils::GetChildComponetScript<hr::Image>(node(), "ImgTruck");
  // The lock is searched under the picture, so an item without ImgTruck has no lock either.
  ImgLock = ImgTruck ? ScriptUtils::FindTheChildNode(ImgTruck->node(), "ImgLock") : nullptr;
  if (auto* button = node()->GetComponent<hr::Button>())
    button->onClick.AddListener([this] {
      // The handler is read at the click, so it may be set or replaced after Awake.
      if (OnClickHandler) OnClickHandler();
    });
}

void TruckPanel::InitPanel() {
  InitSlide();
  BtnUpgradeTruck = AddBtnBtnEvent("BtnUpgradeTruck", [this] { UpgradeTruck(); });
  TxtPrice = GetChildComponentByName<hr::Text>("TxtPrice");
  TxtLv = GetChildComponentByName<hr::Text>("TxtLv");
  TxtCapacity = GetChildComponentByName<hr::Text>("TxtCapacity");
  ImgTruckMain = GetChildComponentByName<hr::Image>("ImgTruckMain");
  TruckItemGroup = ScriptUtils::FindTheChildNode(node(), "TruckItemGroup");
  MaxMark = ScriptUtils::FindTheChildNode(node(), "MaxMark");
  UpgradeTruck_ = GetChildComponentByName<UIShopBurst>("UpgradeTruck");
}

// The order matters: ChangeTruckSkin sets curPrice, which the button check then reads.
void TruckPanel::RefreshPanel() {
  if (!RunningGame(PanelName)) return;
  ChangeTruckSkin();
  RefreshBtnUpgrade();
}

void TruckPanel::ChangeTruckSkin() {
  if (!RunningGame()) return;
  GameMain& root = *GameMain::instance();
  const UserData& user = *root.GetUserData();
  const auto& levels = root.GetGoldStore()->setting().carLevel;
  const int current = user.CarLevelId();
  const int next = current + 1;
  auto& loc = LocalizationManager::instance();
  // Level ids index carLevel from 0. With five levels, id 3 has next = 4 and a price to show,
  // while id 4 has next = 5 and counts as the maximum.
  const bool atMax = next < 0 || next >= static_cast<int>(levels.size());
  if (!atMax) {
    curPrice = static_cast<float>(levels[static_cast<size_t>(next)].price);
    // The shown level counts from 1, so id 0 reads as "1".
    if (TxtLv) TxtLv->SetText(std::to_string(current + 1));
    if (TxtPrice) TxtPrice->SetText(ProjectHelper::ShowNumber(curPrice, true));
  } else {
    if (TxtLv) TxtLv->SetText(loc.GetLanguageText("Label_Max"));
    if (TxtPrice) TxtPrice->SetText("∞");
  }
  if (MaxMark) MaxMark->SetActive(atMax);
  // The current id needs its own range check: an id of -1 gives next = 0, which is a valid price
  // but leaves no current capacity to show.
  if (TxtCapacity && current >= 0 && current < static_cast<int>(levels.size())) {
    const int now = levels[static_cast<size_t>(current)].capacity;
    TxtCapacity->SetText(atMax ? loc.GetLanguageText("Shops_TruckHp", now)
                               : loc.GetLanguageText("Shops_TruckHpNext", now,
                                                     levels[static_cast<size_t>(next)].capacity));
  }
  if (ImgTruckMain)
    if (const GameProduct* skin = root.GetCurCarSkin()) ImgTruckMain->SetSprite(LoadSpriteRef(skin->UIImage));
  // The main menu stays visible behind this panel, so its truck is redrawn too.
  if (MainPanel* main = ShownMainMenu()) main->ChangeCarSkin();
}

void TruckPanel::RefreshBtnUpgrade() {
  if (!RunningGame()) return;
  // Gold exactly equal to the price is enough to enable the button.
  if (BtnUpgradeTruck)
    BtnUpgradeTruck->SetInteractable(static_cast<double>(curPrice) <=
                                     static_cast<double>(GameMain::instance()->GetUserData()->Gold()));
}

// Asks the store for the id after the current one; the level is raised and the effects play only
// when the receipt reports success. A refusal is just logged.
void TruckPanel::UpgradeTruck() {
  if (!RunningGame()) return;
  GameMain& root = *GameMain::instance();
  UserData& user = *root.GetUserData();
  const StoreReceipt r = root.GetGoldStore()->BuyCarLevel(user, user.CarLevelId() + 1, 1);
  if (r == StoreReceipt::successed) {
    PlaySound(&AudioMgr::PlayPurchase);
    user.UpgradeCar();
    if (UpgradeTruck_) UpgradeTruck_->Play();
    if (ImgTruckMain && ImgTruckMain->node()) {
      // Ends a tween still running on the picture before starting another, so quick purchases
      // don't pile up punches.
      hr::Tweens::Kill(ImgTruckMain->node(), true);
      hr::Tweens::PunchScale(ImgTruckMain->node(), {0.25f, 0.25f, 0}, 0.45f, 8, 0.8f)->SetUpdate(true);
    }
    if (MainPanel* main = ShownMainMenu()) {
      main->RefreshTruckLv(true);
      main->RefreshGold();
    }
    RefreshShownPanel("GoldPanel");
  } else {
    std::ostringstream line;
    line << "升级卡车失败:" << r;
    Debuger::Log(line.str());
  }
  // Runs after a refusal as well, so the price and the button match the user data again.
  RefreshPanel();
}

}  // namespace hayride
