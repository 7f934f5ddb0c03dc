// UnlockSystem: when the next city opens. Asked each time the main screen opens; a true answer
// makes the main screen show the city-upgrade screen.
#pragma once

#include "core/singleton.h"

namespace hayride {

class UnlockSystem : public SingletonClass<UnlockSystem> {
 public:
  // Unlocks the city after the highest unlocked one when, in this order: that city exists; the
  // selected city is the highest unlocked one (or beyond); its last level is reached; and its
  // chicken collection is complete. Otherwise false and nothing changes.
  bool CheckUnlockNextCity();
  void UnlockChicken() {}
  void UnlockCarSkin() {}
};

}  // namespace hayride
