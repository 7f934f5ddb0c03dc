/*
 * Answers the local date and time as one millisecond count, built from a base plus a shift. The
 * base is the pinned moment, else the injected source, else the system clock; Advance changes only
 * the shift, while Pin and Release reset it to zero. Calendar fields are converted to and from
 * that count through whole days since 1970-01-01. All state is static and has no locking here, so
 * every caller shares one clock.
 */
#include "util/game_clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "engine/log.h"

namespace hayride {

namespace {
int64_t g_shiftMillis = 0;
bool g_pinned = false;
int64_t g_pinnedMillis = 0;
std::function<int64_t()> g_source;
std::function<void(double)> g_moved;

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last. For 1970-01-01, y becomes 1969,
  // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives day 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so they get one year back.
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// Rounds toward minus infinity, where plain division rounds toward zero: -1 by 1000 gives -1, not
// 0. Times before 1970 need this to land on the right second and day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t RealLocalMillis() {
  auto now = std::chrono::system_clock::now();
  int64_t unixMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(FloorDiv(unixMs, 1000));
  std::tm local{};
  localtime_r(&secs, &local);
  return unixMs + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}
}  // namespace

int64_t GameClock::LocalMillis() {
  // The shift is added to whichever base is chosen, so Advance also moves a pinned clock.
  return (g_pinned ? g_pinnedMillis : g_source ? g_source() : RealLocalMillis()) + g_shiftMillis;
}

int64_t GameClock::SystemLocalMillis() { return RealLocalMillis(); }
void GameClock::SetRealTimeSource(std::function<int64_t()> source) { g_source = std::move(source); }
void GameClock::SetMoveObserver(std::function<void(double)> moved) { g_moved = std::move(moved); }

DateTime GameClock::LocalNow() { return FromLocalMillis(LocalMillis()); }

bool GameClock::Advance(double seconds) {
  if (!std::isfinite(seconds)) {
    hr::Log::Warning("game clock: a move of " + std::to_string(seconds) + " s is not a time; the clock stays");
    return false;
  }
  // The observer gets the requested seconds before the limit is applied, even if the move is then
  // cut short; a non-finite move never reaches it.
  if (g_moved) g_moved(seconds);
  // Summed in double, where neither the move nor the limit can overflow, then clamped.
  const double limit = kMaxShiftSeconds * 1000.0;
  double wanted = static_cast<double>(g_shiftMillis) + seconds * 1000.0;
  double clamped = std::clamp(wanted, -limit, limit);
  g_shiftMillis = static_cast<int64_t>(std::llround(clamped));
  // Clamp returns an in-range value unchanged, so a difference means the limit cut the move. The
  // clock still moved as far as the limit, although the result is false.
  if (clamped != wanted) {
    hr::Log::Warning("game clock: moved as far as it goes, 100 years from the real time");
    return false;
  }
  return true;
}

void GameClock::Pin(const DateTime& local) {
  g_pinned = true;
  g_pinnedMillis = ToLocalMillis(local);
  // Without this an earlier Advance would offset the pinned time.
  g_shiftMillis = 0;
}

void GameClock::Release() {
  g_pinned = false;
  g_shiftMillis = 0;
}

bool GameClock::IsPinned() { return g_pinned; }

int64_t GameClock::ToLocalMillis(const DateTime& t) {
  int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
  // Fields are summed without range checks, so hour 24 gives midnight of the next day; dayOfWeek
  // is ignored.
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000LL + t.millisecond;
}

DateTime GameClock::FromLocalMillis(int64_t millis) {
  DateTime t;
  // Flooring keeps rest between 0 and 86399999: for -1, days is -1 and the time is 23:59:59.999 on
  // 1969-12-31.
  int64_t days = FloorDiv(millis, 86400000);
  int64_t rest = millis - days * 86400000;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.millisecond = static_cast<int>(rest % 1000);
  // Adding 11 keeps the sum positive for negative days: day -1 gives 10 % 7 = 3, a Wednesday.
  t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // day 0 was a Thursday (4)
  return t;
}

}  // namespace hayride
