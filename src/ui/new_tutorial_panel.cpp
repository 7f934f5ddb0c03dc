/*
 * Runs the tutorial overlay as a list of pages, one step at a time. A step's Init method builds
 * its pages and hands them to Begin, which resets the overlay and shows the first; BGOnClick moves
 * on by one, and Finish closes the panel and runs the step's callback. While a step shows, index_
 * counts from 1, so the current page is pages_[index_ - 1]; an empty curTutorial_ means no step is
 * running. Taps come from the background after a delay, or from a button laid over the real
 * control, which TargetOnClick passes on. Update keeps the hole, hand and card on that control.
 */
#include "ui/new_tutorial_panel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/debuger.h"
#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "engine/component_registry.h"
#include "engine/ease.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"
#include "economy/game_city.h"
#include "gameplay/items/boss_tutorial.h"
#include "gameplay/items/item_art.h"
#include "gameplay/skills/skill_manager.h"
#include "services/localization_manager.h"
#include "ui/check_in_panel.h"
#include "ui/ui_components.h"
#include "ui/ui_manager.h"
#include "util/script_utils.h"

namespace hayride {
namespace {

TutorialData* Record() {
  GameMain* root = GameMain::instance();
  return root ? root->GetDataMgr().GetTutorialData(false).get() : nullptr;
}

// The shown panel whose template root is called `name`.
BasePanel* ShownPanel(std::string_view name) {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->IsShowed(name)) return nullptr;
  for (BasePanel* p : ui->GetAllShowedPanel())
    if (p && p->node() && p->node()->name() == name) return p;
  return nullptr;
}

// Searched afresh at each call, so a control that is created late or replaced is still found. Null
// while its panel is not showing.
hr::Node* ControlOf(std::string_view panel, std::string_view control) {
  BasePanel* p = ShownPanel(panel);
  return p ? ScriptUtils::FindTheChildNode(p->node(), control) : nullptr;
}

// Goes through the button's own Click, so its usual handler does the work. A missing panel,
// control or button makes this do nothing.
void Press(std::string_view panel, std::string_view control) {
  if (hr::Node* n = ControlOf(panel, control))
    if (auto* b = n->GetComponent<hr::Button>()) b->Click();
}

// Places a centre-anchored rectangle at [mn, mx] of its parent's local units.
void PlaceRect(hr::Node* n, hr::Vec2 mn, hr::Vec2 mx) {
  if (!n) return;
  auto* r = n->GetComponent<hr::RectTransform>();
  if (!r) return;
  r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  r->SetAnchoredPosition({(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f});
  // Corners (-50, -20) and (150, 60) give a centre of (50, 20) and a size of 200 by 80. Reversed
  // corners are held at size 0 instead of turning negative.
  r->SetSizeDelta({std::max(0.0f, mx.x - mn.x), std::max(0.0f, mx.y - mn.y)});
}

// The boss fight's two guides, shown as a caption over the play field (swipes pass through).
class OverlayBossTutorial : public BossTutorial {
 public:
  bool InitGame_6(hr::Vec3) override { return Start("InitGame_6"); }
  void CloseGame_6() override {
    // Written before Stop, so the step is recorded even if the overlay is no longer showing it.
    if (TutorialData* t = Record()) t->CompleteGame_6();
    Stop("InitGame_6");
  }
  void InitGame_7(hr::Vec3, hr::Vec2) override { Start("InitGame_7"); }
  void CloseGame_7() override { Stop("InitGame_7"); }
  void BossGone() override {
    Stop("InitGame_6");
    Stop("InitGame_7");
  }

 private:
  static bool Start(std::string_view step) {
    UIManager* ui = UIManager::Instance();
    auto* panel = ui ? ui->OpenPanel<NewTutorialPanel>() : nullptr;
    return panel && panel->StartStep(step);
  }
  static void Stop(std::string_view step) {
    UIManager* ui = UIManager::Instance();
    auto* panel = ui ? ui->GetShowedPanel<NewTutorialPanel>() : nullptr;
    // Dropping the first four letters turns "InitGame_6" into "Game_6", the name Begin stored.
    // Without the comparison, the end of a boss guide could advance an unrelated step.
    if (panel && panel->curTutorial() == step.substr(4)) panel->BGOnClick();
  }
};

class OverlayCheckInHooks : public CheckInTutorialHooks {
 public:
  void InitMain_4() override {
    if (auto* panel = UIManager::Instance()->OpenPanel<NewTutorialPanel>()) panel->InitMain_4();
  }
};

}  // namespace

void NewTutorialPanel::InitPanel() {
  ImgBG = ScriptUtils::FindTheChildNode(node(), "ImgBG");
  BtnBGMask = ScriptUtils::FindTheChildNode(node(), "BtnBGMask");
  DimTop = ScriptUtils::FindTheChildNode(node(), "DimTop");
  DimBottom = ScriptUtils::FindTheChildNode(node(), "DimBottom");
  DimLeft = ScriptUtils::FindTheChildNode(node(), "DimLeft");
  DimRight = ScriptUtils::FindTheChildNode(node(), "DimRight");
  TipCard = ScriptUtils::FindTheChildNode(node(), "TipCard");
  ImgHand = GetChildComponentByName<hr::Image>("ImgHand");
  TxtTip = GetChildComponentByName<hr::Text>("TxtTip");
  TxtNext = GetChildComponentByName<hr::Text>("TxtNext");
  // Early taps are dropped here and not in BGOnClick, because the code calls BGOnClick directly to
  // advance a step whatever the delay.
  BtnBG = AddBtnBtnEvent("BtnBG", [this] {
    if (bgAccepted_) BGOnClick();
  });
  BtnTarget = AddBtnBtnEvent("BtnTutorialTarget", [this] { TargetOnClick(); });
  if (BtnBGMask) BtnBGMask->SetActive(false);
  TruckCard = ScriptUtils::FindTheChildNode(node(), "TruckCard");
  WeaponCard = ScriptUtils::FindTheChildNode(node(), "WeaponCard");
  HomeCard = ScriptUtils::FindTheChildNode(node(), "HomeCard");
  TxtLv = GetChildComponentByName<hr::Text>("TxtLv");
  TxtPrice = GetChildComponentByName<hr::Text>("TxtPrice");
  TxtCarHp = GetChildComponentByName<hr::Text>("TxtCarHp");
  ImgTruckMain = GetChildComponentByName<hr::Image>("ImgTruckMain");
  ImgWeapon = GetChildComponentByName<hr::Image>("ImgWeapon");
  ImgMyHome = GetChildComponentByName<hr::Image>("ImgMyHome");
  // No card name matches the empty string, so the three cards stay hidden until a page asks for
  // one.
  ShowCard("");
}

void NewTutorialPanel::SetUpData(const PanelData& panelData) {
  if (!enabled_) {
    UIManager::Instance()->ClosePanel<NewTutorialPanel>();
    return;
  }
  // The step name is optional: callers such as the level guides open the panel without one and
  // call an Init method themselves.
  if (auto step = PanelText(panelData, 0)) {
    if (!StartStep(*step)) Debuger::LogWarning("unknown tutorial step " + *step);
  }
}

// Turns a step's method name into the call. Null means the name is unknown or the step did not
// start.
NewTutorialPanel* NewTutorialPanel::StartStep(std::string_view initName) {
  static const std::pair<std::string_view, NewTutorialPanel* (NewTutorialPanel::*)()> kSteps[] = {
      {"InitMain_1", &NewTutorialPanel::InitMain_1}, {"InitMain_2", &NewTutorialPanel::InitMain_2},
      {"InitMain_3", &NewTutorialPanel::InitMain_3}, {"InitMain_4", &NewTutorialPanel::InitMain_4},
      {"InitMain_5", &NewTutorialPanel::InitMain_5}, {"InitMain_6", &NewTutorialPanel::InitMain_6},
      {"InitFarm_1", &NewTutorialPanel::InitFarm_1}, {"InitFarm_2", &NewTutorialPanel::InitFarm_2},
      {"InitHome_1", &NewTutorialPanel::InitHome_1},
  };
  if (!enabled_) {
    UIManager::Instance()->ClosePanel<NewTutorialPanel>();
    return nullptr;
  }
  for (auto& [name, init] : kSteps)
    if (name == initName) return (this->*init)();
  // The in-level tips without their guide (for pictures of the pages): nothing waits on them.
  if (initName == "InitGame_2") return InitGame_2({});
  if (initName == "InitGame_5") return InitGame_5({});
  // For "InitGame_6" the step is called "Game_6" and its text key is "Tut_Game_6".
  if (initName == "InitGame_6" || initName == "InitGame_7") {
    // In the level: a caption only, nothing dimmed or blocked, so the swipes reach the boss.
    if (!Begin(std::string(initName.substr(4)), {{std::string("Tut_") + std::string(initName.substr(4)), "", "", {}}}, {}))
      return nullptr;
    // Has to follow Begin, which turns both of these back on.
    if (ImgBG) ImgBG->SetActive(false);
    if (BtnBG) BtnBG->node()->SetActive(false);
    return this;
  }
  return nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitMain_1() {
  return Begin("Main_1", {{"Tut_Main_1_Hello", "", "", {}}, {"Tut_Main_1_Start", "MainPanel", "BtnStart", {}}}, {}) ? this : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitMain_2() {
  RefreshMain_2();
  std::vector<TutorialPage> pages{{"Tut_Main_2_Truck", "MainPanel", "BtnTruck", {}},
                                  {"Tut_Main_2_Upgrade", "TruckPanel", "BtnUpgradeTruck",
                                   [this] {
                                     // Runs after TargetOnClick has advanced the page and clicked
                                     // the upgrade button. Pressing the truck panel's background
                                     // puts that panel away so the next page can point at the main
                                     // menu, and the card is filled again because the truck level
                                     // may have changed.
                                     if (TutorialData* t = Record()) t->CompleteMain_2();
                                     Press("TruckPanel", "BtnBG");
                                     RefreshMain_2();
                                   }},
                                  {"Tut_Main_2_Farm", "MainPanel", "BtnFarm", {}}};
  // The same card stays up through the whole step, since ShowPage hides a card that the new page
  // does not name.
  for (TutorialPage& page : pages) page.card = "TruckCard";
  return Begin("Main_2", std::move(pages), {}) ? this : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitMain_3() {
  return Begin("Main_3", {{"Tut_Main_3_CheckIn", "MainPanel", "BtnCheckIn", {}}}, {}) ? this : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitMain_4() {
  return Begin("Main_4", {{"Tut_Main_4_Farm", "MainPanel", "BtnFarm", [] {
                      if (TutorialData* t = Record()) t->CompleteMain_4();
                    }}},
        {}) ? this : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitMain_5() {
  GameMain* root = GameMain::instance();
  const SkillProduct* weapon = root && root->GetSkillManager() ? root->GetSkillManager()->GetCurSkill() : nullptr;
  // Without a current weapon or a picture for it, the card keeps the picture it already has.
  if (ImgWeapon && weapon && !weapon->UIImage.empty()) ImgWeapon->SetSprite(LoadSpriteRef(weapon->UIImage));
  std::vector<TutorialPage> pages{{"Tut_Main_5_New", "", "", {}},
                                  {"Tut_Main_5_Weapon", "MainPanel", "BtnWeapon", [] {
                                     if (TutorialData* t = Record()) t->CompleteWeapon_1();
                                   }}};
  pages[0].card = "WeaponCard";
  return Begin("Main_5", std::move(pages), {}) ? this : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitMain_6() {
  GameMain* root = GameMain::instance();
  if (GameCity* city = root ? root->GetGameCityMgr() : nullptr; city && ImgMyHome) {
    const SpriteRef& home = city->GetSprite_UIHome();
    if (!home.empty()) ImgMyHome->SetSprite(LoadSpriteRef(home));
  }
  // The home shop opens through the menu's button; the guide then comes back over it.
  std::vector<TutorialPage> pages{{"Tut_Main_6_Home", "MainPanel", "BtnMyHome", [] {
                                     // By now the single page has been passed, so Main_6 is
                                     // finished, and the home button has been clicked. Home_1 can
                                     // therefore begin as a fresh step over the home screen.
                                     UIManager* ui = UIManager::Instance();
                                     if (auto* panel = ui->OpenPanel<NewTutorialPanel>()) panel->InitHome_1();
                                   }}};
  pages[0].card = "HomeCard";
  return Begin("Main_6", std::move(pages), {}) ? this : nullptr;
}

// Starts a step from its first page. A step still running is replaced, and its callback is dropped
// without being run.
bool NewTutorialPanel::Begin(std::string name, std::vector<TutorialPage> pages, std::function<void()> onComplete) {
  if (!enabled_) {
    UIManager::Instance()->ClosePanel<NewTutorialPanel>();
    return false;
  }
  // Clears what the last level step left behind. Callers that want a pointed item or a timer must
  // set it after Begin returns.
  HideLevelGuides();
  curTutorial_ = std::move(name);
  pages_ = std::move(pages);
  onComplete_ = std::move(onComplete);
  index_ = 0;
  if (ImgBG) ImgBG->SetActive(true);
  if (BtnBG) BtnBG->node()->SetActive(true);
  if (BtnBGMask) BtnBGMask->SetActive(false);
  // Moves index_ from 0 to 1 and shows the first page. An empty page list would go straight to
  // Finish.
  BGOnClick();
  return true;
}

// The one way forward for taps, presses and level events. On the last page index_ equals the page
// count, so the next call finishes the step.
void NewTutorialPanel::BGOnClick() {
  if (index_ >= pageCount()) {
    Finish();
    return;
  }
  ++index_;
  ShowPage();
}

void NewTutorialPanel::ShowPage() {
  const TutorialPage& page = pages_[index_ - 1];
  bgAccepted_ = false;
  const bool pointed = !page.targetNode.empty() || page.findTarget;
  // A page that points at a control to press gets -1, so its background tap is not accepted and
  // the way on is the control. Plain and look-only pages start the delay after which Update
  // accepts the tap.
  delyTimer_ = pointed && !page.lookOnly ? -1 : kBgDelay;
  if (BtnTarget) BtnTarget->node()->SetActive(pointed && !page.lookOnly);
  if (ImgHand) ImgHand->node()->SetActive(pointed);
  ShowCard(page.card);
  LocalizationRefresh();
  // Placed at once, so the new page is not drawn for a frame with the last page's hole and hand.
  PlaceOverTarget();
}

void NewTutorialPanel::Finish() {
  HideLevelGuides();
  index_ = 0;
  bgAccepted_ = false;
  std::string finished = curTutorial_;
  // Must be cleared before the panel is closed: Close drops onComplete_ while a step name is still
  // set, and the callback below would be lost.
  curTutorial_.clear();
  pages_.clear();
  ShowCard("");
  UIManager::Instance()->ClosePanel<NewTutorialPanel>();
  // The member is emptied before the call, so a callback that leads back here cannot run a second
  // time.
  if (auto done = std::exchange(onComplete_, nullptr)) done();
  if (ImgBG) ImgBG->SetActive(true);
  if (BtnBG) BtnBG->node()->SetActive(true);
  if (BtnBGMask) BtnBGMask->SetActive(false);
}

void NewTutorialPanel::Close() {
  BasePanel::Close();
  // Also needed when no step is running, so that the hands, pictures and timer do not carry over
  // to the next opening.
  HideLevelGuides();
  // Put away from outside (a script or a screen change): the step is shown again next time
  // its screen opens, as its flag is still pending.
  if (!curTutorial_.empty()) {
    curTutorial_.clear();
    pages_.clear();
    index_ = 0;
    // A step put away early does not count as completed, so its callback is released without being
    // run.
    onComplete_ = nullptr;
  }
}

void NewTutorialPanel::TargetOnClick() {
  if (index_ <= 0 || index_ > pageCount() || pages_[index_ - 1].lookOnly) return;
  // A copy, because advancing may clear pages_ and the press may begin another step with new
  // pages. A reference would dangle before onPress is reached.
  TutorialPage page = pages_[index_ - 1];
  // Found before the advance, as TargetNode reads the current index_.
  hr::Node* target = TargetNode();
  if (!target) return;  // not there yet (a list still filling): nothing to pass the tap to
  // The page moves on before the click, since the click may start another step and a later advance
  // would skip that step's first page. Pages with pressAdvances off leave the advance to their own
  // handlers.
  if (page.pressAdvances) BGOnClick();
  if (auto* b = target->GetComponent<hr::Button>()) b->Click();
  if (page.onPress) page.onPress();
  // A screen the press opened is drawn over; keep the guide on top while it still runs (a
  // reward pop-up stays above it, to be put away first).
  if (!page.popupAbove && !curTutorial_.empty() && UIManager::Instance()->IsShowed("NewTutorialPanel"))
    UIManager::Instance()->PanelInfront<NewTutorialPanel>();
}

hr::Node* NewTutorialPanel::TargetNode() const {
  if (index_ <= 0 || index_ > pageCount()) return nullptr;
  const TutorialPage& page = pages_[index_ - 1];
  // A finder function takes precedence over the panel and control names. It is called at each
  // lookup, so it has to cope with a control that does not exist yet.
  if (page.findTarget) return page.findTarget();
  return page.targetNode.empty() ? nullptr : ControlOf(page.targetPanel, page.targetNode);
}

// Lays out the page around its control: four dim strips around a hole, the press button over the
// hole, the hand, and the tip card out of the way. Run when a page is shown and again at each
// Update while the step lasts.
void NewTutorialPanel::PlaceOverTarget() {
  auto* self = node()->GetComponent<hr::RectTransform>();
  if (!self) return;
  hr::UiRect all = self->rect();
  hr::Vec2 lo = all.min(), hi = all.max();
  hr::Vec2 hmn{0, 0}, hmx{0, 0};
  hr::Node* target = TargetNode();
  // A control that exists but is hidden is treated as missing.
  auto* tr = target && target->IsActiveInHierarchy() ? target->GetComponent<hr::RectTransform>() : nullptr;
  if (index_ > 0 && index_ <= pageCount() && (!pages_[index_ - 1].targetNode.empty() || pages_[index_ - 1].findTarget)) {
    // The control may come and go (a list filling behind its covers): point only while it is there.
    if (BtnTarget) BtnTarget->node()->SetActive(tr != nullptr && !pages_[index_ - 1].lookOnly);
    if (ImgHand) ImgHand->node()->SetActive(tr != nullptr);
  }
  // The dim strips are cut on whole screen pixels around the lit hole. Each strip [a, b) is
  // handed over as [a + 1/4, b + 1/4): a renderer that truncates the corner and the size
  // separately, and one that fills the pixel centres inside, both fill exactly rows a .. b-1,
  // and neither edge lies on a pixel centre, where the rounding of a scaled window would tip it
  // either way; so neighbouring strips meet without a seam or an overlap.
  hr::RectF all_px = self->ScreenRect();
  // W and H are the right and bottom edges in screen pixels, not a width and a height.
  const float W = std::round(all_px.Right()), H = std::round(all_px.Bottom());
  const float X0 = std::round(all_px.x), Y0 = std::round(all_px.y);
  // Without a control the hole is a point in the middle. The top and bottom strips then meet there
  // and cover the screen, while the side strips are empty.
  float L = (X0 + W) * 0.5f, T = (Y0 + H) * 0.5f, R = L, B = T;
  if (tr) {
    hr::RectF s = tr->ScreenRect();
    const float pad = 8;
    // The hole is 8 pixels wider on each side, rounded outwards and kept within the screen. A
    // control from 100.4 to 299.6 gives a hole from 92 to 308.
    L = std::max(X0, std::floor(s.x - pad));
    T = std::max(Y0, std::floor(s.y - pad));
    R = std::min(W, std::ceil(s.Right() + pad));
    B = std::min(H, std::ceil(s.Bottom() + pad));
    hr::Vec2 a = self->ScreenToLocal({L, T}), b = self->ScreenToLocal({R, B});
    // Local y may run opposite to screen y, so the converted corners are sorted again.
    hmn = {std::min(a.x, b.x), std::min(a.y, b.y)};
    hmx = {std::max(a.x, b.x), std::max(a.y, b.y)};
  } else {
    hmn = hmx = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
  }
  auto strip = [self](hr::Node* n, float x0, float y0, float x1, float y1) {
    // An empty strip is shrunk to nothing; if it were skipped, it would keep the place it had
    // around the last control.
    if (x1 <= x0 || y1 <= y0) {
      PlaceRect(n, {0, 0}, {0, 0});
      return;
    }
    hr::Vec2 a = self->ScreenToLocal({x0 + 0.25f, y0 + 0.25f}), b = self->ScreenToLocal({x1 + 0.25f, y1 + 0.25f});
    PlaceRect(n, {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
  };
  // Top and bottom take the full width, and the sides fill the band between them, so no pixel is
  // dimmed twice. On a 1000 by 600 screen with a hole from (92, 200) to (308, 300), the left strip
  // is 0 to 92 and the right one 308 to 1000, both from 200 to 300.
  strip(DimTop.Get(), X0, Y0, W, T);
  strip(DimBottom.Get(), X0, B, W, H);
  strip(DimLeft.Get(), X0, T, L, B);
  strip(DimRight.Get(), R, T, W, B);
  // With no control the button keeps its old place, which does no harm because it was switched off
  // above.
  if (BtnTarget && tr) PlaceRect(BtnTarget->node(), hmn, hmx);
  if (ImgHand && tr) {
    // The finger tip (the picture's pivot) rests on the control's middle and bobs along it.
    float t = std::fmod(bob_, 2 * kBobSeconds) / kBobSeconds;
    // A triangle wave with t from 0 to 2: half height at 0.5, full at 1, half again at 1.5, then
    // back to the start.
    float bobY = kBobHeight * (t < 1 ? t : 2 - t);
    if (auto* hand = ImgHand->node()->GetComponent<hr::RectTransform>()) {
      hand->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      hand->SetAnchoredPosition({(hmn.x + hmx.x) * 0.5f, (hmn.y + hmx.y) * 0.5f - bobY});
    }
  }
  if (TipCard) {
    auto* cr = TipCard->GetComponent<hr::RectTransform>();
    // Compares two screen points 100 pixels apart to learn whether local y grows upwards.
    bool yUp = self->ScreenToLocal({0, 0}).y > self->ScreenToLocal({0, 100}).y;
    float mid = (hmn.y + hmx.y) * 0.5f;
    // The card moves a quarter of the height to the side away from the control. With y from -500
    // to 500, a control at 200 puts it at -250 and one at -100 puts it at 250; with no control it
    // stays in the middle.
    float away = !tr ? 0 : (mid > (lo.y + hi.y) * 0.5f ? -1.0f : 1.0f) * (hi.y - lo.y) * 0.25f;
    bool inLevel = curTutorial_.starts_with("Game_");
    // Level steps replace that position, since their pages have no control and the card must keep
    // clear of the pointed item instead.
    if (inLevel) away = LevelCardOffset(yUp, lo.y, hi.y);
    if (cr) cr->SetAnchoredPosition({0, away});
  }
}

void NewTutorialPanel::Update() {
  if (curTutorial_.empty()) return;
  // A menu step whose screens have gone (a level started some other way) is put away; it is
  // shown again the next time the menu opens, as its flag is still pending.
  const char* home = curTutorial_.starts_with("Main_")   ? "MainPanel"
                     : curTutorial_.starts_with("Farm_") ? "FarmPanel"
                     : curTutorial_.starts_with("Home_") ? "HomePanel"
                                                         : nullptr;
  // The step also stays while the page's own target panel shows, as with the truck panel in
  // Main_2. The index test comes first so that pages_ is not read at -1.
  if (home && !ShownPanel(home) &&
      (index_ <= 0 || pages_[index_ - 1].targetPanel.empty() || !ShownPanel(pages_[index_ - 1].targetPanel))) {
    UIManager::Instance()->ClosePanel<NewTutorialPanel>();
    return;
  }
  // Unscaled time keeps the delay, the hand and the hint moving while the game is paused.
  float dt = hr::Time::UnscaledDeltaTime();
  UpdateLevelGuides(dt);
  // The level tip may just have timed out and finished the step.
  if (curTutorial_.empty()) return;
  bob_ += dt;

  // Pointed pages hold -1 and skip this. For the others the timer crosses zero once and opens the
  // background to taps.
  if (delyTimer_ > 0) {
    delyTimer_ -= dt;
    if (delyTimer_ <= 0) bgAccepted_ = true;
  }
  // "Tap to continue" breathes once the tap is taken: down to 0.4 and back, 0.8 s each way.
  if (TxtNext) {
    hr::Color c = TxtNext->color();
    if (bgAccepted_) {
      pulse_ = std::fmod(pulse_ + dt, 2 * kPulseSeconds);
      float t = pulse_ < kPulseSeconds ? pulse_ / kPulseSeconds : 2 - pulse_ / kPulseSeconds;
      // The cubic ease keeps the text near full strength for longer: halfway down, at t = 0.5, the
      // alpha is 0.925, and at t = 1 it is 0.4.
      c.a = 1.0f - 0.6f * hr::EaseValue(hr::Ease::InCubic, t);
    } else {
      pulse_ = 0;
      c.a = 0.0f;
    }
    TxtNext->SetColor(c);
  }
  // Repeated each frame because the control may move, appear or go away while the page shows.
  PlaceOverTarget();
}

// Also called by ShowPage, so a new page and a change of language fill the texts the same way. A
// page's text function, where set, is used in place of its key, for texts that carry a number.
void NewTutorialPanel::LocalizationRefresh() {
  if (index_ <= 0 || index_ > pageCount()) return;
  const LocalizationManager& loc = LocalizationManager::instance();
  const TutorialPage& page = pages_[index_ - 1];
  if (TxtTip) TxtTip->SetText(page.text ? page.text() : loc.GetLanguageText(page.textKey));
  if (page.card == "TruckCard") RefreshMain_2();
  // The hint appears on pages passed by a background tap, meaning plain or look-only ones. Level
  // steps other than Game_2 turn the background button off, so their hint is left empty.
  if (TxtNext)
    TxtNext->SetText(((page.targetNode.empty() && !page.findTarget) || page.lookOnly) &&
                             (!curTutorial_.starts_with("Game_") || curTutorial_ == "Game_2")
                         ? loc.GetLanguageText("Tut_TapOn")
                         : std::string());
}

void InstallTutorialHooks() {
  // Static, so the pointer given to Install stays valid after this function returns.
  static OverlayBossTutorial boss;
  BossTutorial::Install(&boss);
  CheckInPanel::SetTutorialHooks(std::make_shared<OverlayCheckInHooks>());
}

void RegisterTutorialComponents() {
  hr::ComponentRegistry::Register<NewTutorialPanel>("NewTutorialPanel");
}

}  // namespace hayride
