/*
 * Computes a price factor from the number of the unit bought, linear or compounding, and bounds it
 * with SaturateFactor.
 */
#include "economy/discount_helper.h"

#include <cmath>

#include "economy/saturate.h"

namespace hayride {

float DiscountHelper::LinearDiscount(float mulitple, int whichNum) {
  return SaturateFactor(static_cast<float>(whichNum - 1) * mulitple + 1.0f);
}

// With mulitple 0.5 the third unit costs 1.5² = 2.25 times the base, against 2 in LinearDiscount.
float DiscountHelper::IncreaseDiscount(float mulitple, int whichNum) {
  return SaturateFactor(std::pow(mulitple + 1.0f, static_cast<float>(whichNum - 1)));
}

}  // namespace hayride
