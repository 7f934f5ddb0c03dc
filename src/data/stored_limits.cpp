/*
 * Brings a stored number into a permitted range and logs each correction, or logs an entry its
 * caller has dropped. Both Clamp overloads pass through one template, so 32-bit and 64-bit values
 * follow the same rule and wording.
 */
#include "data/stored_limits.h"

#include <limits>
#include <string>

#include "core/debuger.h"
#include "engine/log.h"

namespace hayride::stored_limits {

namespace {
template <class T>
T ClampValue(std::string_view key, T value, T lo, T hi) {
  // An empty range collapses to lo: a limit of 0 entries arrives as 0 to -1 and becomes 0 to 0, so
  // 5 reads as 0.
  if (hi < lo) hi = lo;
  const T out = value < lo ? lo : (value > hi ? hi : value);
  if (out != value) {
    const std::string range = hi == std::numeric_limits<T>::max()
                                  ? "at least " + std::to_string(lo)
                                  : std::to_string(lo) + " to " + std::to_string(hi);
    hr::Log::Warning(Format("stored value \"{0}\" is {1}, outside what the settings allow ({2}); it reads as {3}",
                            key, value, range, out));
  }
  return out;
}
}  // namespace

int32_t Clamp(std::string_view key, int32_t value, int32_t lo, int32_t hi) {
  return ClampValue(key, value, lo, hi);
}

int64_t Clamp(std::string_view key, int64_t value, int64_t lo, int64_t hi) {
  return ClampValue(key, value, lo, hi);
}

void WarnDropped(std::string_view key, std::string_view entry, std::string_view why) {
  hr::Log::Warning(Format("stored value \"{0}\": {1} is left out ({2})", key, entry, why));
}

}  // namespace hayride::stored_limits
