/*
 * Registers the settlement and reward panels with the component registry under their names, and
 * gives the reward panel readers for its gold and diamond sprite fields.
 */
#include "engine/component_registry.h"
#include "ui/reward_panel.h"
#include "ui/settlement_panel.h"
#include "ui/ui_components.h"

namespace hayride {

void RegisterSettleComponents() {
  hr::ComponentRegistry::Register<SettlementPanel>("SettlementPanel");
  hr::ComponentRegistry::Register<RewardPanel>("RewardPanel")
      .Field("spriteGold", [](RewardPanel& p, hr::JsonReader& r) { ReadValue(r, p.spriteGold); })
      .Field("spriteDiamond", [](RewardPanel& p, hr::JsonReader& r) { ReadValue(r, p.spriteDiamond); });
}

}  // namespace hayride
