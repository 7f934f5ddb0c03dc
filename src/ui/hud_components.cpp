/*
 * Describes GamePanel and its combo and perfect fields to the component registry under the name
 * GamePanel.
 */
#include "engine/component_registry.h"
#include "ui/game_panel.h"
#include "ui/ui_components.h"

namespace hayride {

void RegisterHudComponents() {
  // Later calls return early, so the registration runs once.
  static bool done = false;
  if (done) return;
  done = true;
  hr::ComponentRegistry::Register<GamePanel>("GamePanel")
      .Field("comboPrefab", &GamePanel::comboPrefab)
      .Field("comboPos", &GamePanel::comboPos)
      .Field("perfectPrefab", &GamePanel::perfectPrefab)
      .Field("perfectPos", &GamePanel::perfectPos)
      .Field("PerfectDuration", &GamePanel::PerfectDuration, {.min = 0});
}

}  // namespace hayride
