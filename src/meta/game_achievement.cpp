/*
 * Reads the achievement list from JSON and tracks which entries are reached and paid. The
 * constructor copies the list, sorts pointers into that copy and then runs the catch-up, which
 * needs the sorted pointers. The shared record ties the methods together: an id is absent until
 * reached, stored as false while its reward waits, and as true once paid. Checking, paying and the
 * display flags all read that record.
 */
#include "meta/game_achievement.h"

#include <utility>

#include "core/debuger.h"
#include "core/game_main.h"
#include "data/achievement_data.h"
#include "data/player_prefs_game.h"
#include "data/user_data.h"
#include "economy/city_setting.h"
#include "economy/game_city.h"

namespace hayride {

void ReadValue(hr::JsonReader& r, StarSumCondition& out) {
  if (!r.ExpectObject()) return;
  r.Field("cityId", out.cityId, {.min = 0});
  r.Field("starSum", out.starSum, {.min = 1});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, DiamondReard& out) {
  if (!r.ExpectObject()) return;
  r.Field("amount", out.amount, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, StarAchievement& out) {
  if (!r.ExpectObject()) return;
  if (r.Member("id", false)) r.ErrorAt("id", "is the achievement's place in the list; leave it out");
  r.Field("name", out.name);
  r.Field("content", out.content);
  r.Optional("icon", out.icon);
  r.Field("Condition", out.Condition);
  r.Field("Reward", out.Reward);
  r.RejectUnknown();
}

hr::LoadResult<std::shared_ptr<const AchievementSetting>> ReadAchievementSetting(const hr::Json& doc,
                                                                                 const std::string& displayName,
                                                                                 const CitySetting* cities) {
  auto setting = std::make_shared<AchievementSetting>();
  hr::JsonReader r(doc, displayName);
  if (r.ExpectObject()) {
    r.Field("starAchievements", setting->starAchievements);
    r.RejectUnknown();
  }
  auto& list = setting->starAchievements;
  // Later code uses the id as an index into the list, and the player's record stores it. Inserting
  // or moving entries in the settings file therefore makes existing records refer to different
  // achievements; appending at the end does not.
  for (size_t i = 0; i < list.size(); ++i) list[i].id = static_cast<int32_t>(i);
  if (r.IsOk() && cities) {
    const int count = static_cast<int>(cities->citys.size());
    for (const StarAchievement& a : list) {
      // With 3 cities, ids 0 to 2 pass and 3 is an error. The loop stops at the first bad entry.
      if (a.Condition.cityId < count) continue;
      r.Error("starAchievements[" + std::to_string(a.id) + "].Condition.cityId: " +
              std::to_string(a.Condition.cityId) + " is not a city (there are " + std::to_string(count) + ")");
      break;
    }
  }
  hr::LoadResult<std::shared_ptr<const AchievementSetting>> out;
  if (!r.IsOk()) {
    out.error = r.FirstError();
    return out;
  }
  out.value = std::move(setting);
  return out;
}

hr::LoadResult<std::shared_ptr<const AchievementSetting>> LoadAchievementSetting(std::string_view rel,
                                                                                 const CitySetting* cities) {
  auto doc = hr::Resources::LoadJson(rel);
  if (!doc) return {.value = nullptr, .error = doc.error};
  return ReadAchievementSetting(*doc.value, hr::Resources::DisplayName(rel), cities);
}

GameAchievement::GameAchievement(std::shared_ptr<const AchievementSetting> s, std::shared_ptr<AchievementData> d,
                                 StarSource stars)
    : setting(std::move(s)), data(std::move(d)), stars_(std::move(stars)) {
  // Without settings the list stays empty, so every id is then out of range.
  if (setting) items_ = setting->starAchievements;
  SortingAchievement();
  UpgradeAllAchievement();
}

// An insertion in settings order: an achievement whose target and city are both at least those
// of the last placed one goes at the end; otherwise it goes right after the last placed one
// (scanning from the end) whose target and city are both at most its own, or to the front when
// there is none. Targets authored city by city in rising order come out by rising target, ties
// by rising city.
std::vector<int> GameAchievement::DisplayOrder(const std::vector<StarAchievement>& list) {
  // Example with (target, city) pairs (10, 0), (20, 0), (10, 1): the first two are appended in
  // turn. The third has a lower target than the last placed, so the scan passes (20, 0), stops at
  // (10, 0) and inserts after it, giving the order 0, 2, 1.
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    const StarSumCondition& a = list[static_cast<size_t>(i)].Condition;
    if (order.empty()) {
      order.push_back(i);
      continue;
    }
    const StarSumCondition& last = list[static_cast<size_t>(order.back())].Condition;
    if (a.starSum >= last.starSum && a.cityId >= last.cityId) {
      order.push_back(i);
      continue;
    }
    size_t at = 0;  // the front, unless a placed one is found
    // The index is unsigned, so it is tested before it is decremented; the body sees size - 1 down
    // to 0 without wrapping.
    for (size_t k = order.size(); k-- > 0;) {
      const StarSumCondition& p = list[static_cast<size_t>(order[k])].Condition;
      if (p.starSum <= a.starSum && p.cityId <= a.cityId) {
        at = k + 1;
        break;
      }
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), i);
  }
  return order;
}

