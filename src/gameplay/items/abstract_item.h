// AbstractItem: base of everything launched into the play field (enemies, the boss, power-ups).
// An item is a gameplay collider on a node with a Rigidbody2D and a circle trigger; its picture
// is the SpriteRenderer of the child "SpriteObj".
//
// Which contacts reach an item's reaction (OnGameTrigger) is decided here, the same for every
// item (`t` the other collider's type):
//   begins,   item destroyed                 → ignored
//   begins,   CanAttack()                    → swipe, pat, basket, force plane, gravity ball
//   begins,   left the spawn point's zone    → failure, harsh failure and success fences
//   begins,   always                         → bomb wave
//   persists, CanAttack()                    → swipe, pat, gravity ball
//   ends                                     → protect fence: the item has left its spawn zone
// Everything else is ignored. Power-ups turn the persisting contacts off (TakesStayContacts).
#pragma once

#include <string>
#include <vector>

#include "core/settings/item_settings.h"
#include "core/settings/setting_types.h"
#include "engine/callback.h"
#include "engine/math.h"
#include "engine/object.h"
#include "gameplay/colliders/abs_game_collider.h"

namespace hr {
class Rigidbody2D;
class SpriteRenderer;
class ParticleSystem;
class Node;
}  // namespace hr

namespace hayride {

class AbstractItem : public AbsGameCollider {
 public:
  using DestroyHandler = hr::Delegate<AbstractItem*>;

  AbstractItem();
  ~AbstractItem() override;
  AbstractItem(const AbstractItem&) = delete;
  AbstractItem& operator=(const AbstractItem&) = delete;
  // Every item that exists, oldest first, whatever its node or its state (inactive ones and
  // ones destroyed this frame included). What looks at the field every frame (the bot) reads
  // this instead of casting every component of the scene.
  static const std::vector<AbstractItem*>& All();

  // Called by the factory right after the template is built.
  void SetUpItem(const AbstractItemSetting* setting, GameItemType itemType);
  template <class T>
  const T* GetSetting() const {
    return dynamic_cast<const T*>(setting);
  }
  GameItemType GetGameItemType() const { return ItemType; }

  // The cached body; else the first on the item or its children; else a new one on the node.
  hr::Rigidbody2D* GetRigidbody();
  hr::SpriteRenderer* SpriteRender() const { return spriteRender.Get(); }

  int SortingLayerID() const;
  void SetSortingLayerID(int layer);
  int SortingLayerOrder() const;
  void SetSortingLayerOrder(int order);

  void RegistOnDestroy(DestroyHandler handler) { OnDestroyList.Add(std::move(handler)); }
  void RemoveOnDestroy(const DestroyHandler& handler) { OnDestroyList.Remove(handler); }

  virtual void InitItem() {}
  // Raises the destroy list once, marks the item destroyed and removes its node at the end of
  // the frame. A second call does nothing.
  virtual void DestroyItem();
  virtual void OnGameTrigger(AbsGameCollider* /*me*/, AbsGameCollider* /*other*/) {}
  // The hit effect of the setting at the item's position, tinted; null without one.
  virtual hr::ParticleSystem* AttackedParticle();
  // The hit sound of the setting, once, at volume 0.6.
  virtual void PlayAudio();
  // Left the spawn zone and not protected.
  virtual bool CanAttack() const { return leftSpawnPoint && !isProtected; }
  // Whether persisting contacts reach OnGameTrigger (power-ups answer false).
  virtual bool TakesStayContacts() const { return true; }

  // The impulse a stroke vector gives: its direction × clamp(baseValue × length, powerMin,
  // powerMax) of the swipe settings. Zero for a zero vector.
  static hr::Vec2 CalcRealForce(hr::Vec2 swipeVector);

  bool IsDestroyed() const { return destroyed; }
  bool LeftSpawnPoint() const { return leftSpawnPoint; }

  // The item-side gate (see the top of this file).
  void OnGameTriggerEnter(AbsGameCollider* me, AbsGameCollider* other) override;
  void OnGameTriggerExit(AbsGameCollider* me, AbsGameCollider* other) override;
  void OnGameTriggerStay(AbsGameCollider* me, AbsGameCollider* other) override;

  void Awake() override;
  void Start() override;

  GameItemType ItemType = GameItemType::Enemy1;
  hr::Ref<hr::SpriteRenderer> spriteRender;
  hr::Ref<hr::Rigidbody2D> mRigidbody;
  const AbstractItemSetting* setting = nullptr;
  bool leftSpawnPoint = false;
  bool destroyed = false;
  bool isRewardItem = false;
  bool isPunishItem = false;  // authored
  bool isProtected = false;
  bool HarshFailure = true;
  hr::CallbackList<AbstractItem*> OnDestroyList;  // the item's destroy callback list
};

// A marker component with no members.
class AbstractItemComponent : public hr::Component {};

}  // namespace hayride
