/*
 * Picks the advertising settings, builds the house-ad SDK with its screens and installs it in
 * GameAd as both provider and network probe.
 */
#include "services/ads/ad_back_end.h"

#include <utility>

#include "core/setting_mananger.h"
#include "engine/log.h"
#include "services/ads/game_ad.h"
#include "services/ads/house_ad_canvas.h"
#include "services/ads/sdk_ad_provider.h"

namespace hayride {

namespace {

SDKInfo CurrentSetting() {
  if (SettingMananger* mgr = SettingMananger::instance(); mgr && mgr->SDKInfo) return *mgr->SDKInfo;
  if (auto info = SDKInfo::instance()) return *info;
  auto loaded = SDKInfo::Load();
  if (loaded) return *loaded.value;
  hr::Log::Error(loaded.error + " (advertising runs with no ads ready)");
  SDKInfo none;
  // Both flags are cleared explicitly; the remaining fields keep their defaults.
  none.rewardedReady = false;
  none.interstitialReady = false;
  return none;
}

}  // namespace

std::shared_ptr<HouseAdSdk> CreateAdBackEnd(const SDKInfo& settings, std::unique_ptr<IHouseAdScreens> screens) {
  auto sdk = std::make_shared<HouseAdSdk>(settings, std::move(screens));
  GameAd& ad = GameAd::instance();
  // The probe keeps only a weak hold: the provider owns the SDK.
  std::weak_ptr<HouseAdSdk> weak = sdk;
  // Once the SDK is gone the probe answers reachable, as GameAd does without a probe.
  ad.SetNetworkReachability([weak] {
    auto s = weak.lock();
    return !s || s->IsNetworkReachable();
  });
  // The provider shares the SDK, so it stays alive even when the caller drops the returned
  // pointer.
  ad.SetAdProvider(std::make_shared<SdkAdProvider>(sdk));
  return sdk;
}

std::shared_ptr<HouseAdSdk> CreateAdBackEnd(hr::Node* overlayParent) {
  return CreateAdBackEnd(CurrentSetting(), std::make_unique<HouseAdCanvasScreens>(overlayParent));
}

}  // namespace hayride
