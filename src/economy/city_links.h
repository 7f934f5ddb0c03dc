// Links from the city manager and the farm to the parts built on top of them: the collection
// book (whose chicken pages gate the next city and record each animal stage reached) and the
// star achievements. Their owners install the links when they are created; an empty link
// behaves as noted.
#pragma once

#include <functional>

#include "economy/product.h"

namespace hayride {

struct CityLinks {
  // Whether every chicken page of the collection is filled. Empty: no collection to complete,
  // so it counts as complete.
  static inline std::function<bool()> IsComplete_ChickenIllus;
  // An animal kind reached `stage` (collection entries). Empty: nothing is recorded.
  static inline std::function<void(int animalId, AnimalStage stage)> UnlockChicken;
  // A level grade changed: check every star achievement. Empty: nothing to check.
  static inline std::function<void()> CheckCurStarAchievement;

  static void Reset() {
    IsComplete_ChickenIllus = nullptr;
    UnlockChicken = nullptr;
    CheckCurStarAchievement = nullptr;
  }
};

}  // namespace hayride
