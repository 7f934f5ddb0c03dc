/*
 * Registers the farm screen, its cards and two related panels under their class names, and exposes
 * the layout and colour fields they take from data. Field names are strings here, so renaming a
 * member does not rename its key.
 */
#include "engine/component_registry.h"
#include "ui/buy_chicken_ad_panel.h"
#include "ui/farm_panel.h"
#include "ui/offline_panel.h"
#include "ui/ui_components.h"

namespace hayride {

void RegisterFarmComponents() {
  hr::ComponentRegistry::Register<OfflinePanel>("OfflinePanel");
  hr::ComponentRegistry::Register<BuyChickenAdPanel>("BuyChickenAdPanel");
  hr::ComponentRegistry::Register<FarmPanel>("FarmPanel")
      .Field("ColorTxtCycleNormal", &FarmPanel::ColorTxtCycleNormal)
      .Field("ColorTxtCycleSpeedUp", &FarmPanel::ColorTxtCycleSpeedUp)
      .Field("groupHeightBase", &FarmPanel::groupHeightBase)
      .Field("groupSpacingYBase", &FarmPanel::groupSpacingYBase);
  // animalPerfab names the template from which the group builds its cards.
  hr::ComponentRegistry::Register<UIAnimalItemGroup>("UIAnimalItemGroup")
      .Field("animalPerfab", &UIAnimalItemGroup::animalPerfab);
  hr::ComponentRegistry::Register<UIFarmAnimal>("UIFarmAnimal")
      .Field("height_stage1", &UIFarmAnimal::height_stage1)
      .Field("height_stage2", &UIFarmAnimal::height_stage2)
      .Field("height_stage3", &UIFarmAnimal::height_stage3);
}

}  // namespace hayride
