// The one way the screens play a rewarded video for a prize: check readiness, install the result
// callback, show, send the screen's analytics event; the prize is granted only when the video
// reports the reward as earned.
//
//   if (!PlayRewardedVideo([this] { GrantDoubleGold(); }, TrackEventName::OfflineAd)) return;
#pragma once

#include <functional>
#include <string_view>

namespace hayride {

// False, with nothing installed, shown or sent, when no rewarded video is ready. Otherwise the
// video is asked for and `trackEvent` (when not empty) is sent; when the video closes, `onReward`
// runs if the reward was earned, and "reward failed:" with the message is logged if not.
bool PlayRewardedVideo(std::function<void()> onReward, std::string_view trackEvent = {});

}  // namespace hayride
