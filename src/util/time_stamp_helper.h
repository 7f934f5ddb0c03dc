// Time stamps: whole seconds or milliseconds of local wall-clock time since 1970-01-01 00:00,
// stored as decimal text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/game_clock.h"

namespace hayride {

class TimeStampHelper {
 public:
  static int64_t GetTimeStamp_Second();
  static std::string GetTimeStamp_SecondStr();
  static int64_t GetTimeStamp_Long();
  static std::string GetTimeStamp();
  static int64_t GetTimeStamp_Day();
  static int64_t DateTimeToTimeStamp_Second(const DateTime& dt);
  static DateTime SecondTimeStampToDateTime(std::string_view timeStamp);
  static DateTime TimeStampToDateTime(std::string_view timeStamp);
  static int64_t CalcTimeStampOffeset(std::string_view time1, std::string_view time2);
  static int64_t CalcTimeStampOffeset(int64_t time1, std::string_view time2);
  static double MillisecondsToMinute(int64_t millisecond);
  static std::string SecondToTimeStr(int second);

  // Parses a stored stamp. Text that is not a decimal 64-bit integer logs an error and reads 0.
  static int64_t ParseStamp(std::string_view text);
  static bool TryParseStamp(std::string_view text, int64_t& out);
};

}  // namespace hayride
