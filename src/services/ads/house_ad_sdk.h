// HouseAdSdk: this build's advertising SDK. It serves the game's own adverts ("house ads")
// instead of an ad network's, through the same operations table (IAdSdk):
//
//   - the consent status lives in the preferences store under "ads.consent" (1 accepted,
//     2 declined); the region answer comes from the SDKInfo setting, and the consent request is
//     a pop-up asking the player (accept / decline) whose answer is stored;
//   - nothing is ready before Initialize; after it, readiness follows the setting
//     (rewardedReady, interstitialReady), and no second advert is ready while one is on screen;
//   - a rewarded video plays a house advert for rewardedDurationSeconds of real time (the game's
//     time scale does not stretch it), then grants the reward and closes by itself a moment
//     later. Its close button works throughout: closing before the end abandons the reward.
//     Notifications: reward granted, or reward abandoned; then rewarded video closed;
//   - an interstitial notifies "shown" when it opens and can be closed after
//     interstitialCloseDelaySeconds; closing it notifies "closed";
//   - banners are a thin strip at the top or bottom of the screen until hidden.
//
// The network reachability of the setting is the device state GameAd checks before a show
// request (the house adverts themselves ship with the game and need no download).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routines.h"
#include "services/ads/ad_sdk.h"
#include "services/ads/house_ad_screens.h"
#include "services/ads/sdk_info.h"

namespace hayride {

class HouseAdSdk : public IAdSdk {
 public:
  static constexpr std::string_view kConsentKey = "ads.consent";
  // How long the "reward earned" card stays before the rewarded advert closes by itself.
  static constexpr float kRewardedOutroSeconds = 1.0f;
  // Messages of the notifications (their second string).
  static constexpr std::string_view kMsgRewardGranted = "reward granted";
  static constexpr std::string_view kMsgCompleted = "completed";
  static constexpr std::string_view kMsgClosedEarly = "closed before the end";
  static constexpr std::string_view kMsgShown = "shown";
  static constexpr std::string_view kMsgClosed = "closed";

  HouseAdSdk(SDKInfo settings, std::unique_ptr<IHouseAdScreens> screens);
  ~HouseAdSdk() override;
  HouseAdSdk(const HouseAdSdk&) = delete;
  HouseAdSdk& operator=(const HouseAdSdk&) = delete;

  // The setting in force; tests and developer tools may change it while running.
  SDKInfo& settings() { return settings_; }
  const SDKInfo& settings() const { return settings_; }
  bool IsNetworkReachable() const { return settings_.reachable; }
  IHouseAdScreens& screens() { return *screens_; }

  // --- what is on screen -----------------------------------------------------------------
  bool initialized() const { return initialized_; }
  bool IsConsentOpen() const { return consentOpen_; }
  bool IsRewardedShowing() const { return rewarded_.showing; }
  bool IsInterstitialShowing() const { return interstitial_.showing; }
  bool IsBannerShown(BannerPosition position) const;
  const RewardedAdFrame& rewardedFrame() const { return rewarded_.frame; }
  const InterstitialAdFrame& interstitialFrame() const { return interstitial_.frame; }

  // --- the player's presses (the screens call these) ------------------------------------
  void AnswerConsent(bool accepted);
  // Closes the rewarded advert (abandoning the reward when it has not been earned yet).
  void CloseRewarded();
  // Closes the interstitial; false (and it stays) before its close delay has passed.
  bool CloseInterstitial();

  // --- IAdSdk ----------------------------------------------------------------------------
  int ReadConsentStatus() override;
  void QueryConsentRegion(RegionAnswer answer) override;
  void RequestConsent(ConsentAnswer answer) override;
  void Initialize(int region) override;
  bool IsRewardedVideoReady() override;
  bool IsInterstitialReady(const std::string& placement) override;
  void ShowRewardedVideo(const std::string& placement) override;
  void ShowInterstitial(const std::string& placement) override;
  void ShowBannerAtTop(const std::string& placement) override;
  void ShowBannerAtBottom(const std::string& placement) override;
  void HideBannerAtTop() override;
  void HideBannerAtBottom() override;
  void SetRewardGrantedHandler(Notification handler) override { onGranted_ = std::move(handler); }
  void SetRewardAbandonedHandler(Notification handler) override { onAbandoned_ = std::move(handler); }
  void SetRewardedVideoClosedHandler(Notification handler) override { onVideoClosed_ = std::move(handler); }
  void SetInterstitialShownHandler(Notification handler) override { onInterShown_ = std::move(handler); }
  void SetInterstitialClosedHandler(Notification handler) override { onInterClosed_ = std::move(handler); }

 private:
  struct Rewarded {
    bool showing = false;
    std::string placement;
    RewardedAdFrame frame;
  };
  struct Interstitial {
    bool showing = false;
    std::string placement;
    InterstitialAdFrame frame;
  };

  bool AdOnScreen() const { return rewarded_.showing || interstitial_.showing; }
  // Runs the adverts on screen on real time, once per frame, while any is showing.
  void StartTicking();
  bool Tick(float dt);
  void ShowBanner(BannerPosition position, const std::string& placement);
  void HideBanner(BannerPosition position);
  // Calls a copy of the handler, so a handler that installs another one is safe.
  static void Notify(const Notification& handler, const std::string& placement, std::string_view message);
  // Wraps a press callback so it does nothing once this SDK is gone.
  template <class F>
  auto WhileAlive(F fn);

  SDKInfo settings_;
  std::unique_ptr<IHouseAdScreens> screens_;
  std::shared_ptr<HouseAdSdk*> self_;
  bool initialized_ = false;
  bool consentOpen_ = false;
  std::vector<ConsentAnswer> consentWaiting_;
  Rewarded rewarded_;
  Interstitial interstitial_;
  bool bannerTop_ = false, bannerBottom_ = false;
  hr::RoutineHandle ticking_;
  Notification onGranted_, onAbandoned_, onVideoClosed_, onInterShown_, onInterClosed_;
};

}  // namespace hayride
