// Texts of the house ads: keys of the game's localization tables, read in the current language.
// Texts with "{0}" take a number.
#pragma once

#include <string>
#include <string_view>

#include "services/localization_manager.h"

namespace hayride {

class HouseAdText {
 public:
  HouseAdText() = delete;

  static constexpr std::string_view kConsentTitle = LocKey("ads_consent_title");
  static constexpr std::string_view kConsentBody = LocKey("ads_consent_body");
  static constexpr std::string_view kConsentAccept = LocKey("ads_consent_accept");
  static constexpr std::string_view kConsentDecline = LocKey("ads_consent_decline");
  static constexpr std::string_view kAdTag = LocKey("ads_tag");
  static constexpr std::string_view kRewardedBody = LocKey("ads_rewarded_body");
  static constexpr std::string_view kRewardedCountdown = LocKey("ads_rewarded_countdown");  // {0}: seconds
  static constexpr std::string_view kRewardedEarned = LocKey("ads_rewarded_earned");
  static constexpr std::string_view kClose = LocKey("ads_close");
  static constexpr std::string_view kInterstitialTitle = LocKey("ads_interstitial_title");
  static constexpr std::string_view kInterstitialBody = LocKey("ads_interstitial_body");
  static constexpr std::string_view kInterstitialWait = LocKey("ads_interstitial_wait");  // {0}: seconds
  static constexpr std::string_view kBanner = LocKey("ads_banner");

  // The text for `key` in the current language; the key itself while the tables lack it (a
  // missing text shows up on screen instead of leaving a blank button).
  static std::string Get(std::string_view key);
  // The same with "{0}" replaced by `number`.
  static std::string Get(std::string_view key, int number);
};

}  // namespace hayride
