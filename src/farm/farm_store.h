// The farm's way into the store: the animal kinds are products of the root object's GoldStore
// (the `farmAnimal` list of the current data set's store settings) and buying one is the store's
// BuyFarmAnimal.
#pragma once

#include "economy/product.h"

namespace hayride {

class UserData;

class FarmStore {
 public:
  FarmStore() = delete;

  // The animal with that id; an id outside the list raises the store's std::out_of_range
  // ("farmAnimal id is out of carSkins setting range").
  static const FarmAnimal& GetFarmAnimal(int id);
  // The same, or null for an unknown id (nothing raised).
  static const FarmAnimal* FindFarmAnimal(int id);
  // GoldStore::BuyFarmAnimal: unit `whichNum` priced and paid, its analytics event sent.
  static StoreReceipt BuyFarmAnimal(UserData& user, int id, int whichNum);
};

}  // namespace hayride
