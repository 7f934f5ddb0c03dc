#include "app/menu_commands.h"

#include "app/menu_bot.h"
#include "app/script.h"
#include "ui/main_panel.h"
#include "ui/ui_manager.h"

namespace hayride {

void RegisterMenuCommands() {
  // The main menu as the player sees it (null while it is not shown): the counters' values
  // now, the level on the Play button and what its last opening led to; and the loop bot.
  StateFields::Register("menu", [](nlohmann::ordered_json& out) {
    out = nullptr;
    if (!UIManager::HasInstance() || !UIManager::Instance()->IsShowed(MainPanel::panelName)) return;
    auto* menu = UIManager::Instance()->GetShowedPanel<MainPanel>();
    if (!menu) return;
    out["goldShown"] = menu->curGold();
    out["diamondsShown"] = menu->curDiamond();
    out["level"] = menu->LevelText();
    out["openStep"] = MainOpenStepName(menu->lastOpenStep());
  });
  StateFields::Register("loopBot", [](nlohmann::ordered_json& out) {
    out = nullptr;
    MenuBot* bot = MenuBot::instance();
    if (!bot) return;
    out["starts"] = bot->starts();
    out["collects"] = bot->collects();
    out["adCollects"] = bot->adCollects();
    out["truckUpgrades"] = bot->truckUpgrades();
    out["weaponUpgrades"] = bot->weaponUpgrades();
    out["weaponChanges"] = bot->weaponChanges();
  });
}

}  // namespace hayride
