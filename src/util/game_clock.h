// The local wall clock of the game. Everything that reads the date or time (time stamps, offline
// income, daily check-in) asks this clock, so tests and scripts can move it ("clock +S") or pin
// it to a chosen local date and time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace hayride {

// A local calendar date and time.
struct DateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int dayOfWeek = 4;  // 0 = Sunday; 1970-01-01 was a Thursday
  bool operator==(const DateTime& o) const {
    return year == o.year && month == o.month && day == o.day && hour == o.hour &&
           minute == o.minute && second == o.second && millisecond == o.millisecond;
  }
};

class GameClock {
 public:
  // Milliseconds from 1970-01-01 00:00 on the local wall clock to now (Unix time plus the UTC
  // offset), including any shift applied by Advance.
  static int64_t LocalMillis();
  static DateTime LocalNow();

  // How far the clock may be moved from the real (or pinned) time, either way: a hundred years,
  // so every time stamp stays a date and no sum of moves can overflow.
  static constexpr double kMaxShiftSeconds = 100 * 365.25 * 86400;

  // Moves the clock by `seconds` (may be negative: a player setting the device clock back). The
  // total shift stops at kMaxShiftSeconds either way; a move that is not a finite number is
  // refused. Both are logged as warnings; false when the move was not made in full.
  static bool Advance(double seconds);
  // Pins the clock to a local date and time; Advance then moves it from there. Until Release, real
  // time does not move a pinned clock.
  static void Pin(const DateTime& local);
  static void Release();
  static bool IsPinned();

  // For recording and playing back a run: `source`, when set, answers the real local time (in
  // local-epoch milliseconds) in place of the system clock; `moved` sees every Advance made.
  static void SetRealTimeSource(std::function<int64_t()> source);
  static void SetMoveObserver(std::function<void(double seconds)> moved);
  // The system clock's local time, whatever the source.
  static int64_t SystemLocalMillis();

  // Conversions between local-epoch milliseconds and calendar fields.
  static int64_t ToLocalMillis(const DateTime& local);
  static DateTime FromLocalMillis(int64_t millis);
};

}  // namespace hayride
