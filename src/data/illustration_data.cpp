/*
 * Keeps the list of collected entry ids, without duplicates and in the order collected.
 * GetLocalData loads the list, RecordChicken appends to it and stores it whole, and ClampTo
 * filters what was loaded. ClampTo does not save, so the stored list keeps its dropped ids until
 * the next new entry is recorded.
 */
#include "data/illustration_data.h"

#include <algorithm>

#include "data/record_io.h"

namespace hayride {

using namespace record_io;
using json_text::Json;
using K = PersistenceKey;

IllustrationData IllustrationData::GetLocalData() {
  IllustrationData data;
  if (IsFirstRun(K::isNewIllustration)) {
    Prefs().SaveData(K::isNewIllustration, false);
    return data;
  }
  // Nothing is stored until the first entry is collected.
  data.chickens_ = LoadJson<std::vector<int32_t>>(K::IllustrationChicken, IfAbsent::Quiet, IfAbsent::Warn,
                                                  [](const Json& j, std::vector<int32_t>& out, std::string& why,
                                                     json_text::Skipped* skipped) {
                                                    return json_text::ReadIntList(j, out, why, skipped);
                                                  });
  return data;
}

void IllustrationData::RecordChicken(int32_t chickenId) {
  // An id already in the list returns before the save, so collecting it again writes nothing.
  if (std::find(chickens_.begin(), chickens_.end(), chickenId) != chickens_.end()) return;
  chickens_.push_back(chickenId);
  SaveJson(K::IllustrationChicken, Json(chickens_));
}

void IllustrationData::ClampTo(const StoredLimits& limits) {
  const std::string key = PlayerPrefsGame::KeyText(K::IllustrationChicken);
  std::vector<int32_t> kept;
  // The first occurrence of an id wins and the order is kept: with 5 entries in the book, a stored
  // 3, 7, 3, 1 becomes 3, 1.
  for (int32_t id : chickens_) {
    if (id < 0 || id >= limits.collectionEntries)
      stored_limits::WarnDropped(key, "entry " + std::to_string(id), "no such entry in the collection book");
    else if (std::find(kept.begin(), kept.end(), id) != kept.end())
      stored_limits::WarnDropped(key, "entry " + std::to_string(id), "collected twice");
    else
      kept.push_back(id);
  }
  // The stored text is kept before the next save replaces it.
  if (kept != chickens_) KeepUnreadable(K::IllustrationChicken, "beyond what the settings allow");
  chickens_ = std::move(kept);
}

}  // namespace hayride
