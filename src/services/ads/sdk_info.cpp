/*
 * Loads the ad SDK's settings from JSON and keeps the current ones behind a single shared pointer.
 * Load fills a fresh object through ReadValue, and that object replaces the instance only when it
 * was read without error, so a bad file leaves the previous settings in place. Code that still
 * holds the old pointer keeps the old settings alive.
 */
#include "services/ads/sdk_info.h"

#include <utility>

namespace hayride {

namespace {

constexpr hr::EnumName<AdRegion> kAdRegionNames[] = {
    {"other", AdRegion::other},
    {"eu", AdRegion::eu},
};

// Being local to the function, the static is built on first use, whatever the order of static
// initialisation elsewhere.
std::shared_ptr<const SDKInfo>& Global() {
  static std::shared_ptr<const SDKInfo> info;
  return info;
}

}  // namespace

hr::EnumNames<AdRegion> EnumNamesOf(AdRegion) { return kAdRegionNames; }

void ReadValue(hr::JsonReader& r, SDKInfo& info) {
  if (!r.ExpectObject()) return;
  r.Field("region", info.region);
  r.Field("reachable", info.reachable);
  r.Field("rewardedReady", info.rewardedReady);
  r.Field("interstitialReady", info.interstitialReady);
  r.Field("rewardedDurationSeconds", info.rewardedDurationSeconds, {.min = 0.5, .max = 120});
  r.Field("interstitialCloseDelaySeconds", info.interstitialCloseDelaySeconds, {.min = 0, .max = 30});
  r.RejectUnknown();
}

std::shared_ptr<const SDKInfo> SDKInfo::instance() { return Global(); }

void SDKInfo::SetInstance(std::shared_ptr<const SDKInfo> info) { Global() = std::move(info); }

hr::LoadResult<std::shared_ptr<const SDKInfo>> SDKInfo::Load(std::string_view rel) {
  hr::LoadResult<std::shared_ptr<const SDKInfo>> out;
  auto doc = hr::Resources::LoadJson(rel);
  if (!doc) {
    out.error = doc.error;
    return out;
  }
  auto info = std::make_shared<SDKInfo>();
  hr::JsonReader r(*doc.value, hr::Resources::DisplayName(rel));
  r.Read(*info);
  if (!r.IsOk()) {
    out.error = r.FirstError();
    return out;
  }
  out.value = info;
  SetInstance(info);
  return out;
}

}  // namespace hayride
