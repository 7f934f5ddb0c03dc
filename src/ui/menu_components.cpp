/*
 * Registers MainPanel with the component registry by name and exposes its BtnGroupY field.
 */
#include "engine/component_registry.h"
#include "ui/main_panel.h"
#include "ui/ui_components.h"

namespace hayride {

void RegisterMenuComponents() {
  hr::ComponentRegistry::Register<MainPanel>("MainPanel").Field("BtnGroupY", &MainPanel::BtnGroupY);
}

}  // namespace hayride
