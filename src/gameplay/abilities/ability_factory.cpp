/*
 * Pairs each ability type with its class and its own record in the game settings. The ability
 * keeps that record's address rather than a copy, so the settings must outlive it; Normal gets
 * null because its methods read no setting.
 */
#include "gameplay/abilities/ability_factory.h"

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "gameplay/abilities/enemy_abilities.h"

namespace hayride {

AbsEnemyAbility* AbilityFactory::CreateAbility(EnemyItem* who, AbilityType type) {
  if (!who) return nullptr;
  GameMain* root = GameMain::instance();
  if (!root) return nullptr;
  const AbilitySettingManager& s = root->GetGameSetting().abilitys;
  switch (type) {
    case AbilityType::Normal:
      return AbsEnemyAbility::CreateAbility<NormalAbility>(who, nullptr);
    case AbilityType::Parachute:
      return AbsEnemyAbility::CreateAbility<ParachuteAbility>(who, &s.parachute);
    case AbilityType::Separate:
      return AbsEnemyAbility::CreateAbility<SeparateAbility>(who, &s.separate);
    case AbilityType::Ballon:
      return AbsEnemyAbility::CreateAbility<BallonAbility>(who, &s.ballon);
  }
  // Only an unlisted value gets here; a missing enemy or root returns null without a warning.
  Debuger::LogWarningFormat("ability type {0} does not exist", static_cast<int>(type));
  return nullptr;
}

}  // namespace hayride
