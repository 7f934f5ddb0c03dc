// IAdProvider: what the game asks of an advertising back end. GameAd forwards to one; the game's
// own provider is SdkAdProvider.
#pragma once

#include <functional>
#include <string>

namespace hayride {

// The answer of a rewarded video, given once the video has closed: whether the reward was earned,
// and the back end's message.
using RewardAdResultCallback = std::function<void(bool isReward, const std::string& msg)>;
// Interstitial shown / closed.
using AdEventCallback = std::function<void()>;

class IAdProvider {
 public:
  virtual ~IAdProvider() = default;

  virtual bool IsRewardReady() = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void ShowRewardAd() = 0;
  virtual void ShowInterstitialAd() = 0;
  virtual void ShowBannerAdAtTop() = 0;
  virtual void ShowBannerAdAtBottom() = 0;
  virtual void HideBannerAdAtTop() = 0;
  virtual void hideBannerAdAtBottom() = 0;
  // Only the callback installed last is called.
  virtual void SetRewardAdResultCallback(RewardAdResultCallback callback) = 0;
  virtual void SetIntersitialShowCallback(AdEventCallback callback) = 0;
  virtual void SetIntersitialCloseCallback(AdEventCallback callback) = 0;
};

}  // namespace hayride
