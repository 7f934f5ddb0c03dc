// AbilityFactory: gives a launched enemy its ability. The normal ability is none at all; the
// parachute, separate and balloon abilities arrive with their own components, and until then a
// grant of one of them is refused with a warning (once per kind) so the gap stays visible.
#pragma once

#include "core/settings/setting_types.h"

namespace hayride {

class EnemyItem;

class AbilityFactory {
 public:
  // True when the enemy now has the ability (always for Normal).
  static bool CreateAbility(EnemyItem* enemy, AbilityType type);
};

}  // namespace hayride
