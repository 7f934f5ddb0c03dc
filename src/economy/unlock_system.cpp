/*
 * Opens the next city once a chain of checks on the running game has passed; a failed check
 * returns before anything is changed.
 */
#include "economy/unlock_system.h"

#include "core/game_main.h"
#include "economy/game_city.h"

namespace hayride {

bool UnlockSystem::CheckUnlockNextCity() {
  GameMain* root = GameMain::instance();
  GameCity* city = root ? root->GetGameCityMgr() : nullptr;
  if (!city) return false;
  const int unlocked = city->GetUnlockCityId();
  // City ids are list positions: with 4 cities the last is 3. Casting before subtracting makes an
  // empty list give -1 and not a huge unsigned number.
  if (unlocked >= static_cast<int>(city->setting().citys.size()) - 1) return false;
  if (city->GetCurCityId() < unlocked) return false;
  if (city->GetCurCityLevelId() < city->GetCurCityLevelCount() - 1) return false;
  if (!root->IsComplete_ChickenIllus(city->GetCurCityId())) return false;
  city->UnlockCity(unlocked + 1);
  return true;
}

}  // namespace hayride
