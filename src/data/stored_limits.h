// What the settings allow the saved records to hold. A store edited by hand, damaged, or written
// by a build with other settings can hold counts, levels and ids no rule of this build can reach
// (1,000 animals of a kind that stops at 20, city 99 of two, truck level -1, negative gold); the
// records bring such values into range when they are loaded, with a warning naming the key.
// Only memory changes: the corrected value is stored with the record's next change.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace hayride {

struct StoredLimits {
  struct Weapon {
    int32_t maxSizeLv = 1;
    int32_t maxDurationLv = 1;
  };

  int32_t cities = 1;                  // city ids 0 … cities − 1
  std::vector<int32_t> levelsPerCity;  // level count by city id; 0 where the list is not loaded
  int32_t truckLevels = 1;             // truck level ids 0 … truckLevels − 1
  int32_t truckSkins = 1;
  int32_t characterSkins = 1;
  std::vector<Weapon> weapons;          // by weapon id
  std::vector<int32_t> animalCountMax;  // by animal id
  int32_t checkIns = 0;                 // check-ins available in all
  int32_t starAchievements = 0;         // star achievement ids 0 … starAchievements − 1
  int32_t collectionEntries = 0;        // collection book entry ids 0 … collectionEntries − 1
};

namespace stored_limits {

// `value` brought into [lo, hi] (lo when hi < lo), with a warning naming `key` when it moves.
int32_t Clamp(std::string_view key, int32_t value, int32_t lo, int32_t hi);
int64_t Clamp(std::string_view key, int64_t value, int64_t lo, int64_t hi);
// A warning that an entry of `key` was dropped and why.
void WarnDropped(std::string_view key, std::string_view entry, std::string_view why);

}  // namespace stored_limits
}  // namespace hayride
