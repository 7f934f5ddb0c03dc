// AbilityFactory: gives a launched enemy its ability component. Normal, Parachute, Separate and
// Ballon each make their class with the matching setting of GameSetting.abilitys; any other
// value makes nothing.
#pragma once

#include "core/settings/setting_types.h"

namespace hayride {

class AbsEnemyAbility;
class EnemyItem;

class AbilityFactory {
 public:
  // The new ability on the enemy's node, or null (no enemy, no game root, or an unknown type).
  static AbsEnemyAbility* CreateAbility(EnemyItem* who, AbilityType type);
};

}  // namespace hayride
