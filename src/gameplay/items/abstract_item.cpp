/*
 * Carries the life that launched items share. Construction enters an item in a global list, Awake
 * finds its picture, Start resets the spawn zone flag and calls InitItem, and contacts then pass
 * through the three trigger handlers to OnGameTrigger. The exit handler sets leftSpawnPoint, which
 * the other two consult directly or through CanAttack. DestroyItem tells the listeners first and
 * marks the item afterwards. The hit effect and sound depend on the setting given to SetUpItem and
 * are skipped without it.
 */
#include "gameplay/items/abstract_item.h"

#include <algorithm>
#include <cmath>

#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/physics.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "services/audio_mgr.h"

namespace hayride {

void AbstractItem::SetUpItem(const AbstractItemSetting* s, GameItemType type) {
  setting = s;
  ItemType = type;
}

hr::Rigidbody2D* AbstractItem::GetRigidbody() {
  if (mRigidbody) return mRigidbody.Get();
  hr::Rigidbody2D* body = node()->GetComponentInChildren<hr::Rigidbody2D>(true);
  if (!body) body = node()->AddComponent<hr::Rigidbody2D>();
  mRigidbody = body;
  return body;
}

// With no picture the getters answer 0 and the setters do nothing, so a 0 does not prove that a
// renderer exists.
int AbstractItem::SortingLayerID() const { return spriteRender ? spriteRender->sortingLayer() : 0; }
void AbstractItem::SetSortingLayerID(int layer) {
  if (spriteRender) spriteRender->SetSortingLayerIndex(layer);
}
int AbstractItem::SortingLayerOrder() const { return spriteRender ? spriteRender->sortingOrder() : 0; }
void AbstractItem::SetSortingLayerOrder(int order) {
  if (spriteRender) spriteRender->SetSortingOrder(order);
}

void AbstractItem::DestroyItem() {
  if (destroyed) return;
  // Handlers run before the mark is set, so IsDestroyed() is still false inside them and the node
  // can still be read.
  OnDestroyList.Invoke(this);
  destroyed = true;
  hr::Node::Destroy(node());
}

hr::ParticleSystem* AbstractItem::AttackedParticle() {
  if (!setting || setting->particle.particleObj.empty()) return nullptr;
  hr::Node* fx = hr::NodeTemplate::Instantiate(setting->particle.particleObj.path);
  if (!fx) return nullptr;
  hr::Vec3 p = node()->position();
  // Only x and y follow the item; the effect keeps the depth authored in its template.
  fx->SetPosition({p.x, p.y, fx->position().z});
  fx->SetRotation(0);
  auto* ps = fx->GetComponentInChildren<hr::ParticleSystem>();
  if (ps) ps->startColor = setting->particle.color;
  // An effect without a particle system stays in the scene untinted, and the caller gets null.
  return ps;
}

void AbstractItem::PlayAudio() {
  if (!setting || setting->soundSetting.clip.empty()) return;
  GameMain* root = GameMain::instance();
  AudioMgr* audio = root ? root->GetAudioMgr() : nullptr;
  if (!audio) return;
  auto library = AudioMgr::SynthesisedLibrary();
  auto it = library->find(setting->soundSetting.clip.name);
  if (it != library->end()) audio->PlayOneShot(it->second, 0.6f);
}

hr::Vec2 AbstractItem::CalcRealForce(hr::Vec2 swipeVector) {
  float length = std::sqrt(swipeVector.x * swipeVector.x + swipeVector.y * swipeVector.y);
  if (length <= 0) return {0, 0};
  GameMain* root = GameMain::instance();
  static const SwipeSetting none{};
  const SwipeSetting& s = root ? root->GetGameSetting().swipeSetting : none;
  // With baseValue 2, powerMin 5 and powerMax 20, lengths 1, 6 and 30 give 5, 12 and 20. The inner
  // max keeps the bounds in order, which std::clamp requires.
  float power = std::clamp(s.baseValue * length, s.powerMin, std::max(s.powerMin, s.powerMax));
  return {swipeVector.x / length * power, swipeVector.y / length * power};
}

namespace {
std::vector<AbstractItem*>& Items() {
  // Never destroyed: an item freed while the program exits still finds its list.
  static auto* items = new std::vector<AbstractItem*>();
  return *items;
}
}  // namespace

AbstractItem::AbstractItem() { Items().push_back(this); }

AbstractItem::~AbstractItem() { std::erase(Items(), this); }

// This is the live list, so creating or deleting items while looping over it invalidates the
// iterators.
const std::vector<AbstractItem*>& AbstractItem::All() { return Items(); }

void AbstractItem::Awake() {
  if (hr::Node* sprite = node()->FindChild("SpriteObj")) spriteRender = sprite->GetComponent<hr::SpriteRenderer>();
}

void AbstractItem::Start() {
  leftSpawnPoint = false;
  InitItem();
}

void AbstractItem::OnGameTriggerEnter(AbsGameCollider* me, AbsGameCollider* other) {
  if (destroyed) return;
  switch (other->GetColliderType()) {
    case ColliderType::swipeSkill:
    case ColliderType::patSkill:
    case ColliderType::basketSkill:
    case ColliderType::forcePlane:
    case ColliderType::Gravity:
      if (CanAttack()) OnGameTrigger(me, other);
      break;
    case ColliderType::failureFence:
    case ColliderType::harshFailureFence:
    case ColliderType::successFence:
      // Tests leftSpawnPoint rather than CanAttack, so a protected item can still be caught or
      // fall out.
      if (leftSpawnPoint) OnGameTrigger(me, other);
      break;
    case ColliderType::BombWave:
      OnGameTrigger(me, other);
      break;
    default:
      break;
  }
}

void AbstractItem::OnGameTriggerStay(AbsGameCollider* me, AbsGameCollider* other) {
  if (!TakesStayContacts()) return;
  switch (other->GetColliderType()) {
    case ColliderType::swipeSkill:
    case ColliderType::patSkill:
    case ColliderType::Gravity:
      if (CanAttack()) OnGameTrigger(me, other);
      break;
    default:
      break;
  }
}

void AbstractItem::OnGameTriggerExit(AbsGameCollider*, AbsGameCollider* other) {
  if (other->GetColliderType() == ColliderType::protectFence) leftSpawnPoint = true;
}

}  // namespace hayride
