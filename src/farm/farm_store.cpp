/*
 * Forwards animal lookups and purchases to the root object's GoldStore, fetched anew on each call
 * so that no pointer is kept here. Each method has its own answer when there is no store: null, an
 * exception or idError.
 */
#include "farm/farm_store.h"

#include <stdexcept>

#include "core/game_main.h"
#include "economy/store.h"

namespace hayride {

namespace {

GoldStore* Store() {
  GameMain* root = GameMain::instance();
  return root ? root->GetGoldStore() : nullptr;
}

}  // namespace

const FarmAnimal* FarmStore::FindFarmAnimal(int id) {
  GoldStore* store = Store();
  // The range is tested first because GetFarmAnimal raises for a bad id, and this lookup must not.
  if (!store || id < 0 || id >= static_cast<int>(store->setting().farmAnimal.size())) return nullptr;
  return &store->GetFarmAnimal(id);
}

const FarmAnimal& FarmStore::GetFarmAnimal(int id) {
  GoldStore* store = Store();
  if (!store) throw std::out_of_range("farmAnimal id is out of carSkins setting range");
  return store->GetFarmAnimal(id);
}

StoreReceipt FarmStore::BuyFarmAnimal(UserData& user, int id, int whichNum) {
  GoldStore* store = Store();
  return store ? store->BuyFarmAnimal(user, id, whichNum) : StoreReceipt::idError;
}

}  // namespace hayride
