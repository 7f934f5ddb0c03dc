#include "gameplay/colliders/game_colliders.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/physics.h"
#include "engine/render/animation.h"
#include "engine/render/particles.h"
#include "engine/tween.h"
#include "gameplay/items/enemy_item.h"

namespace hayride {

void SuccessFenceCollider::PlaySuccessEffect() {
  hr::Node* effect = SuccessEffect.Get();
  if (!effect) return;
  if (auto* anim = effect->GetComponent<hr::Animation>()) {
    anim->Stop();
    anim->Play("CarLightFlash");
  }
  // The sparkle burst that goes with the flash.
  for (auto* burst : effect->GetComponentsInChildren<hr::ParticleSystem>()) {
    burst->Stop(false);
    burst->Play();
  }
}

hr::Vec2 ForcePlaneCollider::GetDirectionLength() const {
  hr::Vec2 up = node()->up();
  return {up.x * force, up.y * force};
}

bool GravityCollider::Holds(const AbsGameCollider* c) const {
  return std::any_of(AdsorbedColliders.begin(), AdsorbedColliders.end(),
                     [&](const hr::Ref<AbsGameCollider>& r) { return r.Get() == c; });
}

void GravityCollider::OnGameTriggerEnter(AbsGameCollider*, AbsGameCollider* other) {
  if (other->GetColliderType() == ColliderType::Enemy) Adsorb(dynamic_cast<EnemyItem*>(other));
}

void GravityCollider::OnGameTriggerStay(AbsGameCollider*, AbsGameCollider* other) {
  if (other->GetColliderType() == ColliderType::Enemy) Adsorb(dynamic_cast<EnemyItem*>(other));
}

void GravityCollider::OnGameTriggerExit(AbsGameCollider*, AbsGameCollider* other) {
  if (other->GetColliderType() != ColliderType::Enemy) return;
  std::erase_if(AdsorbedColliders, [&](const hr::Ref<AbsGameCollider>& r) { return r.Get() == other || !r; });
}

void GravityCollider::Adsorb(EnemyItem* enemy) {
  if (!enemy || !enemy->CanAdsorb() || Holds(enemy)) return;
  AdsorbedColliders.emplace_back(enemy);
  hr::Rigidbody2D* body = enemy->GetRigidbody();
  body->SetVelocity({0, 0});
  body->SetGravityScale(0);
  hr::Node* n = body->node();
  n->SetParent(node(), true);
  hr::Tweens::LocalMove(n, {0, 0, 0}, 0.3f);
}

}  // namespace hayride
