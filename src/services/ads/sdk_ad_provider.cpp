/*
 * Settles consent before starting the ad SDK, then forwards readiness, show and hide calls to it
 * with fixed placement ids. The granted and abandoned notifications just set rewardGiven; the
 * closed notification reads that flag and delivers the result, so the flag carries the outcome
 * from one SDK call to the next. Handlers that touch the provider reach it through a weak copy of
 * self_, which expires when the destructor runs.
 */
#include "services/ads/sdk_ad_provider.h"

#include <utility>

#include "engine/log.h"

namespace hayride {

namespace {

std::string Str(std::string_view s) { return std::string(s); }

}  // namespace

SdkAdProvider::SdkAdProvider(std::shared_ptr<IAdSdk> sdk)
    : sdk_(std::move(sdk)), self_(std::make_shared<SdkAdProvider*>(this)) {
  // The lambdas capture this instead of `this`: lock() fails once self_ is reset, so a late answer
  // never reaches a destroyed provider.
  std::weak_ptr<SdkAdProvider*> weak = self_;
  int status = sdk_->ReadConsentStatus();
  if (status != kConsentNotStored && status != kConsentUnreadable) {
    InitSdk();
  } else {
    sdk_->QueryConsentRegion([weak](bool mustAskConsent, const std::string&) {
      auto self = weak.lock();
      if (!self) return;
      if (!mustAskConsent) {
        (*self)->InitSdk();
        return;
      }
      (*self)->sdk_->RequestConsent([weak](int answer, const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        (*self)->InitSdk();
        // The answer does not decide whether the SDK starts: InitSdk has run for any value, and
        // here the answer is just logged.
        hr::Log::Info("===> accessPrivacyInforCallback Event result: " + std::to_string(answer) + "," + message);
      });
    });
  }
  sdk_->SetRewardGrantedHandler([weak](const std::string&, const std::string&) {
    if (auto self = weak.lock()) (*self)->rewardGiven = true;
  });
  sdk_->SetRewardAbandonedHandler([weak](const std::string&, const std::string&) {
    if (auto self = weak.lock()) (*self)->rewardGiven = false;
  });
}

SdkAdProvider::~SdkAdProvider() {
  // Reset before the slots are emptied, so the weak copies have already expired if a reward or
  // consent handler still runs meanwhile.
  self_.reset();
  sdk_->SetRewardGrantedHandler({});
  sdk_->SetRewardAbandonedHandler({});
  sdk_->SetRewardedVideoClosedHandler({});
  sdk_->SetInterstitialShownHandler({});
  sdk_->SetInterstitialClosedHandler({});
}

void SdkAdProvider::InitSdk() { sdk_->Initialize(0); }

bool SdkAdProvider::IsRewardReady() { return sdk_->IsRewardedVideoReady(); }

bool SdkAdProvider::IsInterstitialReady() { return sdk_->IsInterstitialReady(Str(tableplaqueId)); }

void SdkAdProvider::ShowRewardAd() {
  // A request the SDK cannot serve (a video still on screen, none loaded) must not clear the
  // reward of the video that is playing: its close would then report a watched video as lost.
  if (!sdk_->IsRewardedVideoReady()) {
    hr::Log::Warning("rewarded video is not ready; show request ignored");
    return;
  }
  // Cleared for each video that is really requested, so one closed without a grant reports false
  // even when the previous one was earned.
  rewardGiven = false;
  sdk_->ShowRewardedVideo(Str(videoId));
}

void SdkAdProvider::ShowInterstitialAd() { sdk_->ShowInterstitial(Str(tableplaqueId)); }

void SdkAdProvider::ShowBannerAdAtTop() { sdk_->ShowBannerAtTop(Str(bannerId)); }

void SdkAdProvider::ShowBannerAdAtBottom() { sdk_->ShowBannerAtBottom(Str(bannerId)); }

void SdkAdProvider::HideBannerAdAtTop() { sdk_->HideBannerAtTop(); }

void SdkAdProvider::hideBannerAdAtBottom() { sdk_->HideBannerAtBottom(); }

void SdkAdProvider::SetRewardAdResultCallback(RewardAdResultCallback callback) {
  std::weak_ptr<SdkAdProvider*> weak = self_;
  sdk_->SetRewardedVideoClosedHandler(
      [weak, callback = std::move(callback)](const std::string&, const std::string& message) {
        // The flag is read when the video closes, not when the callback is installed, so a grant
        // has to arrive before the close to count.
        auto self = weak.lock();
        if (!self || !callback) return;
        callback((*self)->rewardGiven, message);
      });
}

void SdkAdProvider::SetIntersitialShowCallback(AdEventCallback callback) {
  sdk_->SetInterstitialShownHandler([callback = std::move(callback)](const std::string&, const std::string&) {
    if (callback) callback();
  });
}

void SdkAdProvider::SetIntersitialCloseCallback(AdEventCallback callback) {
  sdk_->SetInterstitialClosedHandler([callback = std::move(callback)](const std::string&, const std::string&) {
    if (callback) callback();
  });
}

}  // namespace hayride
