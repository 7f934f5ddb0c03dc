// Gameplay colliders: everything in the play field that takes part in gameplay contacts (items,
// weapons, fences, force planes, the gravity ball, the bomb wave) is a component derived from
// AbsGameCollider on a node with trigger shapes.
//
// The physics bridge reports shape contacts to the components of both nodes (and of their
// ancestors up to the body's node). AbsGameCollider turns each report into a gameplay contact:
//   1. find the AbsGameCollider on the other shape's node, or else on its nearest ancestor;
//   2. drop the report when there is none, or when either side has canCollide switched off
//      (an end report too: a collider switched off while touching sends no end);
//   3. call OnGameTriggerEnter / OnGameTriggerExit / OnGameTriggerStay(me = this, other).
// Both nodes get their own report, so each side runs its own handler with itself as `me`.
//
// Every class names its kind through GetColliderType(); reactions branch on it and cast `other`
// to the concrete class where they need it. The values of ColliderType are fixed.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace hr {
class Collider2D;
}

namespace hayride {

enum class ColliderType {
  none = 0,  // the weapon base class (and the gravity gun, which keeps it)
  swipeSkill = 1,
  patSkill = 2,
  basketSkill = 3,
  forcePlane = 4,
  gameItem = 5,  // no class reports it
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

const char* ColliderTypeName(ColliderType type);

class AbsGameCollider : public hr::Component {
 public:
  // Contact entry points, called by the physics bridge (never by game code).
  void OnTriggerEnter2D(hr::Collider2D& other) override;
  void OnTriggerExit2D(hr::Collider2D& other) override;
  void OnTriggerStay2D(hr::Collider2D& other) override;

  virtual ColliderType GetColliderType() const = 0;
  virtual void OnGameTriggerEnter(AbsGameCollider* me, AbsGameCollider* other);
  virtual void OnGameTriggerExit(AbsGameCollider* me, AbsGameCollider* other);
  virtual void OnGameTriggerStay(AbsGameCollider* me, AbsGameCollider* other);

  // The push this collider gives an item touching it at `position` (world): the swipe's stroke
  // vector there, the pat's push, a force plane's up direction × force. Zero for colliders that
  // push nothing; an item that receives zero is not hit.
  virtual hr::Vec2 GetDirectionLength(hr::Vec2 position) const;

  bool CanCollide() const { return canCollide; }
  void EnableCollide(bool enable) { canCollide = enable; }

  // The gameplay collider of a shape: on its node or the nearest ancestor; null when none.
  static AbsGameCollider* Of(const hr::Collider2D& shape);

  bool canCollide = true;

 private:
  enum class Report { Enter, Exit, Stay };
  void Dispatch(hr::Collider2D& other, Report report);
};

}  // namespace hayride
