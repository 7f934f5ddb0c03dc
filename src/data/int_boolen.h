// A three-state boolean read from an int slot of the store: empty (never stored), false or true.
#pragma once

#include <cstdint>

namespace hayride {

struct IntBoolen {
  static constexpr int32_t EmptyValue = -1;

  int32_t intValue = EmptyValue;

  IntBoolen() = default;
  explicit IntBoolen(int32_t value) : intValue(value) {}

  bool IsEmpty() const { return intValue == EmptyValue; }
  // Any non-zero value is true, so an empty value reads as true.
  bool ToBoolen() const { return intValue != 0; }

  // A fresh empty value on every call.
  static IntBoolen Empty() { return IntBoolen(EmptyValue); }
};

}  // namespace hayride
