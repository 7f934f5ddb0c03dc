// Number texts for the interface: compact K/M/B numbers and percentages.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math.h"

namespace hr {
class Button;
}

namespace hayride {

class ProjectHelper {
 public:
  static std::string ShowNumber(int64_t num, bool decimalPoint = true);
  static std::string ShowNumber(float num, bool decimalPoint = true);
  static std::string PercentString(float value);
  // `v` rounded to the nearest whole number (halves away from zero) and held to the int64 range;
  // what is not a number reads 0. For counters that roll in doubles towards a stored balance.
  static int64_t RoundCount(double v);
  static float TempDiscount(float price, int num);
  static std::string ToFString(hr::Vec3 vec);
  static std::string ToFString(hr::Vec2 vec);
  // Button feedback: a short horizontal shake on real time, unless it is already moving.
  static void BtnShake(hr::Button* button);
  // "#.##" (at most two decimals, trailing zeros dropped) or "#" (whole number).
  static std::string FormatCompact(float value, bool decimalPoint);
};

}  // namespace hayride
