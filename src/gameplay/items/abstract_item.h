// AbstractItem: base of every launched item (enemies, the boss, power-ups).
#pragma once

#include "engine/math.h"
#include "gameplay/colliders/abs_game_collider.h"

namespace hayride {

class AbstractItem : public AbsGameCollider {
 public:
  bool leftSpawnPoint = false;
  bool isProtected = false;
  bool isDestroy = false;

  // Left its spawn point and not protected.
  virtual bool CanAttack() const { return leftSpawnPoint && !isProtected; }
  ColliderType GetColliderType() const override { return ColliderType::gameItem; }
};

}  // namespace hayride
