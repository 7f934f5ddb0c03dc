// AchievementData: star achievements reached (id → whether the reward was taken), stored under
// StarAchievement as a JSON object of booleans in the order reached; an id absent from the map
// has not been reached. First-run flag isNewAchievement. Written through.
#pragma once

#include <cstdint>

#include "data/int_map.h"
#include "data/stored_limits.h"

namespace hayride {

class AchievementData {
 public:
  static AchievementData GetLocalData();

  const IntMap<bool>& StarAchievement() const { return starAchievement_; }

  // Sets the entry (adding it when missing) and saves.
  void RecordStarAchievement(int32_t id, bool received);

  // Leaves out ids the achievement list does not have: one reached and never paid would keep the
  // notice of an achievement to collect on for good.
  void ClampTo(const StoredLimits& limits);

 private:
  IntMap<bool> starAchievement_;
};

}  // namespace hayride
