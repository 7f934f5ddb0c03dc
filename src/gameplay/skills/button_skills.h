// The three button weapons, activated from the level screen for a while (SkillManager::ActiveSkill):
//
//   PatSkill        a hand that follows the finger, turns along the movement and knocks the
//                   animals it touches with the strength of the last movement
//   BasketSill      a basket that follows the finger without turning; animals it touches count
//                   at the truck, and the force planes inside it push them along with the
//                   strength of the last movement
//   GravityGunSKill a single shot from the right edge: it charges a gravity ball for
//                   prepareDuration, then sends it across to the left edge; the ball draws in
//                   every animal it meets (GravityCollider) and takes them away with it
//
// The pat and the basket trail the finger by moveTweenDuration. After destroyTimerDuration
// seconds without movement they fade to a ghost (alpha 0.2) that touches nothing; the next
// movement makes them solid at once (the pat first drops the turn it had). All their tweens run
// in real time.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "gameplay/skills/abstract_skill.h"

namespace hr {
class SpriteRenderer;
}

namespace hayride {

class ForcePlaneCollider;
class TimerObj;

// What the pat and the basket share.
class FingerSkill : public BaseDurationSkill {
 public:
  float power = 0;
  hr::Vec2 lastPos;
  hr::Vec2 nextPos;
  hr::Ref<TimerObj> destroyTimer;
  std::vector<hr::Ref<hr::SpriteRenderer>> spriteRens;
  bool nihility = false;

  void InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* setting) override;
  void UpdateSkill(const SkillParms& parms) override;
  void DrawArt() override {}
  void DestroySkill() override;
  void OnGameTriggerEnter(AbsGameCollider* me, AbsGameCollider* other) override;

  virtual void SetNihility(bool ghost);
  // How far the finger moved in a sixtieth of a second: the last movement scaled by the time it
  // took, so a slow frame rate does not push harder nor a fast one more softly.
  float CalcCurPower() const { return hr::Vec2::Distance(nextPos, lastPos) / moveSixtieths_; }
  // The node's world left direction × power, wherever the item is.
  hr::Vec2 GetDirectionLength(hr::Vec2 position) const override;

 protected:
  // The rotation (degrees) that turns the local −x axis along `d`.
  static float FacingAngle(hr::Vec2 d);
  virtual bool Turns() const = 0;
  virtual void PlayHitSound() = 0;
  virtual void OnModelBuilt(hr::Node* /*model*/) {}
  virtual void OnMoved() {}
  float moveTweenDuration_ = 0;
  float rotateTweenDuration_ = 0;
  float destroyTimerDuration_ = 0;
  hr::TweenPtr moveTween_, rotateTween_;
  float moveSixtieths_ = 1;  // sixtieths of a second the last movement took
  double lastMoveTime_ = 0;  // real time of that movement

 private:
  void RestTimerHandler(TimerObj* timer);
};

class PatSkill : public FingerSkill {
 public:
  PatSkill() { skillName = "PatSkill"; }
  ColliderType GetColliderType() const override { return ColliderType::patSkill; }
  void InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* setting) override;
  void DrawMeshCollider() override;

 protected:
  bool Turns() const override { return true; }
  void PlayHitSound() override;
};

class BasketSill : public FingerSkill {
 public:
  BasketSill() { skillName = "BasketSill"; }
  std::vector<hr::Ref<ForcePlaneCollider>> forcePlanes;
  ColliderType GetColliderType() const override { return ColliderType::basketSkill; }
  void InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* setting) override;
  void DrawMeshCollider() override;
  void SetNihility(bool ghost) override;

 protected:
  bool Turns() const override { return false; }
  void PlayHitSound() override;
  void OnModelBuilt(hr::Node* model) override;
  void OnMoved() override;
};

class GravityGunSKill : public BaseTimesSkill {
 public:
  GravityGunSKill() { skillName = "GravityGunSKill"; }
  hr::Ref<TimerObj> timer;
  hr::Ref<hr::Node> GravityObj;
  std::vector<hr::Ref<hr::SpriteRenderer>> spriteRens;

  void InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* setting) override;
  void DrawMeshCollider() override {}
  void DrawArt() override {}
  void DestroySkill() override;
  // Charging: the ball is out but draws nothing in yet.
  bool IsCharging() const { return charging_; }

 private:
  void InitSpriteRenderer();
  void FadeSpriteRenderer(float fadeFrom, float fadeTo, float duration);
  void OverHandler(TimerObj* timer);
  void DestroyGravityObj();
  // Shrinks the ball away in 0.3 s of game time, then removes it with the animals it holds.
  static void ShrinkBall(hr::Node* ball);
  float prepareDuration_ = 0;
  bool charging_ = false;
};

}  // namespace hayride
