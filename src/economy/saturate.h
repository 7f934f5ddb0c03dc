// Number conversions for money. Every income and price figure is worked out in floating point
// and ends up in an integer balance; these helpers make the way there saturate instead of
// overflowing: a figure too large for its integer reads as the largest value, a NaN as 0.
//
//   int64_t gold = SaturateToInt64(perSecond * seconds);     // never undefined, never wraps
//   if (PriceAbove(price, user.Gold())) return notEnoughGold;  // exact, even near 2^53
#pragma once

#include <cstdint>
#include <limits>

namespace hayride {

// `v` truncated toward zero; beyond the range of T it reads as T's limit on that side, NaN as 0.
template <class T>
T SaturateTo(double v) {
  static_assert(std::numeric_limits<T>::is_integer);
  if (v != v) return 0;
  // Both limits as doubles: the upper one is rounded up to a power of two, so compare with >=.
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  if (v >= hi) return std::numeric_limits<T>::max();
  if (v <= lo) return std::numeric_limits<T>::min();
  return static_cast<T>(v);
}

inline int64_t SaturateToInt64(double v) { return SaturateTo<int64_t>(v); }
inline int32_t SaturateToInt32(double v) { return SaturateTo<int32_t>(v); }

// a × b, or the limit of its sign when the product does not fit.
inline int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t out = 0;
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

// a + b, or the limit of its sign when the sum does not fit.
inline int64_t SaturatingAdd64(int64_t a, int64_t b) {
  int64_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// A float growth factor with infinity held at the largest finite float, so that a free product
// (price 0) stays free however far its factor has grown. NaN passes through.
inline float SaturateFactor(float f) {
  constexpr float big = std::numeric_limits<float>::max();
  if (f > big) return big;
  if (f < -big) return -big;
  return f;
}

// Whether `price` is more than `balance`, compared exactly (a float holds integers up to 2^24
// only, a double up to 2^53: converting the balance would let a price one coin too high pass).
// A NaN price counts as above every balance.
inline bool PriceAbove(float price, int64_t balance) {
  const double p = price;
  if (p != p) return true;
  if (p >= 9223372036854775808.0) return true;  // 2^63: above every int64
  if (p < -9223372036854775808.0) return false;
  const auto whole = static_cast<int64_t>(p);    // toward zero
  const double rest = p - static_cast<double>(whole);  // exact for a double
  if (rest > 0) return whole >= balance;          // p in (whole, whole + 1)
  if (rest < 0) return whole - 1 >= balance;      // p in (whole - 1, whole)
  return whole > balance;
}

}  // namespace hayride
