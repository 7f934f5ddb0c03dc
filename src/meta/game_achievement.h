// Star achievements: diamonds for collecting a number of stars (grade points) in a city. An
// achievement is reached when the city's star total meets its target, and the player then takes
// the reward by hand. They are checked in a fixed display order, and an earlier unreached one
// holds back the ones after it.
//
// settings/achievement.json:
//   {"starAchievements": [
//     {"name": "Achievement_Name_0", "content": "Achievement_Content_0", "icon": "twemoji/2b50.svg",
//      "Condition": {"cityId": 0, "starSum": 10}, "Reward": {"amount": 20}}, ...]}
// An achievement's id is its place in that list; the ids are what the achievement record stores.
//
//   GameAchievement* a = GameMain::instance()->GetGameAchievementMgr();
//   for (StarAchievement* item : a->GetAllStarAchievements()) ...   // the achievement screen
//   a->ReceiveStarAchievement(item->id);                           // its claim button
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/asset_refs.h"
#include "core/settings/item_settings.h"
#include "economy/reward_operator.h"
#include "engine/json_reader.h"
#include "engine/resources.h"

namespace hayride {

class AchievementData;
struct CitySetting;

// An achievement with what must be met (T) and what it pays (B).
template <class T, class B>
struct AchievementItem {
  int32_t id = 0;  // place in the settings list
  std::string name;     // localisation key of the title
  std::string content;  // localisation key of the description
  SpriteRef icon;
  T Condition;
  B Reward;
  // Filled in for the achievement screen.
  bool isComplete = false;  // reached
  bool isReceived = false;  // reward taken
};

struct ConditionData {};

struct StarSumCondition : ConditionData {
  int cityId = 0;
  int starSum = 0;     // the target
  int currentSum = 0;  // filled in for display: the city's stars now
};

using StarAchievement = AchievementItem<StarSumCondition, DiamondReard>;

struct AchievementSetting : AbstractSetting {
  std::vector<StarAchievement> starAchievements;
};

inline constexpr std::string_view kAchievementSettingFile = "settings/achievement.json";

// Reads and checks the achievements: every city id must be a city of `cities` (when given), the
// targets above 0 and the rewards not negative. Ids are assigned from the list order.
hr::LoadResult<std::shared_ptr<const AchievementSetting>> ReadAchievementSetting(const hr::Json& doc,
                                                                                 const std::string& displayName,
                                                                                 const CitySetting* cities);
hr::LoadResult<std::shared_ptr<const AchievementSetting>> LoadAchievementSetting(std::string_view rel,
                                                                                 const CitySetting* cities);

class GameAchievement {
 public:
  // Stars collected in a city.
  using StarSource = std::function<int(int cityId)>;

  // Keeps both, puts the achievements in display order, then runs the one-time catch-up. Stars
  // come from `stars`, by default from the root's city manager.
  GameAchievement(std::shared_ptr<const AchievementSetting> setting, std::shared_ptr<AchievementData> achievementData,
                  StarSource stars = {});

  std::shared_ptr<const AchievementSetting> setting;
  std::shared_ptr<AchievementData> data;
  // The achievements in display order (pointers into this manager's copy of the settings list,
  // which holds the display fields; the settings asset itself stays read-only).
  std::vector<StarAchievement*> SortStarAchievements;

  // Marks achievement `id` reached when its city has the stars; true when it became reached.
  bool CheckStarAchievement(int id);
  // Walks the display order, checking the unreached ones, and stops at the first that is not
  // met. True when at least one became reached.
  bool CheckCurStarAchievement();
  // Pays a reached achievement's diamonds once; false (nothing paid) otherwise.
  bool ReceiveStarAchievement(int id);
  // The display list with isComplete, isReceived and Condition.currentSum filled in; the same
  // objects on every call.
  const std::vector<StarAchievement*>& GetAllStarAchievements();
  // Some achievement is reached and its reward not taken yet.
  bool HasAchievementComplete() const;
  // Once per installation (flag UpgradeAchievementData): reaches what earlier stars allow.
  void UpgradeAllAchievement();

  // The display order of a list of achievements (ids into `list`); see the .cpp.
  static std::vector<int> DisplayOrder(const std::vector<StarAchievement>& list);

 private:
  void SortingAchievement();
  bool InRange(int id) const;
  int StarsOf(int cityId) const;

  std::vector<StarAchievement> items_;
  StarSource stars_;
};

}  // namespace hayride
