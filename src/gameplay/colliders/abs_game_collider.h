// AbsGameCollider: base of every gameplay collider. It turns the physics trigger reports of its
// node into gameplay contacts with the other side's collider (found on the other shape's node or
// its nearest ancestor that has one); while either side has canCollide off nothing is passed on.
#pragma once

#include "engine/component.h"

namespace hr {
class Collider2D;
}

namespace hayride {

enum class ColliderType {
  none = 0,
  swipeSkill = 1,
  patSkill = 2,
  basketSkill = 3,
  forcePlane = 4,
  gameItem = 5,
  failureFence = 6,
  harshFailureFence = 7,
  successFence = 8,
  protectFence = 9,
  Gravity = 10,
  BombWave = 11,
  Enemy = 12,
  Boss = 13,
  SlowProp = 14,
  BombProp = 15,
  ResuceProp = 16,
  CarnivalProp = 17,
  MultiBonusProp = 18,
};

class AbsGameCollider : public hr::Component {
 public:
  bool canCollide = true;

  void OnTriggerEnter2D(hr::Collider2D& other) override;
  void OnTriggerExit2D(hr::Collider2D& other) override;
  void OnTriggerStay2D(hr::Collider2D& other) override;
  virtual ColliderType GetColliderType() const = 0;
  virtual void OnGameTriggerEnter(AbsGameCollider* /*me*/, AbsGameCollider* /*other*/) {}
  virtual void OnGameTriggerExit(AbsGameCollider* /*me*/, AbsGameCollider* /*other*/) {}
  virtual void OnGameTriggerStay(AbsGameCollider* /*me*/, AbsGameCollider* /*other*/) {}

  bool CanCollide() const { return canCollide; }
  void EnableCollide(bool enable) { canCollide = enable; }

 private:
  AbsGameCollider* Other(hr::Collider2D& other) const;
};

}  // namespace hayride
