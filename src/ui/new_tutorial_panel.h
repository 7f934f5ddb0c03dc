// NewTutorialPanel: the first-run guide. It lies over the current screen, dims everything but the
// control a page points at, shows the step's pages one after another with a bobbing hand, and
// passes a tap on the pointed control on to the real one (once: the overlay's own button covers
// the control, so the tap never reaches it twice). Each step is "Init" + its name: InitMain_1 …
// InitMain_6 on the main menu; the check-in panel and the boss reach the steps through their
// hooks, installed by InstallTutorialHooks.
//
// A page without a control is passed with a tap anywhere, accepted a moment after it shows (so
// a player tapping through the menu does not skip it unread). When the last page is passed the
// overlay closes and the step's completion (if it has one) is saved.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

struct TutorialPage {
  TutorialPage(std::string key, std::string panel = {}, std::string control = {}, std::function<void()> press = {})
      : textKey(std::move(key)), targetPanel(std::move(panel)), targetNode(std::move(control)), onPress(std::move(press)) {}

  std::string textKey;           // the page's words
  std::string targetPanel;       // the panel of the pointed control ("" for none)
  std::string targetNode;        // the control's node name
  std::function<void()> onPress; // after the real control was pressed (or the page passed)
  // Finds the pointed control itself when its name is not enough (inside a list item or a
  // card); null while it is not there yet (a list still filling), and nothing can be tapped.
  std::function<hr::Node*()> findTarget;
  // The words worked out when shown (a count that changes), instead of textKey's.
  std::function<std::string()> text;
  // A card of the template shown under the words while the page is up ("TruckCard" …).
  std::string card;
  // False: a press does not pass the page; onPress decides (a buy button tapped until enough).
  bool pressAdvances = true;
  // A pop-up the press opens (a reward) stays above the guide until the player puts it away.
  bool popupAbove = false;
  // The control is only shown (lit, with the hand); a tap anywhere passes the page.
  bool lookOnly = false;
};

class NewTutorialPanel : public BasePanel {
 public:
  // Background taps on a page without a control are accepted this long after it shows.
  static constexpr float kBgDelay = 1.0f;
  // The hand bobs up by this much and back, each way in kBobSeconds.
  static constexpr float kBobHeight = 20.0f;
  static constexpr float kBobSeconds = 0.5f;
  // "Tap to continue" fades to 0.4 and back, each way in this long.
  static constexpr float kPulseSeconds = 0.8f;

  void InitPanel() override;
  void SetUpData(const PanelData& panelData) override;
  void LocalizationRefresh() override;
  void Close() override;
  void Update() override;

  NewTutorialPanel* InitMain_1();
  NewTutorialPanel* InitMain_2();
  NewTutorialPanel* InitMain_3();
  NewTutorialPanel* InitMain_4();
  NewTutorialPanel* InitMain_5();
  NewTutorialPanel* InitMain_6();
  // Farm, home and shop steps
  NewTutorialPanel* InitFarm_1();
  NewTutorialPanel* InitFarm_2();
  NewTutorialPanel* InitHome_1();
  // Fills Main_2's truck card: level, capacity, next price ("Max" and "∞" at the top), picture.
  void RefreshMain_2();
  // The home shop's purchase during InitHome_1: passes the page, completes HomeShop_1 and
  // answers the shop's own BuyIncomeHandler receipt.
  int MyHomeBuyIncomeHandler(int productId);
  // Taps on the stage card still to go in InitFarm_2 (5 less the first kind's count at the start).
  int upgradeNum() const { return UpgradeNum; }

