// EnemyItem: an ordinary enemy, a farm animal launched into the field.
#pragma once

#include "gameplay/items/abstract_item.h"

namespace hayride {

class EnemyItem : public AbstractItem {
 public:
  bool isBurning = false;
  int perfectIndex = 0;  // place in the perfect hit that set it on fire

  ColliderType GetColliderType() const override { return ColliderType::Enemy; }
  // Sets the enemy on fire as the n-th of a perfect hit.
  virtual void Burning(int n) {
    isBurning = true;
    perfectIndex = n;
  }
};

}  // namespace hayride
