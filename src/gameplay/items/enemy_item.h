// EnemyItem: an ordinary enemy, one of the player's farm animals. It looks like the animal at
// its current growth stage and is worth the points and the punishment of that stage.
//
// A weapon hit (BeAttacked + AddForce) makes it count at the truck and pass the harsh fence;
// a stroke that hits enough enemies at once sets them burning (Burning), and a burning enemy
// that reaches the truck adds the perfect bonus for its ordinal. The same weapon collider never
// hits it twice in a row (lastOther).
#pragma once

#include "core/settings/item_settings.h"
#include "engine/callback.h"
#include "gameplay/items/abstract_item.h"

namespace hayride {

struct EnemyData {
  int productId = -1;                      // the farm animal
  const EnemyStageSetting* stage = nullptr;  // the animal's current stage
};

class EnemyItem : public AbstractItem {
 public:
  using AttackedHandler = hr::Delegate<>;

  ColliderType GetColliderType() const override { return ColliderType::Enemy; }

  void InitItem() override;
  void OnGameTrigger(AbsGameCollider* me, AbsGameCollider* other) override;
  bool CanAttack() const override { return leftSpawnPoint && !isProtected && !beAdsorb; }
  bool CanAdsorb() const { return leftSpawnPoint && !isProtected; }

  // The hit reaction: counts at the truck from now on, shows the hit picture (unless burning),
  // plays the hit effect, sound and a short vibration, raises OnAttacked.
  virtual void BeAttacked();
  // Stops the body, applies `force` as an impulse, faces the sprite along force.x and resets
  // the rotation.
  void AddForce(hr::Vec2 force);
  // Enters the perfect state with its ordinal in the stroke (1, 2, …); a later call with a new
  // ordinal replaces it. Nothing once destroyed.
  void Burning(int burnNum);

  void AddOnAttacked(AttackedHandler h) { OnAttacked.Add(std::move(h)); }
  void RemoveOnAttacked(const AttackedHandler& h) { OnAttacked.Remove(h); }

  // The points and punishment this enemy is worth now (× PointMulti, truncated).
  int CurrentPoint() const;
  int CurrentPunishPoint() const;
  bool IsBurning() const { return isBurning; }
  int BurnNum() const { return burnNum; }

  EnemyData data;
  hr::Ref<AbsGameCollider> lastOther;
  bool canSuccessTrigger = false;
  hr::CallbackList<> OnAttacked;
  bool isBurning = false;
  int burnNum = 0;
  float PointMulti = 1;
  bool beAdsorb = false;

 private:
  void ShowSprite(const SpriteRef& picture, float size);
  void Hit(AbsGameCollider* other, hr::Vec2 vector);
  void ClearLastOtherSoon();
  void Lost(bool isBomb);
};

}  // namespace hayride
