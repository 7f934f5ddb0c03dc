// Power-ups (props): items the prop spawn point launches among the enemies. A power-up acts
// when a weapon touches it (swipe, pat, basket or force plane): its hit effect, its feature,
// gone, its sound. It never costs hit points at a failure fence and never scores at the truck.
//
//   SlowProp        slow motion for a while (FeatureManager::StartUpTimeSpeed)
//   ResuceProp      a rush of enemies worth more points (FeatureManager::StartUpResuce)
//   MultiBonusProp  a score multiple for a while (FeatureManager::StartUpMultiScore)
//   BombProp        a hazard: only a swipe sets it off, once; its BombWave destroys every enemy
//                   it reaches, each costing its punishment with the bomb flag. A pat or a force
//                   plane only pushes it.
//
// The timed power-ups share one full-screen overlay per kind (PropScreenEffect), made when the
// first one of the kind is touched and removed when the feature's timer is over (stopped, ended
// or destroyed), so a second power-up of a kind never stacks a second overlay.
#pragma once

#include "engine/object.h"
#include "gameplay/items/abstract_item.h"

namespace hr {
class Node;
}

namespace hayride {

class TimerObj;

class PropItem : public AbstractItem {
 public:
  void InitItem() override;
  void OnGameTrigger(AbsGameCollider* me, AbsGameCollider* other) override;
  bool TakesStayContacts() const override { return false; }
  // What touching it does.
  virtual void FeatureMethod() = 0;
};

// The class-wide overlay of one kind of timed power-up.
class PropOverlay {
 public:
  // Builds the overlay from `ref` unless one is shown already.
  void Show(const NodeTemplateRef& ref);
  void Remove();
  hr::Node* Get() const { return node_.Get(); }

 private:
  hr::Ref<hr::Node> node_;
};

class SlowProp : public PropItem {
 public:
  ColliderType GetColliderType() const override { return ColliderType::SlowProp; }
  void FeatureMethod() override;
  static PropOverlay screenEffect;

 private:
  static void OnTimer(TimerObj* timer);
};

class ResuceProp : public PropItem {
 public:
  ColliderType GetColliderType() const override { return ColliderType::ResuceProp; }
  void FeatureMethod() override;
  static PropOverlay screenEffect;

 private:
  static void OnTimer(TimerObj* timer);
};

class MultiBonusProp : public PropItem {
 public:
  ColliderType GetColliderType() const override { return ColliderType::MultiBonusProp; }
  void FeatureMethod() override;
  static PropOverlay screenEffect;

 private:
  static void OnTimer(TimerObj* timer);
};

class BombProp : public PropItem {
 public:
  ColliderType GetColliderType() const override { return ColliderType::BombProp; }
  void OnGameTrigger(AbsGameCollider* me, AbsGameCollider* other) override;
  // The explosion: the light flares, the bomb shakes for 0.1 s, then the camera shakes and the
  // wave starts where the bomb was.
  void FeatureMethod() override;
  // A push: stops the body and applies CalcRealForce(force). Never explodes the bomb.
  virtual void BeAttacked(hr::Vec2 force);

  hr::Ref<AbsGameCollider> lastOther;

 private:
  void Explode();
};

// The shock wave of a bomb: grows from SizeFrom to SizeTo over Duration seconds (real time)
// while its sprites fade out, then removes itself. It is no level item and does not hold up
// the settlement; the enemies react to touching it (items/enemy_item.h).
class BombWave : public AbsGameCollider {
 public:
  ColliderType GetColliderType() const override { return ColliderType::BombWave; }
  void SetUp(float sizeFrom, float sizeTo, float duration);
  void Start() override;

  float SizeFrom = 0;
  float SizeTo = 1;
  float Duration = 0.3f;
};

// Shakes the main camera (0.3 s, strength 0.2, 60 vibrations, randomness 90) and puts it back
// at (0, 0, −10) afterwards. Nothing without a camera.
void ShakeMainCamera();

}  // namespace hayride
