/*
 * Looks up the catalogue setting for an item type, instantiates its template and puts the result
 * on the enemy sorting layer. CreateItem picks the branch and ConstructOne does the building; a
 * null from there passes straight through to the caller. Only a built item reaches the level's
 * SpawnDelegate. That happens before the spawn point has placed or pushed it, so the delegate
 * cannot rely on its final position.
 */
#include "gameplay/spawn/game_item_factory.h"

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "core/sys_define.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/render/sorting.h"
#include "gameplay/items/enemy_item.h"
#include "util/sprite_layer_controller.h"

namespace hayride {

AbstractItem* GameItemFactory::ConstructOne(const AbstractItemSetting& setting, GameItemType type) {
  if (setting.itemPerfab.empty()) {
    Debuger::LogErrorFormat("item {0} has no template", static_cast<int>(type));
    return nullptr;
  }
  hr::Node* n = hr::NodeTemplate::Instantiate(setting.itemPerfab.path);
  if (!n) return nullptr;
  auto* item = n->GetComponent<AbstractItem>();
  if (!item) {
    Debuger::LogErrorFormat("{0} has no item component", setting.itemPerfab.path);
    // The node already exists at this point, so it is destroyed here; otherwise each bad template
    // would leave a stray node behind.
    hr::Node::Destroy(n);
    return nullptr;
  }
  item->SetUpItem(&setting, type);
  return item;
}

AbstractItem* GameItemFactory::CreateItem(GameItemType type) {
  GameMain* root = GameMain::instance();
  if (!root) return nullptr;
  const GameItemsManager& items = root->GetGameSetting().gameitems;
  AbstractItem* item = nullptr;
  // Enemy settings are looked up first, so a type that has one takes this path whatever the later
  // tests would say.
  if (const EnemySetting* enemy = items.GetEnemySetting(type)) {
    item = ConstructOne(*enemy, type);
    if (item) {
      item->SetSortingLayerID(hr::SortingLayers::IndexOf(SysDefine::SORTLAYER_ENEMY));
      item->SetSortingLayerOrder(SpriteLayerController::instance().GetSortingLayerOrder(LayerType::enemy));
    }
  } else if (type == GameItemType::Boss1) {
    const AbstractItemSetting* boss = items.GetItemSetting(type);
    if (!boss) {
      Debuger::LogError("the item catalogue has no boss");
      return nullptr;
    }
    item = ConstructOne(*boss, type);
    // Unlike enemies and power-ups, the boss takes no order number from SpriteLayerController.
    if (item) item->SetSortingLayerID(hr::SortingLayers::IndexOf(SysDefine::SORTLAYER_ENEMY));
  } else if (IsPropType(type)) {
    const AbstractItemSetting* prop = items.GetItemSetting(type);
    item = prop ? ConstructOne(*prop, type) : nullptr;
    if (item) {
      // Power-ups fly among the enemies, on their layer.
      item->SetSortingLayerID(hr::SortingLayers::IndexOf(SysDefine::SORTLAYER_ENEMY));
      item->SetSortingLayerOrder(SpriteLayerController::instance().GetSortingLayerOrder(LayerType::enemy));
    }
  } else if (type == GameItemType::BombWave) {
    return nullptr;  // made by the bomb power-up itself
  } else {
    // Nothing else can be launched; said once per type.
    static bool told[32] = {};
    int t = static_cast<int>(type);
    // Keeps the index inside the table; a type of 40, say, is refused without a warning.
    if (t >= 0 && t < 32 && !told[t]) {
      told[t] = true;
      Debuger::LogWarningFormat("item type {0} cannot be launched: nothing launched", t);
    }
    return nullptr;
  }
  if (item) {
    if (GameLogicController* level = root->GetLogicController()) level->SpawnDelegate(item);
  }
  return item;
}

}  // namespace hayride
