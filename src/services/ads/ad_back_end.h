// The advertising back end of this build: the house-ad SDK behind an SdkAdProvider, installed in
// GameAd. The root component calls CreateAdBackEnd once when it wakes up.
#pragma once

#include <memory>

#include "engine/node.h"
#include "services/ads/house_ad_sdk.h"
#include "services/ads/sdk_info.h"

namespace hayride {

// Builds the house-ad SDK from the SDKInfo setting (the settings manager's, else the one loaded
// last, else assets/settings/sdk.json read now), wraps it in an SdkAdProvider, installs that in
// GameAd together with the setting's network reachability, and answers the SDK. The ad overlays
// go under `overlayParent`, or on a canvas of their own when it is null. When no setting can be
// read, the error is logged and the ads report not ready.
std::shared_ptr<HouseAdSdk> CreateAdBackEnd(hr::Node* overlayParent = nullptr);

// The same with a given setting and overlay screens (tests).
std::shared_ptr<HouseAdSdk> CreateAdBackEnd(const SDKInfo& settings, std::unique_ptr<IHouseAdScreens> screens);

}  // namespace hayride
