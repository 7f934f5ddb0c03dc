// IHouseAdScreens: what the player sees of the house ads. HouseAdSdk runs the ads (timing,
// readiness, notifications) and tells the screens what to show; the player's presses come back
// through the callbacks handed to the Open calls. HouseAdCanvasScreens (house_ad_canvas.h) draws
// them with the interface widgets; tests may put a recording stand-in in its place.
#pragma once

#include <functional>

namespace hayride {

enum class BannerPosition { Top, Bottom };

// One frame of the rewarded house ad.
struct RewardedAdFrame {
  float elapsed = 0;       // real seconds since it opened
  float duration = 0;      // seconds the advert plays before the reward is earned
  bool rewardEarned = false;
  float Progress() const { return duration > 0 ? (elapsed < duration ? elapsed / duration : 1.f) : 1.f; }
  float SecondsLeft() const { return elapsed < duration ? duration - elapsed : 0.f; }
};

// One frame of an interstitial.
struct InterstitialAdFrame {
  float elapsed = 0;     // real seconds since it opened
  float closeDelay = 0;  // seconds before it can be closed
  bool Closable() const { return elapsed >= closeDelay; }
  float SecondsLeft() const { return elapsed < closeDelay ? closeDelay - elapsed : 0.f; }
};

class IHouseAdScreens {
 public:
  virtual ~IHouseAdScreens() = default;

  // The consent pop-up; `answer(true)` for accept, `answer(false)` for decline. Stays until
  // CloseConsent.
  virtual void OpenConsent(std::function<void(bool accepted)> answer) = 0;
  virtual void CloseConsent() = 0;

  // The full-screen rewarded advert with its close button (`onClose`).
  virtual void OpenRewarded(const RewardedAdFrame& frame, std::function<void()> onClose) = 0;
  virtual void UpdateRewarded(const RewardedAdFrame& frame) = 0;
  virtual void CloseRewarded() = 0;

  // The full-screen interstitial; its close button (`onClose`) works once the frame is closable.
  virtual void OpenInterstitial(const InterstitialAdFrame& frame, std::function<void()> onClose) = 0;
  virtual void UpdateInterstitial(const InterstitialAdFrame& frame) = 0;
  virtual void CloseInterstitial() = 0;

  virtual void SetBanner(BannerPosition position, bool shown) = 0;
};

}  // namespace hayride
