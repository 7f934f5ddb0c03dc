/*
 * Loads, updates and trims the map from achievement id to reward flag. GetLocalData builds the
 * record, and ClampTo can then trim it once the limits are known. ClampTo changes the map in
 * memory only, so dropped ids stay in the stored text until RecordStarAchievement next writes the
 * whole map.
 */
#include "data/achievement_data.h"

#include "data/record_io.h"

namespace hayride {

using namespace record_io;
using json_text::Json;
using K = PersistenceKey;

namespace {
bool ReadStars(const Json& j, IntMap<bool>& out, std::string& why, json_text::Skipped* skipped) {
  return json_text::ReadMap(j, out, json_text::ReadBool, why, skipped);
}
}  // namespace

AchievementData AchievementData::GetLocalData() {
  AchievementData data;
  // On a first run only the flag is stored; the map stays empty in memory and gets no entry of its
  // own.
  if (IsFirstRun(K::isNewAchievement)) {
    Prefs().SaveData(K::isNewAchievement, false);
    return data;
  }
  // Nothing is stored until the first achievement is reached.
  data.starAchievement_ =
      LoadJson<IntMap<bool>>(K::StarAchievement, IfAbsent::Quiet, IfAbsent::Warn, ReadStars);
  return data;
}

void AchievementData::RecordStarAchievement(int32_t id, bool received) {
  starAchievement_.Set(id, received);
  SaveJson(K::StarAchievement, json_text::MapToJson(starAchievement_, [](bool b) { return Json(b); }));
}

void AchievementData::ClampTo(const StoredLimits& limits) {
  IntMap<bool> kept;
  for (const auto& [id, received] : starAchievement_) {
    // Ids are positions in the achievement list: with 3 achievements, 0 to 2 are kept, while -1
    // and 3 are dropped with a warning.
    if (id < 0 || id >= limits.starAchievements)
      stored_limits::WarnDropped(PlayerPrefsGame::KeyText(K::StarAchievement), "achievement " + std::to_string(id),
                                 "no such achievement");
    else
      kept.Set(id, received);
  }
  // The stored text is kept before the next save replaces it.
  if (kept != starAchievement_) KeepUnreadable(K::StarAchievement, "beyond what the settings allow");
  starAchievement_ = std::move(kept);
}

}  // namespace hayride
