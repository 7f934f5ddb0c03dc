/*
 * Creates or loads the check-in record, counts check-ins and holds the count to the settings.
 * Stamps are kept as text, and LoadStamp checks on loading that a non-empty one parses as a
 * number. CheckIn writes its changes at once, while ClampTo touches only the count in memory.
 */
#include "data/check_in_data.h"

#include <algorithm>

#include "data/record_io.h"
#include "engine/log.h"
#include "util/time_stamp_helper.h"

namespace hayride {

using namespace record_io;
using K = PersistenceKey;

namespace {

// A stored stamp that is neither empty nor decimal text reads as the empty text.
std::string LoadStamp(K key) {
  std::string text = LoadString(key, "");
  int64_t stamp = 0;
  // The parsed number serves only as a check; the text itself is returned. Empty text passes
  // without a warning because LastCheckIn is stored empty until the first check-in.
  if (!text.empty() && !PlayerPrefsGame::ParseLong(text, stamp)) {
    hr::Log::Warning(Format("stored value \"{0}\" is not a time stamp: \"{1}\"; the default is used",
                            PlayerPrefsGame::KeyText(key), text));
    // The rejected text is handed over before it is cleared, while the key still identifies the
    // stored value.
    KeepUnreadable(key, "not a time stamp");
    text.clear();
  }
  return text;
}

}  // namespace

CheckInData CheckInData::GetLocalData() {
  CheckInData data;
  PlayerPrefsGame& prefs = Prefs();
  if (IsFirstRun(K::isNewCheckIn)) {
    hr::PlayerPrefs::Batch batch;  // the new record is stored whole or not at all
    data.FirstCheckIn = TimeStampHelper::GetTimeStamp_SecondStr();
    prefs.SaveData(K::FirstCheckIn, data.FirstCheckIn);
    data.LastCheckIn.clear();
    prefs.SaveData(K::LastCheckIn, data.LastCheckIn);
    data.CheckInTimes = 0;
    prefs.SaveData(K::CheckInTimes, data.CheckInTimes);
    prefs.SaveData(K::isNewCheckIn, false);
    return data;
  }
  data.FirstCheckIn = LoadStamp(K::FirstCheckIn);
  data.LastCheckIn = LoadStamp(K::LastCheckIn);
  data.CheckInTimes = LoadInt(K::CheckInTimes, 0);
  return data;
}

void CheckInData::CheckIn() {
  LastCheckIn = TimeStampHelper::GetTimeStamp_SecondStr();
  Prefs().SaveData(K::LastCheckIn, LastCheckIn);
  // The addition saturates, so a count at the top of its range stays there and does not overflow.
  CheckInTimes = SaturatingAdd(CheckInTimes, 1);
  Prefs().SaveData(K::CheckInTimes, CheckInTimes);
}

}  // namespace hayride

namespace hayride {

void CheckInData::ClampTo(const StoredLimits& limits) {
  // A negative limit is raised to 0 so that the upper bound never falls below the lower one: a
  // limit of -1 gives the range 0 to 0.
  CheckInTimes = stored_limits::Clamp(PlayerPrefsGame::KeyText(K::CheckInTimes), CheckInTimes, 0,
                                      std::max(limits.checkIns, 0));
}

}  // namespace hayride
