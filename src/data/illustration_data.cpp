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
  if (std::find(chickens_.begin(), chickens_.end(), chickenId) != chickens_.end()) return;
  chickens_.push_back(chickenId);
  SaveJson(K::IllustrationChicken, Json(chickens_));
}

}  // namespace hayride
