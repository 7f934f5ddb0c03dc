/*
 * Gives the truck fence its scoring effect, the force plane its push and the gravity ball its hold
 * on enemies. The ball's enter and stay contacts both lead to Adsorb, which records the enemy in
 * AdsorbedColliders and ties its body to the ball; the exit contact takes it off that list.
 */
#include "gameplay/colliders/game_colliders.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/physics.h"
#include "engine/render/animation.h"
#include "engine/render/particles.h"
#include "engine/tween.h"
#include "gameplay/items/enemy_item.h"

namespace hayride {

namespace {
// Restarts a clip from its beginning, and the node's bursts with it.
void Restart(hr::Node* node, std::string_view clip) {
  if (!node) return;
  if (auto* anim = node->GetComponent<hr::Animation>()) {
    anim->Stop();
    anim->Play(clip);
  }
  // Particle systems restart even when the node has no Animation.
  for (auto* burst : node->GetComponentsInChildren<hr::ParticleSystem>()) {
    burst->Stop(false);
    burst->Play();
  }
}
}  // namespace

void SuccessFenceCollider::PlaySuccessEffect() {
  Restart(SuccessEffect.Get(), "CarLightFlash");
  Restart(ScoreBurst.Get(), "ScoreBurst");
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
  // Stay repeats the attempt, so an enemy that CanAdsorb refused on entry is taken once it agrees;
  // Holds stops a second capture.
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
  // Speed and gravity are cleared so that neither pulls the body away from the tween.
  body->SetVelocity({0, 0});
  body->SetGravityScale(0);
  hr::Node* n = body->node();
  // The parent is set before the tween because the tween's local zero is then the ball's centre,
  // wherever the ball moves.
  n->SetParent(node(), true);
  hr::Tweens::LocalMove(n, {0, 0, 0}, 0.3f);
}

}  // namespace hayride
