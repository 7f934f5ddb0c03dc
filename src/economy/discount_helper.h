// Price growth formulas, in single precision. Despite the name they are multipliers on a base
// price that grow with the number of the unit bought.
#pragma once

namespace hayride {

class DiscountHelper {
 public:
  DiscountHelper() = delete;
  // (whichNum − 1) × mulitple + 1.
  static float LinearDiscount(float mulitple, int whichNum);
  // (mulitple + 1) raised to the power whichNum − 1.
  static float IncreaseDiscount(float mulitple, int whichNum);
};

}  // namespace hayride
