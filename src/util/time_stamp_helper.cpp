/*
 * Turns the game clock's local milliseconds into second, day and text stamps, and turns text back
 * into numbers and dates. All reading of text goes through ParseStamp, which relies on
 * TryParseStamp and replaces unreadable input with 0.
 */
#include "util/time_stamp_helper.h"

#include <charconv>
#include <cmath>

#include "core/debuger.h"

namespace hayride {

namespace {
// Milliseconds rounded to whole seconds, halves away from zero.
int64_t RoundedSeconds(int64_t millis) {
  // 1499 ms gives 1 and 1500 ms gives 2, so a stamp in seconds can run up to half a second ahead
  // of the clock.
  return static_cast<int64_t>(std::llround(static_cast<double>(millis) / 1000.0));
}
}  // namespace

int64_t TimeStampHelper::GetTimeStamp_Second() { return RoundedSeconds(GameClock::LocalMillis()); }
std::string TimeStampHelper::GetTimeStamp_SecondStr() { return std::to_string(GetTimeStamp_Second()); }
int64_t TimeStampHelper::GetTimeStamp_Long() { return GameClock::LocalMillis(); }
std::string TimeStampHelper::GetTimeStamp() { return std::to_string(GetTimeStamp_Long()); }

int64_t TimeStampHelper::GetTimeStamp_Day() {
  // Rounds to the nearest day instead of cutting off, so the number goes up at local noon, not at
  // midnight.
  return static_cast<int64_t>(std::llround(static_cast<double>(GameClock::LocalMillis()) / 86400000.0));
}

int64_t TimeStampHelper::DateTimeToTimeStamp_Second(const DateTime& dt) {
  return RoundedSeconds(GameClock::ToLocalMillis(dt));
}

DateTime TimeStampHelper::SecondTimeStampToDateTime(std::string_view timeStamp) {
  // Expects text in seconds, whereas TimeStampToDateTime takes milliseconds; the two are not
  // interchangeable.
  return GameClock::FromLocalMillis(ParseStamp(timeStamp) * 1000);
}

DateTime TimeStampHelper::TimeStampToDateTime(std::string_view timeStamp) {
  return GameClock::FromLocalMillis(ParseStamp(timeStamp));
}

int64_t TimeStampHelper::CalcTimeStampOffeset(std::string_view time1, std::string_view time2) {
  // Unreadable text counts as 0, so the difference then equals the other stamp, with its sign
  // turned if `time1` was the bad one.
  return ParseStamp(time1) - ParseStamp(time2);
}

int64_t TimeStampHelper::CalcTimeStampOffeset(int64_t time1, std::string_view time2) {
  return time1 - ParseStamp(time2);
}

double TimeStampHelper::MillisecondsToMinute(int64_t millisecond) {
  return static_cast<double>(millisecond) * 0.001 / 60.0;
}

std::string TimeStampHelper::SecondToTimeStr(int second) {
  // Whole days are dropped: 90061 seconds are 25 h 1 min 1 s and read "1时1分1秒". The parts are not
  // padded with zeros.
  int hours = (second / 3600) % 24;
  int minutes = (second / 60) % 60;
  int seconds = second % 60;
  return std::to_string(hours) + "时" + std::to_string(minutes) + "分" + std::to_string(seconds) + "秒";
}

bool TimeStampHelper::TryParseStamp(std::string_view text, int64_t& out) {
  size_t b = text.find_first_not_of(" \t");
  size_t e = text.find_last_not_of(" \t");
  // Empty or all-blank text stops here, before the positions are used to cut it.
  if (b == std::string_view::npos) return false;
  text = text.substr(b, e - b + 1);
  // std::from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The number must reach the end of the text, so "12a" fails although `out` may already hold 12.
  // Use `out` only after a true result.
  return ec == std::errc() && ptr == text.data() + text.size();
}

int64_t TimeStampHelper::ParseStamp(std::string_view text) {
  int64_t v = 0;
  if (TryParseStamp(text, v)) return v;
  Debuger::LogError("time stamp is not a whole number: \"" + std::string(text) + "\"");
  return 0;
}

}  // namespace hayride
