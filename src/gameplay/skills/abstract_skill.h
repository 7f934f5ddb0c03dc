// AbstractSkill: base of the player's weapons (the game calls them skills). A weapon is a
// gameplay collider on a scene node of its own; it is created by the weapon manager through
// SkillFactory, driven by finger movements through UpdateSkill and removed by DestroySkill.
//
// Every weapon instance keeps a perfect-hit list: the distinct enemies it hit recently, oldest
// first. Each new enemy restarts the decay timer; while no new enemy is hit the list loses its
// oldest entry every PerfectDuration seconds of real time. Once the list holds
// GameSetting.perfectAttack.PerfectNum enemies or more, every further distinct hit sets the
// whole list on fire (Burning(1), Burning(2), ... in list order) and plays the weapon's fire.
//
// `parms` is a short list of loosely typed values, fixed by position:
//   [0] Vec3   a world position (the finger's current point; zero at activation); a Vec2 is
//              taken as the point at depth 0
//   [1] float  the weapon's duration (activation), or bool: gap filling on/off (swipe only)
//   [2] float  the weapon's size factor (activation)
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/settings/skill_settings.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/object.h"
#include "gameplay/colliders/abs_game_collider.h"

namespace hr {
class Collider2D;
class ParticleSystem;
}  // namespace hr

namespace hayride {

class EnemyItem;
class TimerObj;

using SkillParm = std::variant<hr::Vec3, hr::Vec2, float, bool>;
using SkillParms = std::vector<SkillParm>;

// The world point in parms[0], or nothing when the list has none there.
std::optional<hr::Vec3> SkillParmPosition(const SkillParms& parms);

class AbstractSkill : public AbsGameCollider {
 public:
  std::string skillName = "skill";
  float colliderDuration = 0;
  float artDuration = 0;
  hr::Ref<hr::Collider2D> mCollider;
  bool isDestroy = false;
  hr::Ref<hr::ParticleSystem> fireParticle;
  const AbstractSkillSetting* setting = nullptr;
  hr::Ref<TimerObj> ComboTimer;
  std::vector<hr::Ref<EnemyItem>> ComboEnemys;
  // Distinct hits that make a perfect hit: GameSetting.perfectAttack.PerfectNum, read from the
  // root's settings when the weapon is created.
  int perfectNum = 1;

  ColliderType GetColliderType() const override { return ColliderType::none; }
  void OnGameTriggerEnter(AbsGameCollider* me, AbsGameCollider* other) override;

  virtual void InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* setting);
  virtual void DrawMeshCollider() = 0;
  virtual void DrawArt() = 0;
  virtual void UpdateSkill(const SkillParms& parms);
  virtual void DestroySkill();
  virtual hr::ParticleSystem* PlayFireParticle();

  template <class T>
  const T* GetSetting() const {
    return dynamic_cast<const T*>(setting);
  }

  // A new node named after the weapon, with a T on it, initialised at (position, 0).
  template <class T>
  static T* SkillFactory(hr::Vec2 position, const SkillParms& parms, const AbstractSkillSetting* setting) {
    hr::Node* node = hr::Node::Create("skill");
    T* skill = node->AddComponent<T>();
    node->SetName(skill->skillName);
    skill->InitSkill({position.x, position.y, 0}, parms, setting);
    return skill;
  }

  // True once DestroySkill ran or the weapon's node is on its way out.
  bool IsGone() const;
  // The number of entries in the perfect-hit list.
  size_t ComboCount() const { return ComboEnemys.size(); }

 private:
  void ComboTimerHandler(TimerObj* timer);
  void AttackEnemy(EnemyItem* enemy);
  void PerfectAttack();
};

// Marker bases: a weapon derived from BaseTimesSkill is a single shot for the weapon manager;
// every other weapon counts as a duration weapon.
class BaseDurationSkill : public AbstractSkill {};
class BaseTimesSkill : public AbstractSkill {};

}  // namespace hayride
