#include "gameplay/colliders/abs_game_collider.h"

#include "engine/physics.h"

namespace hayride {

AbsGameCollider* AbsGameCollider::Other(hr::Collider2D& other) const {
  auto* found = other.node()->GetComponentInParent<AbsGameCollider>();
  if (!found || !canCollide || !found->canCollide) return nullptr;
  return found;
}

void AbsGameCollider::OnTriggerEnter2D(hr::Collider2D& other) {
  if (auto* o = Other(other)) OnGameTriggerEnter(this, o);
}

void AbsGameCollider::OnTriggerExit2D(hr::Collider2D& other) {
  if (auto* o = Other(other)) OnGameTriggerExit(this, o);
}

void AbsGameCollider::OnTriggerStay2D(hr::Collider2D& other) {
  if (auto* o = Other(other)) OnGameTriggerStay(this, o);
}

}  // namespace hayride
