// GameMain's accessors of the achievement and collection managers and the daily check-in entry
// points.
#include <memory>
#include <string>
#include <utility>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "core/settings/prize_settings.h"
#include "data/check_in_data.h"
#include "data/persistent_data_mgr.h"
#include "data/player_prefs_game.h"
#include "economy/reward_operator.h"
#include "meta/check_in.h"
#include "meta/game_achievement.h"
#include "meta/game_illustration.h"
#include "services/analytics/game_track.h"
#include "util/game_clock.h"

namespace hayride {

// Built on the first call that finds its settings and reused afterwards. A failed call stores
// nothing, so a later call tries again once the settings are there.
GameAchievement* GameMain::GetGameAchievementMgr() {
  if (GameAchievementMgr) return GameAchievementMgr.get();
  SettingMananger* settings = GetSettingMgr();
  std::shared_ptr<const AchievementSetting> setting = settings ? settings->achievementSetting : nullptr;
  if (!setting) {
    Debuger::LogError("achievement settings are not loaded");
    return nullptr;
  }
  GameAchievementMgr = std::make_shared<GameAchievement>(std::move(setting), GetDataMgr().GetAchievement(false));
  return GameAchievementMgr.get();
}

// Follows the same build-once pattern, with one more step: the new object is stored first and then
// checked through CheckAllIllus, which runs only on the call that creates it.
GameIllustration* GameMain::GetGameIllustrationMgr() {
  if (GameIllustrationMgr) return GameIllustrationMgr.get();
  SettingMananger* settings = GetSettingMgr();
  std::shared_ptr<const IllustrationSetting> setting = settings ? settings->illusSetting : nullptr;
  if (!setting) {
    Debuger::LogError("collection settings are not loaded");
    return nullptr;
  }
  // Kept before the rebuild, so anything the rebuild reaches finds this one.
  GameIllustrationMgr = std::make_shared<GameIllustration>(GetDataMgr().GetIllustration(false), std::move(setting));
  GameIllustrationMgr->CheckAllIllus();
  return GameIllustrationMgr.get();
}

// Missing settings read as "not complete" here, so a caller cannot tell the two cases apart except
// by the log.
bool GameMain::IsComplete_ChickenIllus(int cityId) {
  GameIllustration* book = GetGameIllustrationMgr();  // logs when the settings are missing
  return book && book->IsComplete_ChickenIllus(cityId);
}

// A counter that was never saved reads back as the empty marker DefaultInt. It is turned into 0
// and written at once, so callers never see the marker.
int GameMain::GetCheckInTimes() {
  PlayerPrefsGame& prefs = PlayerPrefsGame::instance();
  const int32_t times = prefs.GetDataInt(PersistenceKey::CheckInTimes, PlayerPrefsGame::DefaultInt);
  if (!PlayerPrefsGame::IsEmpty(times)) return times;
  prefs.SaveData(PersistenceKey::CheckInTimes, int32_t{0});
  return 0;
}

// Judges by the player's local time, not UTC, and against the same Times limit that CheckInReward
// enforces.
bool GameMain::HasCheckInReward() {
  return CheckInDue(*GetCheckInData(false), GetCheckInSetting()->Times, GameClock::LocalNow());
}

// The checks come before the grant, so a refused call changes neither the user's data nor the
// record. Whether a check-in is due is not tested here; HasCheckInReward answers that.
void GameMain::CheckInReward(int prizeId) {
  const CheckInSetting& setting = *GetCheckInSetting();
  CheckInData& record = *GetCheckInData(false);
  // With 7 prizes the ids 0 to 6 pass, while -1 and 7 are refused.
  if (prizeId < 0 || static_cast<size_t>(prizeId) >= setting.prizes.size()) {
    Debuger::LogError("check-in prize " + std::to_string(prizeId) + " is not in the calendar (" +
                      std::to_string(setting.prizes.size()) + " prizes)");
    return;
  }
  // With Times at 7, a record of 6 still passes and becomes 7; the next call stops here.
  if (record.CheckInTimes >= setting.Times) {
    Debuger::LogError("check-in calendar is used up (" + std::to_string(record.CheckInTimes) + " of " +
                      std::to_string(setting.Times) + ")");
    return;
  }
  const Prize& prize = setting.prizes[static_cast<size_t>(prizeId)];
  if (!prize.rewardOperator) {
    Debuger::LogError("check-in prize " + std::to_string(prizeId) + " \"" + prize.name + "\" has no reward operator");
    return;
  }
  prize.rewardOperator->RewardOperate(prize, *GetUserData());
  prize.rewardOperator->ShowRewardUI(prize);
  // Counted only after the reward has been handed over, so the early returns above use up no
  // check-in.
  record.CheckIn();
  MyGameTrack::instance().NormalEvent(TrackEventName::Numbered(TrackEventName::CheckIn, prizeId));
}

}  // namespace hayride
