/*
 * Turns physics trigger reports into calls on gameplay colliders. The three physics entry points
 * pass through Dispatch, which resolves the other shape to its collider with Of, applies the
 * canCollide switches of both sides and then calls the matching virtual handler. The handlers here
 * do nothing, so a derived class overrides just the contacts it reacts to.
 */
#include "gameplay/colliders/abs_game_collider.h"

#include "engine/node.h"
#include "engine/physics.h"

namespace hayride {

const char* ColliderTypeName(ColliderType type) {
  switch (type) {
    case ColliderType::none: return "none";
    case ColliderType::swipeSkill: return "swipeSkill";
    case ColliderType::patSkill: return "patSkill";
    case ColliderType::basketSkill: return "basketSkill";
    case ColliderType::forcePlane: return "forcePlane";
    case ColliderType::gameItem: return "gameItem";
    case ColliderType::failureFence: return "failureFence";
    case ColliderType::harshFailureFence: return "harshFailureFence";
    case ColliderType::successFence: return "successFence";
    case ColliderType::protectFence: return "protectFence";
    case ColliderType::Gravity: return "Gravity";
    case ColliderType::BombWave: return "BombWave";
    case ColliderType::Enemy: return "Enemy";
    case ColliderType::Boss: return "Boss";
    case ColliderType::SlowProp: return "SlowProp";
    case ColliderType::BombProp: return "BombProp";
    case ColliderType::ResuceProp: return "ResuceProp";
    case ColliderType::CarnivalProp: return "CarnivalProp";
    case ColliderType::MultiBonusProp: return "MultiBonusProp";
  }
  // Reached only by a value outside the enumeration, such as a number cast to ColliderType.
  return "?";
}

AbsGameCollider* AbsGameCollider::Of(const hr::Collider2D& shape) {
  hr::Node* n = shape.node();
  // A shape without a node gives null, which Dispatch drops like a shape without a gameplay
  // collider.
  return n ? n->GetComponentInParent<AbsGameCollider>() : nullptr;
}

void AbsGameCollider::Dispatch(hr::Collider2D& other, Report report) {
  AbsGameCollider* found = Of(other);
  // The null test must come first, since found->canCollide is read in the same condition. Past
  // this line `other` is never null, so handlers reached through Dispatch can use it unchecked.
  if (!found || !canCollide || !found->canCollide) return;
  switch (report) {
    case Report::Enter: OnGameTriggerEnter(this, found); break;
    case Report::Exit: OnGameTriggerExit(this, found); break;
    case Report::Stay: OnGameTriggerStay(this, found); break;
  }
}

void AbsGameCollider::OnTriggerEnter2D(hr::Collider2D& other) { Dispatch(other, Report::Enter); }
void AbsGameCollider::OnTriggerExit2D(hr::Collider2D& other) { Dispatch(other, Report::Exit); }
void AbsGameCollider::OnTriggerStay2D(hr::Collider2D& other) { Dispatch(other, Report::Stay); }

void AbsGameCollider::OnGameTriggerEnter(AbsGameCollider*, AbsGameCollider*) {}
void AbsGameCollider::OnGameTriggerExit(AbsGameCollider*, AbsGameCollider*) {}
void AbsGameCollider::OnGameTriggerStay(AbsGameCollider*, AbsGameCollider*) {}

hr::Vec2 AbsGameCollider::GetDirectionLength(hr::Vec2) const { return {0, 0}; }

}  // namespace hayride
