// The one seedable random source of the game.
#pragma once

#include <cstdint>

namespace hr {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Integer in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max] (both ends reachable).
  static float Range(float min, float max);
  // Float in [0, 1].
  static float Value();
  static uint64_t NextU64();
};

}  // namespace hr
