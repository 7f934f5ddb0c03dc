/*
 * Forwards advertising calls to the installed provider through one of two gates. Show requests
 * pass ProviderOnline, which tests the network and then the provider; readiness, hiding and
 * callbacks need the provider alone. Callbacks are not kept here, so the provider has to be
 * installed before they are set.
 */
#include "services/ads/game_ad.h"

#include <utility>

#include "engine/log.h"

namespace hayride {

IAdProvider* GameAd::Provider() const {
  if (!provider) hr::Log::Error("Ad Provider is null!!!");
  return provider.get();
}

// The network is tested first, so when both are missing only the network line is logged.
IAdProvider* GameAd::ProviderOnline() const {
  if (!IsNetworkReachable()) {
    hr::Log::Error("Network is not reachable!!");
    return nullptr;
  }
  return Provider();
}

bool GameAd::IsRewardReady() {
  IAdProvider* p = Provider();
  return p && p->IsRewardReady();
}

bool GameAd::IsInterstitialReady() {
  IAdProvider* p = Provider();
  return p && p->IsInterstitialReady();
}

void GameAd::ShowRewardAd() {
  if (IAdProvider* p = ProviderOnline()) p->ShowRewardAd();
}

void GameAd::ShowInterstitialAd() {
  if (IAdProvider* p = ProviderOnline()) p->ShowInterstitialAd();
}

void GameAd::ShowBannerAdAtTop() {
  if (IAdProvider* p = ProviderOnline()) p->ShowBannerAdAtTop();
}

void GameAd::ShowBannerAdAtBottom() {
  if (IAdProvider* p = ProviderOnline()) p->ShowBannerAdAtBottom();
}

// Hiding skips the network test, so a banner on screen can still be taken down offline.
void GameAd::HideBannerAdAtTop() {
  if (IAdProvider* p = Provider()) p->HideBannerAdAtTop();
}

void GameAd::hideBannerAdAtBottom() {
  if (IAdProvider* p = Provider()) p->hideBannerAdAtBottom();
}

void GameAd::SetRewardAdResultCallback(RewardAdResultCallback callback) {
  if (IAdProvider* p = Provider()) p->SetRewardAdResultCallback(std::move(callback));
}

void GameAd::SetIntersitialShowCallback(AdEventCallback callback) {
  if (IAdProvider* p = Provider()) p->SetIntersitialShowCallback(std::move(callback));
}

void GameAd::SetIntersitialCloseCallback(AdEventCallback callback) {
  if (IAdProvider* p = Provider()) p->SetIntersitialCloseCallback(std::move(callback));
}

}  // namespace hayride
