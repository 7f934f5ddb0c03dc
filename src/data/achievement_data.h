// AchievementData: star achievements reached (id → whether the reward was taken), stored under
// StarAchievement as a JSON object of booleans in the order reached; an id absent from the map
// has not been reached. First-run flag isNewAchievement. Written through.
#pragma once

#include <cstdint>

#include "data/int_map.h"

namespace hayride {

class AchievementData {
 public:
  static AchievementData GetLocalData();

  const IntMap<bool>& StarAchievement() const { return starAchievement_; }

  // Sets the entry (adding it when missing) and saves.
  void RecordStarAchievement(int32_t id, bool received);

 private:
  IntMap<bool> starAchievement_;
};

}  // namespace hayride
