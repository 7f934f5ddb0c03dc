/*
 * Plays a rewarded video through the shared GameAd and pays the prize out from its result
 * callback.
 */
#include "services/ads/rewarded_video.h"

#include <string>
#include <utility>

#include "core/debuger.h"
#include "services/ads/game_ad.h"
#include "services/analytics/game_track.h"

namespace hayride {

bool PlayRewardedVideo(std::function<void()> onReward, std::string_view trackEvent) {
  GameAd& ad = GameAd::instance();
  if (!ad.IsRewardReady()) return false;
  // Installed before the show request, so a result that arrives during ShowRewardAd already finds
  // this callback.
  ad.SetRewardAdResultCallback([onReward = std::move(onReward)](bool isReward, const std::string& msg) {
    if (!isReward) {
      Debuger::Log("reward failed:" + msg);
      return;
    }
    if (onReward) onReward();
  });
  ad.ShowRewardAd();
  if (!trackEvent.empty()) MyGameTrack::instance().NormalEvent(trackEvent);
  return true;
}

}  // namespace hayride
