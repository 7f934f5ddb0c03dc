// The shop screens' components for node templates:
//
//   HomePanel, WeaponPanel, TruckPanel        panels ("PanelRootYClose", "PanelRootYOpen" on the
//                                             two sliding ones, "WeaponItemPrefab" on the weapon one)
//   UICommonProductItem, UIRoleSkinItem, UICarSkinItem   home shop cells ("SpriteGold",
//                                             "TxtGoldColor", "SpriteDiamond", "TxtDiamondColor")
//   UIWeaponItem, UITruckItem                 the weapon and truck rows' items
//   UIShopBurst                               the sparkle burst ("count", "radius", "pieceSize", "pieces")
#include "engine/component_registry.h"
#include "ui/home_panel.h"
#include "ui/shop_burst.h"
#include "ui/truck_panel.h"
#include "ui/ui_components.h"
#include "ui/weapon_panel.h"

namespace hayride {

namespace {

template <class T>
void CellFields(hr::ComponentTypeBuilder<T> b) {
  b.Field("SpriteGold", &T::SpriteGold)
      .Field("TxtGoldColor", &T::TxtGoldColor)
      .Field("SpriteDiamond", &T::SpriteDiamond)
      .Field("TxtDiamondColor", &T::TxtDiamondColor);
}

template <class T>
hr::ComponentTypeBuilder<T> SlideFields(hr::ComponentTypeBuilder<T> b) {
  b.Field("PanelRootYClose", &T::PanelRootYClose).Field("PanelRootYOpen", &T::PanelRootYOpen);
  return b;
}

}  // namespace

void RegisterShopsComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  hr::ComponentRegistry::Register<HomePanel>("HomePanel");
  SlideFields(hr::ComponentRegistry::Register<WeaponPanel>("WeaponPanel"))
      .Field("WeaponItemPrefab", &WeaponPanel::WeaponItemPrefab);
  SlideFields(hr::ComponentRegistry::Register<TruckPanel>("TruckPanel"));
  CellFields(hr::ComponentRegistry::Register<UICommonProductItem>("UICommonProductItem"));
  CellFields(hr::ComponentRegistry::Register<UIRoleSkinItem>("UIRoleSkinItem"));
  CellFields(hr::ComponentRegistry::Register<UICarSkinItem>("UICarSkinItem"));
  hr::ComponentRegistry::Register<UIWeaponItem>("UIWeaponItem");
  hr::ComponentRegistry::Register<UITruckItem>("UITruckItem");
  hr::ComponentRegistry::Register<UIShopBurst>("UIShopBurst")
      .Field("count", &UIShopBurst::count, {.min = 0, .max = 64})
      .Field("radius", &UIShopBurst::radius, {.min = 0})
      .Field("pieceSize", &UIShopBurst::pieceSize, {.min = 1})
      .Field("pieces", &UIShopBurst::pieces);
}

}  // namespace hayride
