// Enemy abilities: a component on an enemy's node that changes how the enemy flies or reacts.
//
//   Normal      does nothing.
//   Parachute   replaces the launch velocity; at the top of the flight a parachute opens above
//               the enemy and an upward force (drag × mass) lets it sink slowly.
//   Ballon      the same, except that the balloon opens `startTime` seconds (game time) after
//               launch and its force lifts the enemy. A balloon that carries its enemy out over
//               the top of the view bursts there, so the enemy falls back into play.
//   Separate    carries a marker; the first hit makes a second enemy of the same type beside
//               it, which fences and weapons ignore for `protectDuration` seconds.
//
// Parachute and balloon are removed by the first hit (the attachment shrinks and fades in 0.2 s);
// the split acts on the first hit and then removes itself. Every ability takes its hit handler
// off the enemy when it goes, and its removal runs once however it goes (CancelAbility, the
// enemy's end, or both).
#pragma once

#include "core/settings/ability_settings.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/tween.h"

namespace hr {
class Node;
class Rigidbody2D;
}  // namespace hr

namespace hayride {

class EnemyItem;
class TimerObj;

class AbsEnemyAbility : public hr::Component {
 public:
  // Adds a T to the enemy's node and sets it up.
  template <class T>
  static T* CreateAbility(EnemyItem* enemy, const AbilitySetting* setting);

  void SetUp(EnemyItem* enemy, const AbilitySetting* setting);
  // Removes the component (at the end of the frame) and runs the removal at once.
  void CancelAbility();
  bool IsRemoved() const { return removed_; }

  virtual void UseAbility() = 0;
  virtual void PrepareAbility() = 0;

  void Start() override { PrepareAbility(); }
  // The removal, once.
  void OnDestroy() final;

  hr::Ref<EnemyItem> enemy;
  const AbilitySetting* setting = nullptr;

 protected:
  // What this ability undoes when it goes.
  virtual void OnRemoved() {}

 private:
  bool removed_ = false;
};

class NormalAbility : public AbsEnemyAbility {
 public:
  void UseAbility() override {}
  void PrepareAbility() override {}
};

// What the parachute and the balloon share: a launch velocity drawn from the setting, a timer
// that opens the attachment, an upward force while it is open, and the removal on the first hit.
class LiftingAbility : public AbsEnemyAbility {
 public:
  void PrepareAbility() override;
  void UseAbility() override;
  void FixedUpdate() override;

  hr::Ref<TimerObj> timer;
  hr::Ref<hr::Rigidbody2D> rigidbody;
  bool isActive = false;

  // The attachment while it is shown (parachuteObj / ballonObj).
  hr::Node* Attachment() const { return attachment_.Get(); }

 protected:
  struct Lift {
    float velocityMin_X, velocityMax_X, velocityMin_Y, velocityMax_Y, drag;
  };
  virtual Lift LiftSetting() const = 0;
  virtual const NodeTemplateRef& AttachmentTemplate() const = 0;
  // Starts the timer that calls UseAbility.
  virtual void StartTimer() = 0;
  void OnRemoved() override;
  // The hit handler: a pop, then CancelAbility.
  void OnHit();

  hr::Ref<hr::Node> attachment_;
  // The sway under the attachment; it stops with the attachment.
  hr::TweenPtr sway_;
};

class ParachuteAbility : public LiftingAbility {
 public:
  const ParachuteSetting* Setting() const { return static_cast<const ParachuteSetting*>(setting); }

 protected:
  Lift LiftSetting() const override;
  const NodeTemplateRef& AttachmentTemplate() const override { return Setting()->parachuteObj; }
  // A game-time timer that watches the body and opens the parachute at the top of the flight.
  void StartTimer() override;
};

class BallonAbility : public LiftingAbility {
 public:
  const BallonSetting* Setting() const { return static_cast<const BallonSetting*>(setting); }

 protected:
  Lift LiftSetting() const override;
  const NodeTemplateRef& AttachmentTemplate() const override { return Setting()->ballonObj; }
  // A game-time timer of startTime seconds.
  void StartTimer() override;

 public:
  // Bursts the balloon once it has carried its enemy out over the top of the view.
  void Update() override;
};

class SeparateAbility : public AbsEnemyAbility {
 public:
  const SeparateSetting* Setting() const { return static_cast<const SeparateSetting*>(setting); }
  void PrepareAbility() override;
  // The split; runs on the first hit only.
  void UseAbility() override;

  hr::Ref<hr::Node> particleObj;  // the marker
  // The enemy the split made (empty before it).
  hr::Ref<EnemyItem> twin;

 protected:
  void OnRemoved() override;

 private:
  bool used_ = false;
};

}  // namespace hayride

#include "gameplay/items/enemy_item.h"
#include "engine/node.h"

namespace hayride {

template <class T>
T* AbsEnemyAbility::CreateAbility(EnemyItem* enemy, const AbilitySetting* setting) {
  static_assert(std::is_base_of_v<AbsEnemyAbility, T>);
  if (!enemy) return nullptr;
  T* ability = enemy->node()->AddComponent<T>();
  ability->SetUp(enemy, setting);
  return ability;
}

}  // namespace hayride
