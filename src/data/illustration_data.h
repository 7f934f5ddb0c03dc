// IllustrationData: the collection book's collected chicken entries, stored under
// IllustrationChicken as a JSON array of ids in the order collected; first-run flag
// isNewIllustration. Written through.
#pragma once

#include <cstdint>
#include <vector>

#include "data/stored_limits.h"

namespace hayride {

class IllustrationData {
 public:
  static IllustrationData GetLocalData();

  const std::vector<int32_t>& Chickens() const { return chickens_; }

  // Appends the id and saves, unless it is collected already.
  void RecordChicken(int32_t chickenId);

  // Leaves out ids the collection book does not have, and ids listed twice.
  void ClampTo(const StoredLimits& limits);

 private:
  std::vector<int32_t> chickens_;
};

}  // namespace hayride
