// HouseAdCanvasScreens: the house ads drawn with the interface widgets.
//
//   - consent pop-up "HouseAdConsent": a card asking for consent, buttons "BtnDecline" and
//     "BtnAccept";
//   - rewarded advert "HouseAdRewarded": a full-screen card for the game itself (the truck
//     bouncing with its animals, coins rising, a countdown and a progress bar) with "BtnClose";
//   - interstitial "HouseAdInterstitial": a full-screen card of farm animals; "BtnClose" shows
//     the seconds left and works once they have run out;
//   - banners "HouseAdBannerTop" / "HouseAdBannerBottom": a thin strip across the screen.
//
// The overlays go under the node given (a canvas, or a layer of one), placed last so they draw
// on top. Without one (or once it is gone) they go on a canvas of their own, "HouseAdCanvas",
// that survives scene resets and draws above every other canvas. All motion follows the frames
// HouseAdSdk hands over, which run on real time.
#pragma once

#include <functional>

#include "engine/node.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "services/ads/house_ad_screens.h"

namespace hayride {

class HouseAdCanvasScreens : public IHouseAdScreens {
 public:
  static constexpr int kOwnCanvasSortingOrder = 30000;

  explicit HouseAdCanvasScreens(hr::Node* parent = nullptr);
  // Takes whatever is on screen away.
  ~HouseAdCanvasScreens() override;
  HouseAdCanvasScreens(const HouseAdCanvasScreens&) = delete;
  HouseAdCanvasScreens& operator=(const HouseAdCanvasScreens&) = delete;

  // Where later overlays go (null: the canvas of their own).
  void SetParent(hr::Node* parent) { parent_ = parent; }

  // The overlays on screen (null when not shown).
  hr::Node* consentNode() const { return Shown(consent_.root); }
  hr::Node* rewardedNode() const { return Shown(rewarded_.root); }
  hr::Node* interstitialNode() const { return Shown(interstitial_.root); }
  hr::Node* bannerNode(BannerPosition position) const {
    return Shown(position == BannerPosition::Top ? bannerTop_ : bannerBottom_);
  }

  void OpenConsent(std::function<void(bool accepted)> answer) override;
  void CloseConsent() override;
  void OpenRewarded(const RewardedAdFrame& frame, std::function<void()> onClose) override;
  void UpdateRewarded(const RewardedAdFrame& frame) override;
  void CloseRewarded() override;
  void OpenInterstitial(const InterstitialAdFrame& frame, std::function<void()> onClose) override;
  void UpdateInterstitial(const InterstitialAdFrame& frame) override;
  void CloseInterstitial() override;
  void SetBanner(BannerPosition position, bool shown) override;

 private:
  struct Consent {
    hr::Ref<hr::Node> root;
  };
  struct Rewarded {
    hr::Ref<hr::Node> root;
    hr::Ref<hr::Node> truck;
    hr::Ref<hr::Node> riders[2];
    hr::Ref<hr::Image> coins[5];
    hr::Ref<hr::Node> sparkle;
    hr::Ref<hr::Text> countdown;
    hr::Ref<hr::RectTransform> barFill;
    hr::Ref<hr::Node> cloud;
  };
  struct Interstitial {
    hr::Ref<hr::Node> root;
    hr::Ref<hr::Node> animals[5];
    hr::Ref<hr::Button> close;
    hr::Ref<hr::Text> closeLabel;
  };

  // The node overlays go under: the given parent, else the own canvas (made on first use).
  hr::Node* OverlayParent();
  // A full-screen overlay root under OverlayParent, drawn on top.
  hr::Node* MakeOverlay(const char* name, hr::Color backdrop);
  static void Remove(hr::Ref<hr::Node>& node);
  static hr::Node* Shown(const hr::Ref<hr::Node>& node) { return node.IsAlive() ? node.Get() : nullptr; }

  hr::Ref<hr::Node> parent_;
  hr::Ref<hr::Node> ownCanvas_;
  Consent consent_;
  Rewarded rewarded_;
  Interstitial interstitial_;
  hr::Ref<hr::Node> bannerTop_, bannerBottom_;
};

}  // namespace hayride
