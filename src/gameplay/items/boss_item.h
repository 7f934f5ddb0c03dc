// BossItem: the boss that ends a boss level. The level launches it from the enemy spawn point
// when the clock nears its end and holds the clock while it lives. The fight:
//
//   approach  it flies in; leaving the spawn zone slows the game to 0.25
//   attack    the first strong swipe (|stroke| ≥ SwipeDelta) stops it in mid-air, zooms the
//             camera onto it and starts a real-time countdown of AttactDuration; every strong
//             swipe at most once per AttackedInterval is a hit: boss combo + 1, the next damage
//             picture, a darker screen tint
//   escaped   the countdown ended before AttackedSum hits: it falls away, untouchable
//   beaten    enough hits: it trembles and waits for the finishing blow
//   flung     a swipe within 30° of straight left throws it at the truck in slow motion;
//             reaching the truck scores BossSetting.point
//
// BossOver (once, however many paths reach it) gives the camera and the game speed back and
// lets the level clock run on. Ordinary swipes only: the button weapons do not touch it.
#pragma once

#include <memory>

#include "core/settings/game_setting.h"
#include "engine/math.h"
#include "engine/object.h"
#include "gameplay/items/abstract_item.h"

namespace hr {
class Node;
}

namespace hayride {

class AutoBlendMove;
class BossScreenEffect;
class TimerObj;

class BossItem : public AbstractItem {
 public:
  ColliderType GetColliderType() const override { return ColliderType::Boss; }

  int AttackedSum = 1;
  int AttackedCounter = 0;
  float AttackedInterval = 0;
  double AttackedTime = -1e9;  // real time of the last counted hit
  bool BeBeat = false;
  bool Attacking = false;
  hr::Ref<TimerObj> AttackTimer;
  hr::Vec2 originVelocity;
  hr::Ref<BossScreenEffect> screenEffect;
  hr::Ref<AutoBlendMove> autoBlendMove;  // the camera drift on "CamRoot"
  hr::Ref<hr::Node> BeBeatEffect;
  bool IsBossOver = false;
  hr::Ref<TimerObj> Tutorial7Timer;
  bool OpenTutorial7 = false;
  bool OpenTutorial6 = false;  // the "keep swiping" step is on screen

  void InitItem() override;
  void OnGameTrigger(AbsGameCollider* me, AbsGameCollider* other) override;
  void OnGameTriggerExit(AbsGameCollider* me, AbsGameCollider* other) override;
  void BeAttacked(hr::Vec2 force);
  void FatalBlow(hr::Vec2 force);
  void BossOver();
  void DestroyItem() override;
  void OnDestroy() override;
  // Keeps the zoomed camera's view inside the level's normal view, which the backdrop covers.
  void LateUpdate() override;
  // The fight's real-time countdowns hold while the level is paused (focus lost, a dialog).
  void Update() override;

  // The picture index for `hits` of `sum` with `count` pictures: hits × (count − 1) ÷ sum in
  // whole numbers, held to the list.
  static int DamagePicture(int hits, int sum, int count);
  // Whether a finishing stroke points at the truck: within 30° of straight left and strong
  // enough.
  static bool IsFinishingStroke(hr::Vec2 stroke, float swipeDelta);

  // Phase name for logs and the `state` line: approach, attack, escaped, beaten, flung.
  const char* PhaseName() const;
  int HitsLeft() const { return AttackedSum > AttackedCounter ? AttackedSum - AttackedCounter : 0; }
  // The damage picture shown now.
  int DamageIndex() const { return damageIndex_; }

 private:
  const BossSetting* bossSetting() const;
  void AttackTimeHandler(TimerObj* timer);
  void ShowPicture(int index);
  void ShowSprite(const SpriteRef& picture);
  void ReleaseCamera();
  void StartCameraDrift();
  int damageIndex_ = 0;
  bool flung_ = false;
  bool heldByPause_ = false;
  bool pausedByLevel_[2] = {false, false};  // the attack countdown, the hint delay
};

}  // namespace hayride
