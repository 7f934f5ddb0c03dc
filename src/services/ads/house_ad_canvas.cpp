/*
 * Draws the house adverts as trees of UI nodes: the consent question, the rewarded advert, the
 * interstitial and the two banners. Opening an overlay removes the previous one of its kind,
 * builds the new tree and keeps references to the parts that move. The update methods then compute
 * positions, texts and colours from the frame they are given, so the animation depends on elapsed
 * time alone and keeps no state between calls. Clicks leave through the callbacks passed at
 * opening; closing is a separate call.
 */
#include "services/ads/house_ad_canvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/render/shape_art.h"
#include "engine/render/svg_art.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "services/ads/house_ad_text.h"
#include "services/localization_components.h"

namespace hayride {

namespace {

using hr::Color;
using hr::Node;
using hr::Vec2;

// A full turn in radians, so sin(t * kTau * f) runs through f cycles while t grows by 1.
constexpr float kTau = 6.2831853f;

// Palette.
constexpr Color kInk = Color::RGBA8(58, 38, 22);
constexpr Color kSkyTop = Color::RGBA8(86, 178, 250);
constexpr Color kSkyBottom = Color::RGBA8(196, 236, 255);
constexpr Color kGrassTop = Color::RGBA8(128, 204, 84);
constexpr Color kGrassBottom = Color::RGBA8(84, 160, 56);
constexpr Color kGold = Color::RGBA8(255, 201, 60);
constexpr Color kCream = Color::RGBA8(255, 250, 238);
constexpr Color kWarmTop = Color::RGBA8(255, 236, 190);
constexpr Color kWarmBottom = Color::RGBA8(255, 206, 120);
constexpr Color kGreenButton = Color::RGBA8(76, 176, 80);
constexpr Color kGreyButton = Color::RGBA8(222, 216, 206);

Node* Ui(const char* name, Node* parent) { return hr::CreateUiNode(name, parent); }

hr::RectTransform* Rect(Node* n) { return hr::EnsureRect(n); }

// A node pinned at `point` of its parent (anchor and pivot), `pos` away from it.
Node* Pinned(const char* name, Node* parent, Vec2 point, Vec2 pos, Vec2 size) {
  Node* n = Ui(name, parent);
  Rect(n)->Pin(point, pos, size);
  return n;
}

hr::Image* Fill(Node* n, Color color) {
  auto* img = n->AddComponent<hr::Image>();
  img->SetColor(color);
  return img;
}

hr::Image* Sliced(Node* n, hr::SpritePtr sprite) {
  auto* img = n->AddComponent<hr::Image>();
  img->sprite = std::move(sprite);
  img->type = hr::ImageType::Sliced;
  return img;
}

// `pixels` is the size asked of the art, while the node's rect sets the size on screen: the coins
// ask for 96 and are shown at 84. The picture is no raycast target, so it does not take clicks
// meant for what lies beneath.
hr::Image* Emoji(Node* n, const char* name, int pixels) {
  auto* img = n->AddComponent<hr::Image>();
  img->sprite = hr::Art::Emoji(name, pixels);
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

hr::Text* Label(Node* n, std::string text, int size, Color color, bool bold = false,
                hr::TextAnchor align = hr::TextAnchor::MiddleCenter) {
  auto* t = n->AddComponent<hr::Text>();
  t->SetText(std::move(text));
  t->fontSize = size;
  t->SetColor(color);
  t->bold = bold;
  t->alignment = align;
  t->bestFit = true;
  // The lower limit for long texts is half the normal size but not under 12: 40 may go down to 20,
  // while 20 stops at 12.
  t->minFontSize = std::max(12, size / 2);
  return t;
}

// A label that shows the text of `key` and follows language changes.
hr::Text* Localized(hr::Text* text, std::string_view key) {
  text->node()->AddComponent<StaticTextLocalization>()->key = std::string(key);
  return text;
}

// Bold white text with a dark outline, for text over pictures.
hr::Text* Headline(Node* n, std::string text, int size) {
  hr::Text* t = Label(n, std::move(text), size, Color::White(), true);
  // Grows with the text, with 2 as the minimum: size 110 gives 6.875, size 50 gives 3.125, and
  // sizes up to 32 stay at 2.
  t->outlineWidth = std::max(2.f, size / 16.f);
  t->outlineColor = kInk;
  t->shadowOffset = {0, size / 14.f};
  return t;
}

// A card of exactly `size`, so its gradient runs top to bottom without nine-slice bands.
hr::Image* Card(Node* n, Vec2 size, Color top, Color bottom, float radius, bool shadow = true) {
  hr::PanelStyle style;
  style.radius = radius;
  style.fill = top;
  style.fillBottom = bottom;
  if (shadow) style.shadow = hr::ShadowStyle{Color(0, 0, 0, 0.35f), {0, 10}, 24};
  auto* img = n->AddComponent<hr::Image>();
  // The image is not sliced, so `size` has to match the node's rect or the corners and gradient
  // are stretched.
  img->sprite = hr::ShapeArt::RoundedRect(static_cast<int>(size.x), static_cast<int>(size.y), style);
  return img;
}

// A pill button with a label; `onClick` runs on a click.
// `key`: the label's localization key ("" for a label the caller keeps up to date).
hr::Button* PillButton(const char* name, Node* parent, Vec2 point, Vec2 pos, Vec2 size, Color fill,
                       std::string_view key, Color textColor, std::function<void()> onClick) {
  Node* n = Pinned(name, parent, point, pos, size);
  Sliced(n, hr::ShapeArt::Pill(static_cast<int>(size.y), fill, 0, Color::Black(),
                               hr::ShadowStyle{Color(0, 0, 0, 0.25f), {0, 4}, 8}));
  auto* button = n->AddComponent<hr::Button>();
  // An empty handler adds no listener; the button is then shown but a click does nothing.
  if (onClick) button->onClick.AddListener([fn = std::move(onClick)] { fn(); });
  Node* label = Ui("Text", n);
  Rect(label)->Stretch(8);
  // The font size is 45 percent of the height, cut to a whole number: 112 gives 50 and 84 gives
  // 37.
  hr::Text* text = Label(label, key.empty() ? "" : HouseAdText::Get(key), static_cast<int>(size.y * 0.45f), textColor, true);
  // Without a key no localization component is added, which leaves the text to the caller; the
  // interstitial's close button needs that for its countdown.
  if (!key.empty()) Localized(text, key);
  return button;
}

// The small "AD" marker every house advert carries.
void AdTag(Node* parent, Vec2 point, Vec2 pos) {
  Node* tag = Pinned("AdTag", parent, point, pos, {124, 56});
  Sliced(tag, hr::ShapeArt::Pill(56, Color(0, 0, 0, 0.45f)))->raycastTarget = false;
  Node* text = Ui("Text", tag);
  Rect(text)->Stretch(4);
  Localized(Label(text, HouseAdText::Get(HouseAdText::kAdTag), 30, Color::White(), true), HouseAdText::kAdTag);
}

// Rounds up, so 2.3 seconds show as 3 and the last second shows as 1. The small subtraction
// absorbs float noise: 3.00005 shows 3 rather than 4.
int CeilSeconds(float seconds) { return static_cast<int>(std::ceil(seconds - 1e-4f)); }

}  // namespace

HouseAdCanvasScreens::HouseAdCanvasScreens(Node* parent) : parent_(parent) {}

// Overlays under the given parent would outlive this object if they were not removed one by one.
// The own canvas goes last because the others may hang under it.
HouseAdCanvasScreens::~HouseAdCanvasScreens() {
  Remove(consent_.root);
  Remove(rewarded_.root);
  Remove(interstitial_.root);
  Remove(bannerTop_);
  Remove(bannerBottom_);
  Remove(ownCanvas_);
}

// Accepts a node that was never made or has already gone with its parent. The reference is cleared
// in each case, so the slot can be filled again.
void HouseAdCanvasScreens::Remove(hr::Ref<Node>& node) {
  if (node.IsAlive()) Node::Destroy(node.Get());
  node.Reset();
}

Node* HouseAdCanvasScreens::OverlayParent() {
  // Tested at each call: if the given parent has been destroyed, later overlays go to a canvas of
  // their own, which is created on first need and then reused.
  if (parent_.IsAlive()) return parent_.Get();
  if (!ownCanvas_.IsAlive()) {
    Node* n = Node::Create("HouseAdCanvas");
    n->MarkPersistent();
    auto* canvas = n->AddComponent<hr::Canvas>();
    canvas->sortingOrder = kOwnCanvasSortingOrder;
    ownCanvas_ = n;
  }
  return ownCanvas_.Get();
}

Node* HouseAdCanvasScreens::MakeOverlay(const char* name, Color backdrop) {
  Node* root = Ui(name, OverlayParent());
  root->SetAsLastSibling();
  Rect(root)->Stretch();
  Fill(root, backdrop);  // also keeps the pointer from the screens below
  return root;
}

// --- consent -------------------------------------------------------------------------------

void HouseAdCanvasScreens::OpenConsent(std::function<void(bool accepted)> answer) {
  // A question still open is replaced without its answer callback being called.
  Remove(consent_.root);
  Node* root = MakeOverlay("HouseAdConsent", Color(0, 0, 0, 0.6f));
  consent_.root = root;

  Node* card = Pinned("Card", root, {0.5f, 0.5f}, {0, 0}, {1120, 700});
  Card(card, {1120, 700}, kCream, Color::RGBA8(255, 243, 220), 44);

  Emoji(Pinned("Icon", card, {0.5f, 1}, {0, -36}, {140, 140}), "shield", 140);
  Localized(Label(Pinned("Title", card, {0.5f, 1}, {0, -190}, {1000, 84}), HouseAdText::Get(HouseAdText::kConsentTitle),
                  62, kInk, true),
            HouseAdText::kConsentTitle);
  hr::Text* body = Label(Pinned("Body", card, {0.5f, 1}, {0, -292}, {960, 220}),
                         HouseAdText::Get(HouseAdText::kConsentBody), 40, kInk, false, hr::TextAnchor::UpperCenter);
  body->lineSpacing = 1.15f;
  Localized(body, HouseAdText::kConsentBody);

  // Makes one click handler per button, each with its own copy of `answer`, since the click comes
  // long after this method has returned. A click does not close the dialog; CloseConsent does.
  auto answerWith = [answer](bool accepted) {
    return [answer, accepted] {
      if (answer) answer(accepted);
    };
  };
  // The pivot is at the bottom centre, so the two buttons of width 400 reach from -430 to -30 and
  // from 30 to 430, with a gap of 60 between them.
  PillButton("BtnDecline", card, {0.5f, 0}, {-230, 56}, {400, 112}, kGreyButton,
             HouseAdText::kConsentDecline, kInk, answerWith(false));
  PillButton("BtnAccept", card, {0.5f, 0}, {230, 56}, {400, 112}, kGreenButton,
             HouseAdText::kConsentAccept, Color::White(), answerWith(true));
}

void HouseAdCanvasScreens::CloseConsent() { Remove(consent_.root); }

// --- rewarded advert -------------------------------------------------------------------------

void HouseAdCanvasScreens::OpenRewarded(const RewardedAdFrame& frame, std::function<void()> onClose) {
  Remove(rewarded_.root);
  // Drops the references to the old card's parts too, not just its root, so that no update can
  // reach a removed node.
  rewarded_ = {};
  Node* root = MakeOverlay("HouseAdRewarded", Color(0.04f, 0.06f, 0.1f, 0.9f));
  rewarded_.root = root;

  Node* card = Pinned("Card", root, {0.5f, 0.5f}, {0, 0}, {1280, 860});
  Card(card, {1280, 860}, kSkyTop, kSkyBottom, 48);

  // Scenery: sun, a drifting cloud, the field.
  Emoji(Pinned("Sun", card, {1, 1}, {-250, -60}, {150, 150}), "sun", 150);
  Node* cloud = Pinned("Cloud", card, {0, 1}, {160, -150}, {170, 170});
  Emoji(cloud, "cloud", 170);
  rewarded_.cloud = cloud;
  Node* field = Ui("Field", card);
  // Spans the card's width and 300 upwards from its bottom edge. The size given to Card on the
  // next line has to agree with it.
  Rect(field)->StretchBetween({0, 0}, {1, 0}, {0, 0}, {0, 300});
  Card(field, {1280, 300}, kGrassTop, kGrassBottom, 48, false)->raycastTarget = false;
  const char* plants[] = {"wheat", "flower", "tree", "wheat", "corn", "flower"};
  const float plantX[] = {90, 230, 1120, 1010, 330, 1190};
  // Names and x positions pair up by index; the odd ones stand at 258 instead of 250.
  for (int i = 0; i < 6; ++i)
    Emoji(Pinned("Plant", card, {0, 0}, {plantX[i], 250.f + (i % 2) * 8}, {90, 90}), plants[i], 96);

  Headline(Pinned("Title", card, {0.5f, 1}, {0, -44}, {900, 130}), "Hayride", 110);
  Localized(Headline(Pinned("Slogan", card, {0.5f, 1}, {0, -178}, {1000, 70}), HouseAdText::Get(HouseAdText::kRewardedBody), 50),
            HouseAdText::kRewardedBody);

  // The truck with two passengers, and the coins it earns.
  for (int i = 0; i < 5; ++i) {
    // Positions given to the coins, truck and riders hold only until UpdateRewarded runs at the
    // end of this method; lasting changes belong there.
    Node* coin = Pinned("Coin", card, {0.5f, 0}, {0, 420}, {84, 84});
    rewarded_.coins[i] = Emoji(coin, "coin", 96);
  }
  Node* truck = Pinned("Truck", card, {0.5f, 0}, {0, 250}, {330, 330});
  Emoji(truck, "truck", 330);
  rewarded_.truck = truck;
  const char* riders[] = {"chicken", "pig"};
  for (int i = 0; i < 2; ++i) {
    Node* rider = Pinned("Rider", card, {0.5f, 0}, {40.f + i * 90, 480}, {110, 110});
    Emoji(rider, riders[i], 128);
    rewarded_.riders[i] = rider;
  }
  Node* sparkle = Pinned("Sparkle", card, {0.5f, 0}, {-240, 470}, {130, 130});
  Emoji(sparkle, "sparkles", 128);
  // Stays hidden until a frame reports the reward as earned.
  sparkle->SetActive(false);
  rewarded_.sparkle = sparkle;

  // Countdown and progress.
  rewarded_.countdown = Headline(Pinned("Countdown", card, {0.5f, 0}, {0, 126}, {900, 70}), "", 50);
  Node* bar = Pinned("Progress", card, {0.5f, 0}, {0, 56}, {920, 48});
  Sliced(bar, hr::ShapeArt::Pill(48, Color(0, 0, 0, 0.35f)))->raycastTarget = false;
  // Anchor and pivot sit on the left edge, so UpdateRewarded lengthens the bar to the right by
  // changing its width alone.
  Node* fill = Pinned("Fill", bar, {0, 0.5f}, {0, 0}, {48, 48});
  Sliced(fill, hr::ShapeArt::Pill(48, kGold, 3, Color::RGBA8(214, 148, 20)))->raycastTarget = false;
  rewarded_.barFill = Rect(fill);

  AdTag(card, {0, 1}, {36, -36});
  // This button can be clicked from the start, unlike the interstitial's. What an early close
  // means for the reward is left to the receiver of onClose.
  PillButton("BtnClose", card, {1, 1}, {-36, -36}, {220, 84}, Color(1, 1, 1, 0.92f),
             HouseAdText::kClose, kInk, std::move(onClose));
  // Comes last because it needs the references set above. It fills in the countdown and the
  // positions at once instead of waiting for the next update.
  UpdateRewarded(frame);
}

void HouseAdCanvasScreens::UpdateRewarded(const RewardedAdFrame& frame) {
  if (!rewarded_.root.IsAlive()) return;
  const float t = frame.elapsed;
  // The truck hops along; the passengers hop a beat later.
  const float hop = std::fabs(std::sin(t * kTau * 0.9f));
  if (auto* truck = rewarded_.truck.Get()) {
    Rect(truck)->SetAnchoredPosition({std::sin(t * kTau * 0.25f) * 60, 250 + hop * 34});
    truck->SetLocalRotation(std::sin(t * kTau * 0.9f) * 3);
  }
  for (int i = 0; i < 2; ++i) {
    Node* rider = rewarded_.riders[i].Get();
    if (!rider) continue;
    // The delay is 0.5 radians for the first rider and 0.9 for the second. Below, `hop` carries a
    // rider along with the truck, and `h` adds a jump of its own of up to 40.
    float h = std::fabs(std::sin(t * kTau * 0.9f - 0.5f - i * 0.4f));
    Rect(rider)->SetAnchoredPosition({std::sin(t * kTau * 0.25f) * 60 + 10 + i * 92, 470 + hop * 34 + h * 40});
  }
  // Coins float up from the truck and fade out, one after another.
  for (int i = 0; i < 5; ++i) {
    hr::Image* coin = rewarded_.coins[i].Get();
    if (!coin) continue;
    // Progress of a coin through its rise, from 0 up to 1, repeating each time t grows by about
    // 1.43. The offset i / 5 spaces the five evenly: at t = 1 coin 2 has 0.7 + 0.4 = 1.1, which
    // wraps to 0.1 and puts it at y 447.
    float p = std::fmod(t * 0.7f + i / 5.f, 1.f);
    // Five columns 130 apart, from -260 to 260, each with a sway of up to 24 to either side.
    float x = (i - 2) * 130.f + std::sin(p * kTau + i) * 24;
    Rect(coin->node())->SetAnchoredPosition({x, 430 + p * 170});
    coin->node()->SetLocalRotation(std::sin(p * kTau * 2) * 20);
    // Fades in over the first 0.15 of the rise and out over the rest: p = 0.1 gives about 0.67,
    // 0.15 gives 1 and 0.575 gives 0.5. Opacity is near 0 at both ends, which hides the jump back
    // to the bottom.
    coin->SetColor(Color(1, 1, 1, p < 0.15f ? p / 0.15f : 1 - (p - 0.15f) / 0.85f));
  }
  // Drifts right at 40 per unit of t, from x 160 towards 860, then starts again at 160.
  if (auto* cloud = rewarded_.cloud.Get()) Rect(cloud)->SetAnchoredPosition({160 + std::fmod(t * 40.f, 700.f), -150});
  if (auto* sparkle = rewarded_.sparkle.Get()) {
    sparkle->SetActive(frame.rewardEarned);
    // Pulses between 0.85 and 1.15 of its size, twice while t grows by 1.
    sparkle->SetLocalScale({1 + 0.15f * std::sin(t * kTau * 2), 1 + 0.15f * std::sin(t * kTau * 2), 1});
  }
  if (auto* text = rewarded_.countdown.Get()) {
    text->SetText(frame.rewardEarned ? HouseAdText::Get(HouseAdText::kRewardedEarned)
                                     : HouseAdText::Get(HouseAdText::kRewardedCountdown, CeilSeconds(frame.SecondsLeft())));
    text->SetColor(frame.rewardEarned ? kGold : Color::White());
  }
  // The minimum equals the bar's height, as a pill narrower than that has no room for its round
  // ends. Progress shows from about 5 percent on (48 of 920); one half gives 460.
  if (auto* fill = rewarded_.barFill.Get()) fill->SetSizeDelta({std::max(48.f, 920 * frame.Progress()), 48});
}

// Does not run onClose, which is tied to the button's click alone.
void HouseAdCanvasScreens::CloseRewarded() {
  Remove(rewarded_.root);
  rewarded_ = {};
}

// --- interstitial ------------------------------------------------------------------------------

void HouseAdCanvasScreens::OpenInterstitial(const InterstitialAdFrame& frame, std::function<void()> onClose) {
  Remove(interstitial_.root);
  interstitial_ = {};
  Node* root = MakeOverlay("HouseAdInterstitial", Color(0.04f, 0.06f, 0.1f, 0.92f));
  interstitial_.root = root;

  Node* card = Pinned("Card", root, {0.5f, 0.5f}, {0, 0}, {1240, 780});
  Card(card, {1240, 780}, kWarmTop, kWarmBottom, 48);
  Emoji(Pinned("Farm", card, {0.5f, 1}, {0, -40}, {200, 200}), "farm", 200);
  Localized(Label(Pinned("Title", card, {0.5f, 1}, {0, -250}, {1100, 100}),
                  HouseAdText::Get(HouseAdText::kInterstitialTitle), 76, kInk, true),
            HouseAdText::kInterstitialTitle);
  Localized(Label(Pinned("Body", card, {0.5f, 1}, {0, -350}, {1000, 64}), HouseAdText::Get(HouseAdText::kInterstitialBody),
                  44, Color::RGBA8(120, 76, 36)),
            HouseAdText::kInterstitialBody);
  const char* animals[] = {"chicken", "pig", "cow", "sheep", "rabbit"};
  for (int i = 0; i < 5; ++i) {
    // Spacing and base height repeat the numbers in UpdateInterstitial, which sets the position
    // anew: x from -420 to 420, y from 90. Change them in both places.
    Node* a = Pinned("Animal", card, {0.5f, 0}, {(i - 2) * 210.f, 90}, {170, 170});
    Emoji(a, animals[i], 176);
    interstitial_.animals[i] = a;
  }
  AdTag(card, {0, 1}, {36, -36});
  // The key is empty because UpdateInterstitial switches this label between the waiting text and
  // the closing text.
  hr::Button* close = PillButton("BtnClose", card, {1, 1}, {-36, -36}, {300, 84}, Color(1, 1, 1, 0.92f), "", kInk,
                                 std::move(onClose));
  interstitial_.close = close;
  // PillButton returns only the button, so the label is fetched from its children for the later
  // updates.
  interstitial_.closeLabel = close->node()->GetComponentInChildren<hr::Text>();
  UpdateInterstitial(frame);
}

void HouseAdCanvasScreens::UpdateInterstitial(const InterstitialAdFrame& frame) {
  if (!interstitial_.root.IsAlive()) return;
  for (int i = 0; i < 5; ++i) {
    Node* a = interstitial_.animals[i].Get();
    if (!a) continue;
    // Each animal hops 1.2 times while elapsed grows by 1 and starts 0.1 after its left neighbour
    // (0.12 / 1.2), which sends a wave along the row. The height ranges from 90 to 140.
    float h = std::fabs(std::sin((frame.elapsed * 1.2f - i * 0.12f) * kTau * 0.5f));
    Rect(a)->SetAnchoredPosition({(i - 2) * 210.f, 90 + h * 50});
  }
  bool closable = frame.Closable();
  // The button stays disabled until the frame allows closing, while its label counts the remaining
  // seconds down.
  if (auto* close = interstitial_.close.Get()) close->SetInteractable(closable);
  if (auto* label = interstitial_.closeLabel.Get())
    label->SetText(closable ? HouseAdText::Get(HouseAdText::kClose)
                            : HouseAdText::Get(HouseAdText::kInterstitialWait, CeilSeconds(frame.SecondsLeft())));
}

void HouseAdCanvasScreens::CloseInterstitial() {
  Remove(interstitial_.root);
  interstitial_ = {};
}

// --- banners --------------------------------------------------------------------------------

void HouseAdCanvasScreens::SetBanner(BannerPosition position, bool shown) {
  // A reference, so removing or assigning below acts on bannerTop_ or bannerBottom_ itself, which
  // the destructor also clears.
  hr::Ref<Node>& slot = position == BannerPosition::Top ? bannerTop_ : bannerBottom_;
  if (!shown) {
    Remove(slot);
    return;
  }
  // Showing a banner twice keeps the one on screen instead of stacking a second. If it was
  // destroyed together with its parent, the slot is no longer alive and a new banner is built.
  if (slot.IsAlive()) return;
  bool top = position == BannerPosition::Top;
  Node* banner = Ui(top ? "HouseAdBannerTop" : "HouseAdBannerBottom", OverlayParent());
  banner->SetAsLastSibling();
  constexpr float kHeight = 96;
  // Both anchors lie on one edge of the parent, so the banner takes its full width. The offsets
  // give the height of 96 inwards: from -96 to 0 at the top, from 0 to 96 at the bottom.
  if (top)
    Rect(banner)->StretchBetween({0, 1}, {1, 1}, {0, -kHeight}, {0, 0});
  else
    Rect(banner)->StretchBetween({0, 0}, {1, 0}, {0, 0}, {0, kHeight});
  Fill(banner, Color::RGBA8(46, 125, 50, 242));
  Emoji(Pinned("Truck", banner, {0, 0.5f}, {28, 0}, {76, 76}), "truck", 80);
  Node* text = Ui("Text", banner);
  // The margins clear the neighbours: the truck ends at 28 + 76 = 104 from the left, and the
  // advert marker takes 28 + 124 = 152 from the right.
  Rect(text)->StretchBetween({0, 0}, {1, 1}, {130, 6}, {-180, -6});
  Localized(Label(text, HouseAdText::Get(HouseAdText::kBanner), 40, Color::White(), true, hr::TextAnchor::MiddleLeft),
            HouseAdText::kBanner);
  AdTag(banner, {1, 0.5f}, {-28, 0});
  slot = banner;
}

}  // namespace hayride
