#include "meta/check_in.h"

#include "data/check_in_data.h"
#include "util/time_stamp_helper.h"

namespace hayride {

bool CheckInDue(const CheckInData& record, int times, const DateTime& now) {
  if (record.LastCheckIn.empty()) return true;
  const DateTime last = TimeStampHelper::SecondTimeStampToDateTime(record.LastCheckIn);
  if (record.CheckInTimes >= times) return false;
  // A clock that reads earlier than the last collection has been set back: no prize until it
  // passes that moment again, or the day rule would hand one out for every move of the clock.
  int64_t lastSecond = 0;
  if (TimeStampHelper::TryParseStamp(record.LastCheckIn, lastSecond) &&
      GameClock::ToLocalMillis(now) / 1000 < lastSecond)
    return false;
  if (now.day != last.day) return true;
  return now.month != last.month;
}

}  // namespace hayride
