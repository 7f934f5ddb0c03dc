// CheckInData: the daily check-in record. FirstCheckIn (creation time stamp, seconds),
// LastCheckIn (time stamp of the last collected check-in, or the empty text) and CheckInTimes,
// each stored under the key of the same name; first-run flag isNewCheckIn. Only CheckIn() changes
// it, and it saves both fields before returning.
#pragma once

#include <cstdint>
#include <string>

#include "data/stored_limits.h"

namespace hayride {

class CheckInData {
 public:
  static CheckInData GetLocalData();

  std::string FirstCheckIn;
  std::string LastCheckIn;
  int32_t CheckInTimes = 0;

  // LastCheckIn ← now, CheckInTimes + 1.
  void CheckIn();

  // Brings loaded values into what the settings allow, with a warning per value changed; only
  // memory changes (see data/stored_limits.h).
  void ClampTo(const StoredLimits& limits);
};

}  // namespace hayride
