/*
 * Registers the map, level chooser, collection and achievement components under the names authored
 * data uses for them, together with the fields that data may set.
 */
#include "engine/component_registry.h"
#include "engine/render/render_components.h"
#include "ui/achievement_panel.h"
#include "ui/change_level_panel.h"
#include "ui/fit_to_screen.h"
#include "ui/illustration_panel.h"
#include "ui/map_panel.h"
#include "ui/ui_components.h"

namespace hayride {

// Has to run before a panel using these components is loaded. The strings are part of the data
// format, so renaming one means changing the authored panels too.
void RegisterMapComponents() {
  hr::ComponentRegistry::Register<MapPanel>("MapPanel");
  hr::ComponentRegistry::Register<FitToScreen>("FitToScreen").Field("margin", &FitToScreen::margin, {.min = 0});
  hr::ComponentRegistry::Register<ChangeLevelPanel>("ChangeLevelPanel")
      .Field("LevelItemPrefab", &ChangeLevelPanel::LevelItemPrefab);
  hr::ComponentRegistry::Register<LevelDataItem>("LevelDataItem");
  hr::ComponentRegistry::Register<IllustrationPanel>("IllustrationPanel");
  hr::ComponentRegistry::Register<AchievementPanel>("AchievementPanel").Field("ItemPrefab", &AchievementPanel::ItemPrefab);
  // The two backgrounds go through a reader function because a sprite has to be built from its
  // JSON entry.
  hr::ComponentRegistry::Register<UIAchievementItem>("UIAchievementItem")
      .Field("ImgBgNormal", [](UIAchievementItem& c, hr::JsonReader& r) { c.ImgBgNormal = hr::ReadPanelSprite(r); })
      .Field("ImgBgDisable", [](UIAchievementItem& c, hr::JsonReader& r) { c.ImgBgDisable = hr::ReadPanelSprite(r); })
      .Field("ColorTxtNormal", &UIAchievementItem::ColorTxtNormal)
      .Field("ColorTxtDisable", &UIAchievementItem::ColorTxtDisable);
}

}  // namespace hayride
