// SkillManager: the player's weapons in a level. Finger movements go to the current weapon
// (UseSkill), creating one from the current weapon product when none is in the field: a new
// swipe for every touch by default. A button weapon, once activated (ActiveSkill), takes the
// finger movements for its duration, counted from its first use; a single-shot weapon ends
// 0.2 s after activation. When it is over the swipe returns.
//
// The upgrade and selection operations wrap the store and the user record.
//
//   SkillManager* skills = GameMain::instance()->GetSkillManager();
//   skills->UseSkill(previousWorld, {currentWorld});  // a finger movement
//   skills->ResetSkill();                             // the finger lifted
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "gameplay/skills/abstract_skill.h"
#include "util/timer_obj.h"

namespace hayride {

class SkillProduct;
enum class StoreReceipt;

class SkillManager {
 public:
  SkillManager();

  hr::Ref<AbstractSkill> curSkill;
  // The product whose weapon finger movements create (kept by id: the store's lists may be
  // rebuilt when the data set switches). 0, the swipe, while no button weapon is active.
  int curSkillProductId = 0;
  hr::Ref<TimerObj> activeTimer;

  // The current weapon product; null when the store has no such product.
  const SkillProduct* curSkillProduct();

  // Activates button weapon `skillId`; `handler` joins the returned duration timer's list after
  // the manager's own handler.
  TimerObj* ActiveSkill(int skillId, TimerObj::Action handler = {});
  // One finger movement: `position` the previous finger point (world), parms[0] the current one.
  void UseSkill(hr::Vec2 position, const SkillParms& parms);
  // The finger lifted: the next movement starts a new swipe; a button weapon stays.
  void ResetSkill();
  // Ends an activated weapon at once.
  void StopSKill();
  void PauseSkill();
  void RestoreSKill();

  void ChangeSkill(int skillId);
  StoreReceipt BuySkillSizeLv(int skillId);
  StoreReceipt BuySkillDurationLv(int skillId);
  void UnlockSkill(int skillId);
  int64_t GetSkillSizePrice(int skillId);
  int64_t GetSkillDurationPrice(int skillId);

  const std::vector<SkillProduct>& GetAllSkils();
  const SkillProduct& GetSkill(int skillId);
  // The selected button weapon's product, or null when none is selected.
  const SkillProduct* GetCurSkill();

  // The weapon class for a product id, created at `position`; null for an id no weapon has.
  static AbstractSkill* SkillFactory(int productId, hr::Vec2 position, const SkillParms& parms);

 private:
  void SkillTimerHandler(TimerObj* timer);
};

}  // namespace hayride
