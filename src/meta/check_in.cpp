#include "meta/check_in.h"

#include "data/check_in_data.h"
#include "util/time_stamp_helper.h"

namespace hayride {

bool CheckInDue(const CheckInData& record, int times, const DateTime& now) {
  if (record.LastCheckIn.empty()) return true;
  const DateTime last = TimeStampHelper::SecondTimeStampToDateTime(record.LastCheckIn);
  if (record.CheckInTimes >= times) return false;
  if (now.day != last.day) return true;
  return now.month != last.month;
}

}  // namespace hayride
