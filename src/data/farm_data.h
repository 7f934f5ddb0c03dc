// FarmData: the farm animals owned and the moment the app last lost focus. Stored under
// AnimalRecord (JSON object of RecordData) and FarmOfflineTimeStamp (time stamp text, seconds);
// first-run flag isNewFarm. Written through.
#pragma once

#include <cstdint>
#include <string>

#include "data/int_map.h"
#include "data/stored_limits.h"

namespace hayride {

// One animal kind on the farm.
struct RecordData {
  int32_t count = 0;
  std::string lastTimeStamp;  // last income payment, time stamp text in seconds

  RecordData() = default;
  RecordData(int32_t count, std::string lastTimeStamp)
      : count(count), lastTimeStamp(std::move(lastTimeStamp)) {}
  bool operator==(const RecordData&) const = default;
};

class FarmData {
 public:
  static FarmData GetLocalData();

  const IntMap<RecordData>& animalRecord() const { return animalRecord_; }
  const std::string& FarmOfflineTimeStamp() const { return farmOfflineTimeStamp_; }

  // FarmOfflineTimeStamp ← now.
  void RecordOfflineTimeStamp();
  // Adds `count` to an owned animal (its time stamp unchanged), or adds the animal with `count`
  // and the current time stamp.
  void RecordAnimal(int32_t id, int32_t count);
  // Sets an owned animal's last income time; an animal not owned is left alone and nothing is
  // saved.
  void RecordAnimalIncomeTime(int32_t id, const std::string& timeStamp);
  void RecordAnimalIncomeTime(int32_t id);

  // Brings loaded values into what the settings allow, with a warning per value changed; only
  // memory changes (see data/stored_limits.h).
  void ClampTo(const StoredLimits& limits);

 private:
  void SaveAnimals() const;

  IntMap<RecordData> animalRecord_;
  std::string farmOfflineTimeStamp_;
};

}  // namespace hayride
