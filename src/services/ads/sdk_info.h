// SDKInfo: the settings asset of the advertising SDK (assets/settings/sdk.json). This build's SDK
// is the house-ad simulator, and the asset holds what a device and an ad network would answer:
// the player's region, whether the network is reachable, which ads are loaded, and how long the
// house ads run.
//
//   {
//     "region": "other",                   // "eu": the player is asked for consent first
//     "reachable": true,                   // false: every show request finds no network
//     "rewardedReady": true,               // false: no rewarded video is ever ready
//     "interstitialReady": true,
//     "rewardedDurationSeconds": 5,        // how long the rewarded house ad plays
//     "interstitialCloseDelaySeconds": 2   // how long before an interstitial can be closed
//   }
//
// Loading it makes it the global instance (SDKInfo::instance()).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/settings/item_settings.h"
#include "engine/json_reader.h"
#include "engine/resources.h"

namespace hayride {

enum class AdRegion {
  other = 0,  // no consent needed before ads
  eu = 1,     // consent has to be asked
};
hr::EnumNames<AdRegion> EnumNamesOf(AdRegion);

struct SDKInfo : AbstractSetting {
  static constexpr std::string_view kFile = "settings/sdk.json";

  AdRegion region = AdRegion::other;
  bool reachable = true;
  bool rewardedReady = true;
  bool interstitialReady = true;
  float rewardedDurationSeconds = 5;
  float interstitialCloseDelaySeconds = 2;

  // The asset loaded last (or installed with SetInstance); null before.
  static std::shared_ptr<const SDKInfo> instance();
  static void SetInstance(std::shared_ptr<const SDKInfo> info);

  // Reads and checks `rel` (under the assets folder); on success it becomes the global instance.
  // A failure names the file, the JSON path and the reason.
  static hr::LoadResult<std::shared_ptr<const SDKInfo>> Load(std::string_view rel = kFile);
};

void ReadValue(hr::JsonReader& r, SDKInfo& info);

}  // namespace hayride
