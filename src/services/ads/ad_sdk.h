// IAdSdk: the operations the game needs from an advertising SDK. SdkAdProvider is written
// against this table only; HouseAdSdk (house_ad_sdk.h) is the SDK of this build, and tests put
// scripted ones in its place.
#pragma once

#include <functional>
#include <string>

namespace hayride {

// The privacy-consent status the SDK keeps on the device.
enum AdConsentStatus : int {
  kConsentNotStored = 0,   // never asked
  kConsentAccepted = 1,    // the player agreed to personalised ads
  kConsentDeclined = 2,    // the player said no; ads are shown without personal data
  kConsentUnreadable = 3,  // something is stored but it is not a decision
};

class IAdSdk {
 public:
  // Every notification carries two strings: the placement and a message.
  using Notification = std::function<void(const std::string& placement, const std::string& message)>;
  // The region answer: true when the player has to be asked for consent.
  using RegionAnswer = std::function<void(bool mustAskConsent, const std::string& message)>;
  // The consent answer: the status now stored and a message.
  using ConsentAnswer = std::function<void(int status, const std::string& message)>;

  virtual ~IAdSdk() = default;

  // --- privacy consent ---------------------------------------------------------------------
  virtual int ReadConsentStatus() = 0;
  virtual void QueryConsentRegion(RegionAnswer answer) = 0;
  // Asks the player; `answer` comes once they have decided.
  virtual void RequestConsent(ConsentAnswer answer) = 0;

  // --- start and ads -----------------------------------------------------------------------
  // Starts loading ads; `region` 0 is the only value the game passes.
  virtual void Initialize(int region) = 0;
  virtual bool IsRewardedVideoReady() = 0;
  virtual bool IsInterstitialReady(const std::string& placement) = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
  virtual void ShowBannerAtTop(const std::string& placement) = 0;
  virtual void ShowBannerAtBottom(const std::string& placement) = 0;
  virtual void HideBannerAtTop() = 0;
  virtual void HideBannerAtBottom() = 0;

  // --- notification slots: one handler each; setting one replaces the one before ------------
  virtual void SetRewardGrantedHandler(Notification handler) = 0;
  virtual void SetRewardAbandonedHandler(Notification handler) = 0;
  virtual void SetRewardedVideoClosedHandler(Notification handler) = 0;
  virtual void SetInterstitialShownHandler(Notification handler) = 0;
  virtual void SetInterstitialClosedHandler(Notification handler) = 0;
};

}  // namespace hayride
