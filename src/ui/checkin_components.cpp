/*
 * Ties class names to the component types of several screens, so that they can be looked up by
 * string, and names the fields that can be set from data. The name strings have to stay in step
 * with the data that uses them.
 */
#include "engine/component_registry.h"
#include "ui/about_panel.h"
#include "ui/check_in_panel.h"
#include "ui/gold_panel.h"
#include "ui/radio_panel.h"
#include "ui/set_up_panel.h"
#include "ui/story_panel.h"
#include "ui/ui_components.h"
#include "ui/upgrade_city_panel.h"

namespace hayride {

void RegisterCheckinComponents() {
  hr::ComponentRegistry::Register<CheckInPanel>("CheckInPanel");
  hr::ComponentRegistry::Register<CheckInItem>("CheckInItem");
  hr::ComponentRegistry::Register<RadioPanel>("RadioPanel");
  hr::ComponentRegistry::Register<SetUpPanel>("SetUpPanel");
  hr::ComponentRegistry::Register<AboutPanel>("AboutPanel");
  hr::ComponentRegistry::Register<GoldPanel>("GoldPanel")
      .Field("LeftPos", &GoldPanel::LeftPos)
      .Field("RightPos", &GoldPanel::RightPos)
      .Field("TopPos", &GoldPanel::TopPos);
  hr::ComponentRegistry::Register<UpgradeCityPanel>("UpgradeCityPanel");
  // The options give xpos a lower bound of 0; StoryPanel2 gets the same one below.
  hr::ComponentRegistry::Register<StoryPanel>("StoryPanel").Field("xpos", &StoryPanel::xpos, {.min = 0});
  hr::ComponentRegistry::Register<StoryPanel2>("StoryPanel2").Field("xpos", &StoryPanel2::xpos, {.min = 0});
}

}  // namespace hayride
