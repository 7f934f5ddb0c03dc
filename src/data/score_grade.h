// The grade a level settles into; stored per level in the city record as its number.
#pragma once

namespace hayride {

enum class ScoreGrade : int {
  none = -1,  // unlocked, never passed
  C = 0,
  B = 1,
  A = 2,
  S = 3,
};

}  // namespace hayride
