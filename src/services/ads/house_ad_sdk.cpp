/*
 * Runs the adverts as a small state machine: the Show calls set the showing flags and frames, the
 * screens draw them, and presses or the clock end them. Both full-screen adverts share one
 * per-frame routine, which advances their elapsed time and stops itself when neither is showing.
 * Presses come back through WhileAlive wrappers into the same public Close and Answer methods that
 * other callers can use. State is updated before the game's handlers run, because a handler may
 * call straight back in. Initialize has to come before any advert or banner will show, while
 * consent works without it.
 */
#include "services/ads/house_ad_sdk.h"

#include <utility>

#include "engine/log.h"
#include "engine/player_prefs.h"
#include "engine/time.h"

namespace hayride {

template <class F>
auto HouseAdSdk::WhileAlive(F fn) {
  // The wrapper holds a weak pointer to the small cell containing this object's address, so
  // screens keeping a callback do not extend the SDK's life.
  std::weak_ptr<HouseAdSdk*> weak = self_;
  return [weak, fn](auto&&... args) {
    if (auto self = weak.lock()) fn(**self, std::forward<decltype(args)>(args)...);
  };
}

HouseAdSdk::HouseAdSdk(SDKInfo settings, std::unique_ptr<IHouseAdScreens> screens)
    : settings_(std::move(settings)), screens_(std::move(screens)), self_(std::make_shared<HouseAdSdk*>(this)) {}

HouseAdSdk::~HouseAdSdk() {
  // Dropped in the body, ahead of the members' own destruction, since the screens may still hold
  // wrapped callbacks at that point.
  self_.reset();
  ticking_.Cancel();
}

void HouseAdSdk::Notify(const Notification& handler, const std::string& placement, std::string_view message) {
  Notification call = handler;
  if (call) call(placement, std::string(message));
}

bool HouseAdSdk::IsBannerShown(BannerPosition position) const {
  return position == BannerPosition::Top ? bannerTop_ : bannerBottom_;
}

// --- consent -----------------------------------------------------------------------------------

int HouseAdSdk::ReadConsentStatus() {
  if (!hr::PlayerPrefs::HasKey(kConsentKey)) return kConsentNotStored;
  // The fallback of -1 matches neither answer, so it ends as kConsentUnreadable, as does any
  // stored number other than the two known ones.
  int stored = hr::PlayerPrefs::GetInt(kConsentKey, -1);
  if (stored == kConsentAccepted || stored == kConsentDeclined) return stored;
  return kConsentUnreadable;
}

void HouseAdSdk::QueryConsentRegion(RegionAnswer answer) {
  bool eu = settings_.region == AdRegion::eu;
  if (answer) answer(eu, eu ? "eu" : "other");
}

void HouseAdSdk::RequestConsent(ConsentAnswer answer) {
  // Requests made while the pop-up is up all hear its one answer.
  consentWaiting_.push_back(std::move(answer));
  if (consentOpen_) return;
  // Set before the pop-up opens: AnswerConsent ignores answers while this is false, so one given
  // during OpenConsent would otherwise be lost.
  consentOpen_ = true;
  screens_->OpenConsent(WhileAlive([](HouseAdSdk& sdk, bool accepted) { sdk.AnswerConsent(accepted); }));
}

void HouseAdSdk::AnswerConsent(bool accepted) {
  if (!consentOpen_) return;
  int status = accepted ? kConsentAccepted : kConsentDeclined;
  // A failed write only logs. The callers waiting now still get the player's answer.
  if (!hr::PlayerPrefs::SetInt(kConsentKey, status))
    hr::Log::Warning("house ads: the consent answer could not be stored; it will be asked again");
  // Cleared before the callbacks run, so one that requests consent again opens a new pop-up
  // instead of waiting on the one just closed.
  consentOpen_ = false;
  screens_->CloseConsent();
  // The list is moved out because a callback may call RequestConsent, which appends to
  // consentWaiting_ and could invalidate this loop.
  std::vector<ConsentAnswer> waiting = std::move(consentWaiting_);
  consentWaiting_.clear();
  std::weak_ptr<HouseAdSdk*> alive = self_;
  for (ConsentAnswer& answer : waiting) {
    if (answer) answer(status, accepted ? "accepted" : "declined");
    if (alive.expired()) return;
  }
}

// --- start and readiness ------------------------------------------------------------------

void HouseAdSdk::Initialize(int region) {
  // Later calls are ignored even with a different region. The number only reaches the log;
  // QueryConsentRegion answers from the settings.
  if (initialized_) return;
  initialized_ = true;
  hr::Log::Info("house ads: initialised (region " + std::to_string(region) + ")");
}

bool HouseAdSdk::IsRewardedVideoReady() { return initialized_ && settings_.rewardedReady && !AdOnScreen(); }

bool HouseAdSdk::IsInterstitialReady(const std::string& placement) {
  return initialized_ && settings_.interstitialReady && !AdOnScreen() && !placement.empty();
}

// --- rewarded video -------------------------------------------------------------------------

void HouseAdSdk::ShowRewardedVideo(const std::string& placement) {
  if (!IsRewardedVideoReady()) {
    hr::Log::Warning("house ads: no rewarded video is ready for " + placement);
    return;
  }
  rewarded_.showing = true;
  rewarded_.placement = placement;
  // The duration is copied here, so changing the settings mid-advert affects the next one only.
  rewarded_.frame = RewardedAdFrame{0, settings_.rewardedDurationSeconds, false};
  screens_->OpenRewarded(rewarded_.frame, WhileAlive([](HouseAdSdk& sdk) { sdk.CloseRewarded(); }));
  StartTicking();
}

void HouseAdSdk::CloseRewarded() {
  if (!rewarded_.showing) return;
  // Both values are read before any handler runs, since a handler may show another advert and
  // overwrite them.
  bool earned = rewarded_.frame.rewardEarned;
  std::string placement = rewarded_.placement;
  // Ends the advert before notifying: a repeated close returns at the guard, and handlers no
  // longer find this advert blocking readiness.
  rewarded_.showing = false;
  screens_->CloseRewarded();
  std::weak_ptr<HouseAdSdk*> alive = self_;
  if (!earned) Notify(onAbandoned_, placement, kMsgClosedEarly);
  if (alive.expired()) return;
  Notify(onVideoClosed_, placement, earned ? kMsgCompleted : kMsgClosedEarly);
}

// --- interstitial ---------------------------------------------------------------------------

void HouseAdSdk::ShowInterstitial(const std::string& placement) {
  if (!IsInterstitialReady(placement)) {
    hr::Log::Warning("house ads: no interstitial is ready for " + placement);
    return;
  }
  interstitial_.showing = true;
  interstitial_.placement = placement;
  interstitial_.frame = InterstitialAdFrame{0, settings_.interstitialCloseDelaySeconds};
  screens_->OpenInterstitial(interstitial_.frame, WhileAlive([](HouseAdSdk& sdk) { sdk.CloseInterstitial(); }));
  StartTicking();
  Notify(onInterShown_, placement, kMsgShown);
}

bool HouseAdSdk::CloseInterstitial() {
  // With a delay of 5 seconds, a press at 3 returns false and sends nothing; one at exactly 5
  // closes.
  if (!interstitial_.showing || !interstitial_.frame.Closable()) return false;
  std::string placement = interstitial_.placement;
  interstitial_.showing = false;
  screens_->CloseInterstitial();
  Notify(onInterClosed_, placement, kMsgClosed);
  return true;
}

// --- banners --------------------------------------------------------------------------------

void HouseAdSdk::ShowBanner(BannerPosition position, const std::string& placement) {
  if (!initialized_) {
    hr::Log::Warning("house ads: banner " + placement + " asked for before the SDK was initialised");
    return;
  }
  // A reference to the flag of the chosen strip, so the assignment below updates the member.
  // Repeated shows do not reach the screens.
  bool& shown = position == BannerPosition::Top ? bannerTop_ : bannerBottom_;
  if (shown) return;
  shown = true;
  screens_->SetBanner(position, true);
}

void HouseAdSdk::HideBanner(BannerPosition position) {
  bool& shown = position == BannerPosition::Top ? bannerTop_ : bannerBottom_;
  if (!shown) return;
  shown = false;
  screens_->SetBanner(position, false);
}

void HouseAdSdk::ShowBannerAtTop(const std::string& placement) { ShowBanner(BannerPosition::Top, placement); }
void HouseAdSdk::ShowBannerAtBottom(const std::string& placement) { ShowBanner(BannerPosition::Bottom, placement); }
void HouseAdSdk::HideBannerAtTop() { HideBanner(BannerPosition::Top); }
void HouseAdSdk::HideBannerAtBottom() { HideBanner(BannerPosition::Bottom); }

// --- the clock of the adverts ---------------------------------------------------------------

void HouseAdSdk::StartTicking() {
  // One routine serves both adverts; a second would advance the elapsed times twice per frame. If
  // a handler opens an advert during Tick, the running routine carries on with it.
  if (!ticking_.IsDone()) return;
  std::weak_ptr<HouseAdSdk*> weak = self_;
  ticking_ = hr::Routines::Every([weak] {
    auto self = weak.lock();
    return !self || (*self)->Tick(hr::Time::UnscaledDeltaTime());
  });
}

bool HouseAdSdk::Tick(float dt) {
  std::weak_ptr<HouseAdSdk*> alive = self_;
  if (rewarded_.showing) {
    RewardedAdFrame& f = rewarded_.frame;
    f.elapsed += dt;
    // True on a single tick per advert, so the reward is granted once. The flag is set before
    // UpdateRewarded so the screen shows it in the same frame.
    bool earnedNow = !f.rewardEarned && f.elapsed >= f.duration;
    if (earnedNow) f.rewardEarned = true;
    screens_->UpdateRewarded(f);
    if (earnedNow) Notify(onGranted_, rewarded_.placement, kMsgRewardGranted);
    if (alive.expired()) return true;
    // Showing is tested again because the grant handler may have closed the advert. With a
    // duration of 15 it closes at 16 seconds; one long frame past 16 grants and closes in the same
    // tick.
    if (rewarded_.showing && f.rewardEarned && f.elapsed >= f.duration + kRewardedOutroSeconds) CloseRewarded();
    if (alive.expired()) return true;
  }
  // Tested after the rewarded part, so an interstitial opened by one of its handlers already
  // receives this frame's time. It never closes from here, only through CloseInterstitial.
  if (interstitial_.showing) {
    interstitial_.frame.elapsed += dt;
    screens_->UpdateInterstitial(interstitial_.frame);
  }
  return !AdOnScreen();
}

}  // namespace hayride
