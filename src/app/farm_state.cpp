// The farm's fields of a `state` line.
#include <nlohmann/json.hpp>

#include "app/game_commands.h"
#include "app/script.h"
#include "core/game_main.h"
#include "farm/game_farm.h"

namespace hayride {

void RegisterFarmState() {
  StateFields::Register("farm", [](nlohmann::ordered_json& out) {
    GameMain* root = GameMain::instance();
    // Null both before the root exists and while the root has no farm.
    GameFarm* farm = root ? root->GetGameFarm() : nullptr;
    if (!farm) {
      out = nullptr;
      return;
    }
    // Made an array up front so that a farm without animals prints [] and stays distinct from the
    // null above.
    out = nlohmann::ordered_json::array();
    for (const FarmAnimal* a : farm->GetAllAnimal()) {
      nlohmann::ordered_json k;
      k["id"] = a->id;
      k["count"] = farm->GetAnimalCount(a->id);
      // The enum is written as its number, so renumbering the stages changes what scripts read.
      k["stage"] = static_cast<int>(farm->GetAnimalStage(*a));
      k["incomePerCycle"] = farm->CalcAnimalIncome(*a);
      k["nextPrice"] = static_cast<int64_t>(farm->GetAnimalPrice(a->id));
      k["unlocked"] = farm->AnimalIsUnlock(*a);
      out.push_back(std::move(k));
    }
  });
  StateFields::Register("incomePerSecond", [](nlohmann::ordered_json& out) {
    GameMain* root = GameMain::instance();
    GameFarm* farm = root ? root->GetGameFarm() : nullptr;
    // A default-constructed json is null, which keeps a missing farm apart from one that earns 0.
    out = farm ? nlohmann::ordered_json(farm->CalcIncomePerSecond()) : nlohmann::ordered_json();
  });
}

}  // namespace hayride
