/*
 * Keeps the owned animals with their counts and income stamps, plus the farm's offline stamp.
 * GetLocalData creates or loads both, and the Record methods change memory first and then store
 * the result. The animals are stored as one JSON object, so a change to one animal rewrites them
 * all through SaveAnimals. ClampTo works on the loaded animals in memory and leaves the offline
 * stamp alone.
 */
#include "data/farm_data.h"

#include "data/record_io.h"
#include "engine/log.h"
#include "util/time_stamp_helper.h"

namespace hayride {

using namespace record_io;
using json_text::Json;
using K = PersistenceKey;

namespace {

// Both members are required, and the first problem found is reported through `why`. The stamp only
// has to be a string here; whether it is a number is not checked.
bool ReadRecord(const Json& j, RecordData& out, std::string& why) {
  if (!json_text::ReadIntMember(j, "count", out.count, why)) return false;
  auto it = j.find("lastTimeStamp");
  if (it == j.end()) {
    why = "member \"lastTimeStamp\" is missing";
    return false;
  }
  if (!json_text::ReadString(*it, out.lastTimeStamp, why)) {
    why = "\"lastTimeStamp\": " + why;
    return false;
  }
  return true;
}

// An animal that cannot be read is left out and described in `skipped` when a list is given;
// without one it fails the whole map.
bool ReadAnimals(const Json& j, IntMap<RecordData>& out, std::string& why, json_text::Skipped* skipped) {
  return json_text::ReadMap(j, out, ReadRecord, why, skipped);
}

Json RecordToJson(const RecordData& r) {
  Json j = Json::object();
  j["count"] = r.count;
  j["lastTimeStamp"] = r.lastTimeStamp;
  return j;
}

}  // namespace

FarmData FarmData::GetLocalData() {
  FarmData data;
  if (IsFirstRun(K::isNewFarm)) {
    hr::PlayerPrefs::Batch batch;  // the new record is stored whole or not at all
    // The map is still empty here, so this stores an empty JSON object.
    data.SaveAnimals();
    data.RecordOfflineTimeStamp();
    Prefs().SaveData(K::isNewFarm, false);
    return data;
  }
  data.animalRecord_ =
      LoadJson<IntMap<RecordData>>(K::AnimalRecord, IfAbsent::Warn, IfAbsent::Quiet, ReadAnimals);

  // A missing or unreadable stamp is replaced by now: the offline time starts over.
  data.farmOfflineTimeStamp_ = LoadString(K::FarmOfflineTimeStamp, PlayerPrefsGame::DefaultStr);
  int64_t stamp = 0;
  // Only text that passes both tests reaches the parser below, so a stamp that was never stored is
  // set to now without a warning.
  if (PlayerPrefsGame::IsEmpty(data.farmOfflineTimeStamp_) || data.farmOfflineTimeStamp_.empty()) {
    data.RecordOfflineTimeStamp();
  } else if (!PlayerPrefsGame::ParseLong(data.farmOfflineTimeStamp_, stamp)) {
    hr::Log::Warning(Format("stored value \"{0}\" is not a time stamp: \"{1}\"; it is set to now",
                            PlayerPrefsGame::KeyText(K::FarmOfflineTimeStamp),
                            data.farmOfflineTimeStamp_));
    // This has to come before RecordOfflineTimeStamp, which overwrites the stored text under the
    // same key.
    KeepUnreadable(K::FarmOfflineTimeStamp, "not a time stamp");
    data.RecordOfflineTimeStamp();
  }
  return data;
}

void FarmData::RecordOfflineTimeStamp() {
  farmOfflineTimeStamp_ = TimeStampHelper::GetTimeStamp_SecondStr();
  Prefs().SaveData(K::FarmOfflineTimeStamp, farmOfflineTimeStamp_);
}

void FarmData::RecordAnimal(int32_t id, int32_t count) {
  // The pointer leads into the map's own storage and must not be kept across a Set, which may move
  // the entries when it adds one.
  if (RecordData* record = animalRecord_.Find(id))
    record->count = SaturatingAdd(record->count, count);
  else
    animalRecord_.Set(id, RecordData(count, TimeStampHelper::GetTimeStamp_SecondStr()));
  SaveAnimals();
}

void FarmData::RecordAnimalIncomeTime(int32_t id, const std::string& timeStamp) {
  RecordData* record = animalRecord_.Find(id);
  if (!record) return;
  record->lastTimeStamp = timeStamp;
  SaveAnimals();
}

void FarmData::RecordAnimalIncomeTime(int32_t id) {
  RecordAnimalIncomeTime(id, TimeStampHelper::GetTimeStamp_SecondStr());
}

void FarmData::SaveAnimals() const {
  SaveJson(K::AnimalRecord, json_text::MapToJson(animalRecord_, RecordToJson));
}

}  // namespace hayride

namespace hayride {

void FarmData::ClampTo(const StoredLimits& limits) {
  const std::string key = PlayerPrefsGame::KeyText(K::AnimalRecord);
  // The loop clamps counts in place and moves records out of animalRecord_, so the comparison
  // below needs this untouched copy. It catches lowered counts as well as dropped animals.
  const IntMap<RecordData> stored = animalRecord_;
  IntMap<RecordData> kept;
  for (auto& [id, record] : animalRecord_) {
    // The id is an index into animalCountMax: with 4 limits, ids 0 to 3 are known. The negative
    // test runs first, so the cast never sees a negative id.
    if (id < 0 || static_cast<size_t>(id) >= limits.animalCountMax.size()) {
      stored_limits::WarnDropped(key, "animal " + std::to_string(id), "no such animal");
      continue;
    }
    // This must precede the clamp, whose lower bound of 1 would turn a stored count of 0 into an
    // owned animal.
    if (record.count < 1) {
      stored_limits::WarnDropped(key, "animal " + std::to_string(id),
                                 "a count of " + std::to_string(record.count) + " owns none");
      continue;
    }
    // With a limit of 10, a stored count of 25 becomes 10 and the animal keeps its time stamp.
    record.count = stored_limits::Clamp(key + "." + std::to_string(id) + ".count", record.count, 1,
                                        limits.animalCountMax[static_cast<size_t>(id)]);
    kept.Set(id, std::move(record));
  }
  // The stored text is kept before the next save replaces it.
  if (kept != stored) KeepUnreadable(K::AnimalRecord, "beyond what the settings allow");
  animalRecord_ = std::move(kept);
}

}  // namespace hayride
