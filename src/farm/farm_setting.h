// FarmSetting: one city's farm, which animal kinds it keeps and how its offline income is bounded.
//
//   {"offlineDurationLimitMin": 60, "offlineDurationLimitMax": 7200, "IncomeMulti": 1,
//    "AnimalIDs": [0, 1, 2, 3, 4, 5]}
//
// `AnimalIDs` are ids into the store's farm animal list, in the order the farm screen shows them.
#pragma once

#include <vector>

#include "core/settings/item_settings.h"
#include "engine/json_reader.h"

namespace hayride {

struct FarmSetting : AbstractSetting {
  int offlineDurationLimitMax = 0;  // longest absence paid, seconds
  int offlineDurationLimitMin = 0;  // shortest absence paid, seconds
  float IncomeMulti = 1;            // base income multiplier of this farm
  std::vector<int> AnimalIDs;

  bool HasAnimal(int id) const;
};

// Checks: both limits ≥ 0 and min ≤ max, IncomeMulti ≥ 0, ids ≥ 0 and listed once.
void ReadValue(hr::JsonReader& r, FarmSetting& out);

}  // namespace hayride
