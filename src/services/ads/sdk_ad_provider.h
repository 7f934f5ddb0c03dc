// SdkAdProvider: the game's advertising provider over an IAdSdk. At creation it settles the
// privacy consent (asking the player where the region requires it) and starts the SDK; it turns
// the SDK's reward notifications into one answer per rewarded video, given when the video closes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "services/ads/ad_provider.h"
#include "services/ads/ad_sdk.h"

namespace hayride {

class SdkAdProvider : public IAdProvider {
 public:
  static constexpr std::string_view videoId = "pzrw_video0";
  static constexpr std::string_view tableplaqueId = "pzrw_tableplaque0";
  static constexpr std::string_view bannerId = "pzrw_banner0";

  // Whether the SDK reported the reward of the current rewarded video as granted.
  bool rewardGiven = false;

  // Runs the start-up: reads the stored consent status and initialises the SDK at once when a
  // decision is stored; otherwise asks the region and, where consent is required, the player,
  // initialising once the answer is in.
  explicit SdkAdProvider(std::shared_ptr<IAdSdk> sdk);
  // Empties the SDK's notification slots, and any answer still pending is ignored.
  ~SdkAdProvider() override;
  SdkAdProvider(const SdkAdProvider&) = delete;
  SdkAdProvider& operator=(const SdkAdProvider&) = delete;

  bool IsRewardReady() override;
  bool IsInterstitialReady() override;
  void ShowRewardAd() override;
  void ShowInterstitialAd() override;
  void ShowBannerAdAtTop() override;
  void ShowBannerAdAtBottom() override;
  void HideBannerAdAtTop() override;
  void hideBannerAdAtBottom() override;
  void SetRewardAdResultCallback(RewardAdResultCallback callback) override;
  void SetIntersitialShowCallback(AdEventCallback callback) override;
  void SetIntersitialCloseCallback(AdEventCallback callback) override;

  IAdSdk& sdk() const { return *sdk_; }

 private:
  void InitSdk();

  std::shared_ptr<IAdSdk> sdk_;
  // Handlers handed to the SDK hold a weak copy: a late answer after this provider is gone does
  // nothing.
  std::shared_ptr<SdkAdProvider*> self_;
};

}  // namespace hayride