  // In-level steps (opened by the level's guide, gameplay/game_guider.h). The pointed ones leave
  // the play field undimmed and let swipes through; a GuideHand shows the swipe from the item
  // towards the truck. Positions are world positions of the play field.
  NewTutorialPanel* InitGame_1(hr::Vec3 worldPos, hr::Vec2 towardTruck);
  NewTutorialPanel* InitGame_8(hr::Vec3 worldPos, hr::Vec2 towardTruck);
  // Four tip pages, each passed by a tap accepted 1 s after it shows; then `onComplete`.
  NewTutorialPanel* InitGame_2(std::function<void()> onComplete);
  NewTutorialPanel* InitGame_3(hr::Vec3 worldPos, float rotation, hr::Vec2 towardTruck);
  NewTutorialPanel* InitGame_4(hr::Vec3 worldPos, float rotation, hr::Vec2 towardTruck);
  // The rescue tip: nothing dimmed, closes itself after kTipSeconds of real time.
  NewTutorialPanel* InitGame_5(std::function<void()> onComplete);
  void CloseGame_1();
  void CloseGame_8();
  void CloseGame_3();  // completes Game_3
  void CloseGame_4();  // completes Game_4
  void CloseGame_5();  // completes Game_5
  // Puts away an in-level step on screen without completing it.
  void CloseLevelSteps();
  static constexpr float kTipSeconds = 5.0f;
  // Where the running in-level step points (canvas units of the overlay), for the bot and tests.
  const hr::Node* LevelGuideShown() const;
  // The step by its operation name ("InitMain_2"); null for an unknown one.
  NewTutorialPanel* StartStep(std::string_view initName);

  // Passes the current page (a background tap).
  void BGOnClick();
  // The player tapped the pointed control through the overlay.
  void TargetOnClick();

  // Off, the guide starts no step (the record is left as it is): for scripts and fixtures that
  // drive the screens themselves.
  static void SetEnabled(bool on) { enabled_ = on; }
  static bool Enabled() { return enabled_; }

  const std::string& curTutorial() const { return curTutorial_; }
  int index() const { return index_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  bool acceptsBackground() const { return bgAccepted_; }
  // The node name of the control the shown page points at ("" for a page of words).
  std::string_view PointedControl() const {
    return index_ > 0 && index_ <= pageCount() ? std::string_view(pages_[index_ - 1].targetNode) : std::string_view();
  }

 private:
  bool Begin(std::string name, std::vector<TutorialPage> pages, std::function<void()> onComplete);
  void ShowPage();
  void Finish();
  void PlaceOverTarget();
  hr::Node* TargetNode() const;

  hr::Ref<hr::Node> ImgBG, BtnBGMask, DimTop, DimBottom, DimLeft, DimRight, TipCard;
  hr::Ref<hr::Button> BtnBG, BtnTarget;
  hr::Ref<hr::Image> ImgHand;
  hr::Ref<hr::Text> TxtTip, TxtNext;
  // Farm, home and shop steps
  void ShowCard(const std::string& name);
  void StageCardPressed();
  hr::Ref<hr::Node> TruckCard, WeaponCard, HomeCard;
  hr::Ref<hr::Text> TxtLv, TxtPrice, TxtCarHp;
  hr::Ref<hr::Image> ImgTruckMain, ImgWeapon, ImgMyHome;
  int UpgradeNum = 0;
  const void* guidedProduct_ = nullptr;  // the home shop item whose purchase the guide took over

  static inline bool enabled_ = true;
  std::string curTutorial_;
  std::vector<TutorialPage> pages_;
  int index_ = 0;  // pages already shown
  std::function<void()> onComplete_;
  float delyTimer_ = 0;
  bool bgAccepted_ = false;
  float bob_ = 0;
  float pulse_ = 0;

  // In-level steps' state.
  bool BeginLevelStep(std::string name, std::string textKey, std::string_view hand, hr::Vec3 worldPos,
                      hr::Vec2 towardTruck, std::string_view picture = {}, float rotation = 0);
  void HideLevelGuides();
  void UpdateLevelGuides(float unscaledDt);
  hr::Vec2 WorldToCanvas(hr::Vec3 world) const;
  // Where the tip card sits during an in-level step (offset from the middle, local units).
  float LevelCardOffset(bool yUp, float bottom, float top) const;
  float tipTimer_ = -1;  // the rescue tip's remaining seconds
  float levelPointY_ = 0;  // the pointed item's height on the overlay
  bool levelPointed_ = false;
};

// Puts the overlay behind the check-in panel's and the boss's tutorial hooks (idempotent).
void InstallTutorialHooks();

class GuideOverlay;
// The overlay's in-level steps as the level's guide reaches them; null while the guide is
// switched off (SetEnabled(false)).
GuideOverlay* LevelGuideOverlay();

}  // namespace hayride
