// The daily check-in calendar: once per calendar day the next prize of the authored list can be
// collected, until the list's number of days is used up. Missing days neither loses nor skips a
// prize. The entry points live on the root object (GameMain::GetCheckInTimes, HasCheckInReward,
// CheckInReward); this is the day rule they share.
#pragma once

#include <string_view>

#include "util/game_clock.h"

namespace hayride {

class CheckInData;
struct CheckInSetting;

// Whether a prize can be collected at local time `now`: always before the first collection;
// never once `times` collections are made; never while `now` is earlier than the last collection
// (a clock set back); otherwise when today's day of the month, or else its month, differs from
// that of the last collection. The year is not compared.
bool CheckInDue(const CheckInData& record, int times, const DateTime& now);

}  // namespace hayride
