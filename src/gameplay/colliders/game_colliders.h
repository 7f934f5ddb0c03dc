// The play field's own gameplay colliders: the fences that frame it, the force planes of the
// basket weapon, the gravity ball of the gravity gun, and the empty ColliderController.
//
// Fences hold no rules of their own: the items react to them (items/enemy_item.h). The protect
// fence is the zone around the spawn point; an item becomes attackable, and fences start to
// count it, when its shape leaves that zone.
#pragma once

#include <vector>

#include "engine/object.h"
#include "gameplay/colliders/abs_game_collider.h"

namespace hr {
class Node;
}

namespace hayride {

class EnemyItem;

// Left and right of the view: an item lost here costs hit points.
class FailureFenceCollider : public AbsGameCollider {
 public:
  ColliderType GetColliderType() const override { return ColliderType::failureFence; }
};

// Punishes only the enemies that were never hit.
class HarshFailureFenceCollider : public AbsGameCollider {
 public:
  ColliderType GetColliderType() const override { return ColliderType::harshFailureFence; }
};

// The truck: a hit enemy that reaches it scores.
class SuccessFenceCollider : public AbsGameCollider {
 public:
  ColliderType GetColliderType() const override { return ColliderType::successFence; }
  // Restarts the clip "CarLightFlash" on the Animation of SuccessEffect (nothing without one),
  // and the ScoreBurst: its clip and its particles.
  void PlaySuccessEffect();

  // The truck's headlamp; the level binds it to the "CarLight" of each truck model it builds.
  hr::Ref<hr::Node> SuccessEffect;
  hr::Ref<hr::Node> ScoreBurst;  // authored: sparkles over the truck bed
};

// Around the spawn point; items start inside it.
class ProtectFenceCollider : public AbsGameCollider {
 public:
  ColliderType GetColliderType() const override { return ColliderType::protectFence; }
};

class ForcePlaneCollider : public AbsGameCollider {
 public:
  ColliderType GetColliderType() const override { return ColliderType::forcePlane; }
  void SetForce(float f) { force = f; }
  // The node's world up direction × force.
  hr::Vec2 GetDirectionLength() const;
  hr::Vec2 GetDirectionLength(hr::Vec2 /*position*/) const override { return GetDirectionLength(); }

  float force = 0;
};

// Draws enemies it touches into its centre; they then travel with it.
class GravityCollider : public AbsGameCollider {
 public:
  ColliderType GetColliderType() const override { return ColliderType::Gravity; }
  void OnGameTriggerEnter(AbsGameCollider* me, AbsGameCollider* other) override;
  void OnGameTriggerExit(AbsGameCollider* me, AbsGameCollider* other) override;
  void OnGameTriggerStay(AbsGameCollider* me, AbsGameCollider* other) override;

  float gravity = 0;  // authored, read by nothing
  float size = 0;     // authored, read by nothing
  std::vector<hr::Ref<AbsGameCollider>> AdsorbedColliders;

 private:
  void Adsorb(EnemyItem* enemy);
  bool Holds(const AbsGameCollider* c) const;
};

// Kept on the play field for its one (empty) operation.
class ColliderController : public hr::Component {
 public:
  void ObjTrigger() {}
};

}  // namespace hayride
