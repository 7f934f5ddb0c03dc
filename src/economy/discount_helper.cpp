#include "economy/discount_helper.h"

#include <cmath>

namespace hayride {

float DiscountHelper::LinearDiscount(float mulitple, int whichNum) {
  return static_cast<float>(whichNum - 1) * mulitple + 1.0f;
}

float DiscountHelper::IncreaseDiscount(float mulitple, int whichNum) {
  return std::pow(mulitple + 1.0f, static_cast<float>(whichNum - 1));
}

}  // namespace hayride
