#include "gameplay/abilities/ability_factory.h"

#include "core/debuger.h"

namespace hayride {

bool AbilityFactory::CreateAbility(EnemyItem* enemy, AbilityType type) {
  if (!enemy) return false;
  if (type == AbilityType::Normal) return true;
  static bool told[4] = {};
  int t = static_cast<int>(type);
  if (t >= 0 && t < 4 && !told[t]) {
    told[t] = true;
    Debuger::LogWarningFormat("ability {0} has no component yet: the enemy flies without it", t);
  }
  return false;
}

}  // namespace hayride
