// GameAd: the one entry point of the game for advertisements (rewarded videos, interstitials,
// banners). It forwards to the installed IAdProvider; the root component installs the house-ad
// back end when it wakes up (CreateAdBackEnd, ad_back_end.h).
//
// How a screen plays a rewarded video:
//   auto& ad = GameAd::instance();
//   if (!ad.IsRewardReady()) return;                    // no message, nothing sent
//   ad.SetRewardAdResultCallback([](bool isReward, const std::string& msg) {
//     if (!isReward) { Debuger::Log("reward failed:" + msg); return; }
//     ...grant the reward...
//   });
//   ad.ShowRewardAd();
//   MyGameTrack::instance().NormalEvent(TrackEventName::SettleAd);
//
// The show requests need the network: without it "Network is not reachable!!" goes to the
// error log, nothing is shown and no callback follows. Without a provider every call logs
// "Ad Provider is null!!!"; the readiness questions then answer false.
#pragma once

#include <functional>
#include <memory>

#include "core/singleton.h"
#include "services/ads/ad_provider.h"

namespace hayride {

class GameAd : public SingletonClass<GameAd>, public IAdProvider {
 public:
  std::shared_ptr<IAdProvider> provider;

  void SetAdProvider(std::shared_ptr<IAdProvider> adProvider) { provider = std::move(adProvider); }

  // Where the device's network state comes from. Unset, the network counts as reachable; the
  // house-ad back end installs its setting here.
  void SetNetworkReachability(std::function<bool()> probe) { reachability_ = std::move(probe); }
  bool IsNetworkReachable() const { return !reachability_ || reachability_(); }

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

 private:
  // The provider, or null after logging "Ad Provider is null!!!".
  IAdProvider* Provider() const;
  // The provider for a show request: null (after the log line) without network or provider.
  IAdProvider* ProviderOnline() const;

  std::function<bool()> reachability_;
};

}  // namespace hayride
