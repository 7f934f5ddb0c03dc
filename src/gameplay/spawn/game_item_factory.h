// GameItemFactory turns a GameItemType into a live item: it builds the item's template from the
// item catalogue, binds the item component to its setting and type, and registers the item with
// the level (GameLogicController::SpawnDelegate) before returning it. It makes the enemies and
// the four power-ups; the bomb wave is made by the bomb itself.
#pragma once

#include "core/settings/item_settings.h"
#include "core/settings/setting_types.h"

namespace hayride {

class AbstractItem;

class GameItemFactory {
 public:
  // Null for a type it does not make (the bomb wave) or whose template cannot be built.
  static AbstractItem* CreateItem(GameItemType type);
  // Builds setting.itemPerfab, takes its AbstractItem and sets it up.
  static AbstractItem* ConstructOne(const AbstractItemSetting& setting, GameItemType type);
};

}  // namespace hayride