void GameAchievement::SortingAchievement() {
  SortStarAchievements.clear();
  // These point into items_, so anything that resizes or replaces items_ must sort again before
  // the pointers are used.
  for (int id : DisplayOrder(items_)) SortStarAchievements.push_back(&items_[static_cast<size_t>(id)]);
}

bool GameAchievement::InRange(int id) const {
  if (id >= 0 && id < static_cast<int>(items_.size())) return true;
  Debuger::LogError("id is out range of achievement list!");
  return false;
}

int GameAchievement::StarsOf(int cityId) const {
  if (stars_) return stars_(cityId);
  GameMain* root = GameMain::instance();
  GameCity* city = root ? root->GetGameCityMgr() : nullptr;
  // No running game counts as 0 stars, which leaves targets of 1 or more unreached.
  return city ? city->CalcUserCityGradeAmount(cityId) : 0;
}

bool GameAchievement::CheckStarAchievement(int id) {
  if (!InRange(id)) return false;
  // An id already in the record is left alone: true is returned only on the change to reached, and
  // a taken reward is not recorded as untaken again.
  if (data->StarAchievement().Contains(id)) return false;
  const StarAchievement& a = items_[static_cast<size_t>(id)];
  if (StarsOf(a.Condition.cityId) < a.Condition.starSum) return false;
  data->RecordStarAchievement(id, false);
  return true;
}

bool GameAchievement::CheckCurStarAchievement() {
  bool any = false;
  for (StarAchievement* a : SortStarAchievements) {
    if (data->StarAchievement().Contains(a->id)) continue;
    // With 25 stars in a city and targets 10, 20 and 30 in order, the first two become reached and
    // the third ends the walk. Entries behind it wait even if their own city has enough stars.
    if (!CheckStarAchievement(a->id)) break;
    any = true;
  }
  return any;
}

bool GameAchievement::ReceiveStarAchievement(int id) {
  if (!InRange(id)) return false;
  const bool* received = data->StarAchievement().Find(id);
  // Null means not reached yet, and true means already paid; only a stored false may be paid.
  if (!received || *received) return false;
  GameMain* root = GameMain::instance();
  // Checked before anything is recorded, so the reward stays claimable after this failure.
  if (!root) {
    Debuger::LogError("achievement reward cannot be paid: no game is running");
    return false;
  }
  root->GetUserData()->AddDiamond(items_[static_cast<size_t>(id)].Reward.amount);
  // Marking the id as taken is what makes a second call stop at the check above.
  data->RecordStarAchievement(id, true);
  return true;
}

const std::vector<StarAchievement*>& GameAchievement::GetAllStarAchievements() {
  for (StarAchievement* a : SortStarAchievements) {
    const bool* received = data->StarAchievement().Find(a->id);
    a->isComplete = received != nullptr;
    a->isReceived = received && *received;
    a->Condition.currentSum = StarsOf(a->Condition.cityId);
  }
  return SortStarAchievements;
}

bool GameAchievement::HasAchievementComplete() const {
  for (const auto& [id, received] : data->StarAchievement())
    if (!received) return true;
  return false;
}

void GameAchievement::UpgradeAllAchievement() {
  PlayerPrefsGame& prefs = PlayerPrefsGame::instance();
  IntBoolen flag = prefs.GetDataBoolen(PersistenceKey::UpgradeAchievementData, true);
  // Only a stored false skips the catch-up; an empty flag or a true one lets it run.
  if (!flag.IsEmpty() && !flag.ToBoolen()) return;
  // Written whether or not the check below reaches anything, so the catch-up is used up even by a
  // player without enough stars.
  prefs.SaveData(PersistenceKey::UpgradeAchievementData, false);
  CheckCurStarAchievement();
}

}  // namespace hayride
