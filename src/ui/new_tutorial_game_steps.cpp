// The tutorial overlay's in-level steps: the swipe guides pointed at an animal or a power-up
// (nothing dimmed, no button over the field, so the player's swipe reaches the play field), the
// four tip pages after the second animal, and the rescue tip that goes by itself.
#include <cmath>

#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/game_guider.h"
#include "ui/game_panel.h"
#include "ui/guide_hand.h"
#include "ui/new_tutorial_panel.h"
#include "ui/ui_manager.h"
#include "util/script_utils.h"

namespace hayride {
namespace {

// HideLevelGuides switches these nodes off before a step begins, and BeginLevelStep then turns on
// the hand and picture its step names. A new hand or picture has to be listed here too, or it
// would stay visible into the next step.
constexpr std::string_view kLevelGuideNodes[] = {"GuideHand_1", "GuideHand_3", "GuideHand_4",
                                                 "GuideHand_8", "ImgSlowProp", "ImgCrazyProp"};

// Null while GameMain has no instance, so callers test the result before they record a completion.
TutorialData* LevelRecord() {
  GameMain* root = GameMain::instance();
  return root ? root->GetDataMgr().GetTutorialData(false).get() : nullptr;
}

// The panel manager is looked up, never made: a guide ended while the game shuts down finds none.
NewTutorialPanel* Open() {
  UIManager* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
  return ui ? ui->OpenPanel<NewTutorialPanel>() : nullptr;
}

// Unlike Open, this does not bring the panel up: closing a guide that has already gone must not
// show the overlay again.
NewTutorialPanel* Shown() {
  UIManager* ui = UIManager::HasInstance() ? UIManager::Instance() : nullptr;
  return ui && ui->IsShowed("NewTutorialPanel") ? ui->GetShowedPanel<NewTutorialPanel>() : nullptr;
}

// Carries the level's guide calls to the tutorial panel. The Init calls open the panel, while the
// Close calls act on one that is already showing.
class OverlayLevelGuide : public GuideOverlay {
 public:
  void InitGame_1(hr::Vec3 at, hr::Vec2 dir) override {
    if (auto* p = Open()) p->InitGame_1(at, dir);
  }
  void CloseGame_1() override {
    if (auto* p = Shown()) p->CloseGame_1();
  }
  void InitGame_8(hr::Vec3 at, hr::Vec2 dir) override {
    if (auto* p = Open()) p->InitGame_8(at, dir);
  }
  void CloseGame_8() override {
    if (auto* p = Shown()) p->CloseGame_8();
  }
  void InitGame_2(std::function<void()> onComplete) override {
    NewTutorialPanel* p = Open();
    // The callback is passed as a copy, not moved, so it can still be run here when the step did
    // not start.
    if (!p || !p->InitGame_2(onComplete)) {
      // Nothing to read: the level must not stay paused behind a guide that cannot show.
      if (onComplete) onComplete();
    }
  }
  void InitGame_3(hr::Vec3 at, float rotation, hr::Vec2 dir) override {
    if (auto* p = Open()) p->InitGame_3(at, rotation, dir);
  }
  void CloseGame_3() override {
    // The panel writes the completion flag itself when it is showing. With the panel gone the flag
    // is written directly, so the step still counts as done.
    if (auto* p = Shown()) p->CloseGame_3();
    else if (TutorialData* t = LevelRecord()) t->CompleteGame_3();
  }
  void InitGame_4(hr::Vec3 at, float rotation, hr::Vec2 dir) override {
    if (auto* p = Open()) p->InitGame_4(at, rotation, dir);
  }
  void CloseGame_4() override {
    if (auto* p = Shown()) p->CloseGame_4();
    else if (TutorialData* t = LevelRecord()) t->CompleteGame_4();
  }
  void InitGame_5(std::function<void()> onComplete) override {
    if (auto* p = Open()) p->InitGame_5(std::move(onComplete));
  }
  void CloseGame_5() override {
    if (auto* p = Shown()) p->CloseGame_5();
    else if (TutorialData* t = LevelRecord()) t->CompleteGame_5();
  }
  void CloseLevelSteps() override {
    if (auto* p = Shown()) p->CloseLevelSteps();
  }
};

}  // namespace

GuideOverlay* LevelGuideOverlay() {
  // One static object serves every call, so the returned pointer stays valid between levels.
  // Callers get null while the tutorial is disabled.
  static OverlayLevelGuide overlay;
  return NewTutorialPanel::Enabled() ? &overlay : nullptr;
}

// Goes from world to screen through the game camera, then from screen to this panel's local units.
// Gives {0, 0} when the camera or the panel's rectangle is missing.
hr::Vec2 NewTutorialPanel::WorldToCanvas(hr::Vec3 world) const {
  auto* self = node()->GetComponent<hr::RectTransform>();
  GameMain* root = GameMain::instance();
  hr::Camera* camera = root ? root->GameCamera() : nullptr;
  if (!self || !camera) return {0, 0};
  hr::Vec3 screen = camera->WorldToScreen(world);
  return self->ScreenToLocal({screen.x, screen.y});
}

// Shared start of the steps that point at something in the level. Begin has to come first: it
// hides the last step's guides and turns the background back on, which is then undone here. An
// empty picture or hand name skips that part.
bool NewTutorialPanel::BeginLevelStep(std::string name, std::string textKey, std::string_view hand,
                                      hr::Vec3 worldPos, hr::Vec2 towardTruck, std::string_view picture,
                                      float rotation) {
  if (!Begin(std::move(name), {{std::move(textKey), "", "", {}}}, {})) return false;
  // The play field stays in sight and in reach: no dimming, no button over it.
  if (ImgBG) ImgBG->SetActive(false);
  if (BtnBG) BtnBG->node()->SetActive(false);
  hr::Vec2 at = WorldToCanvas(worldPos);
  // Set after Begin, whose HideLevelGuides call clears the flag. The tip card takes the pointed
  // height into account at the next PlaceOverTarget, through LevelCardOffset.
  levelPointed_ = true;
  levelPointY_ = at.y;
  if (!picture.empty())
    if (hr::Node* pic = ScriptUtils::FindTheChildNode(node(), picture)) {
      pic->SetActive(true);
      if (auto* r = pic->GetComponent<hr::RectTransform>()) {
        // With both anchors at the centre, the anchored position is an offset from the middle of
        // the parent.
        r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r->SetAnchoredPosition(at);
      }
      pic->SetLocalRotation(rotation);
    }
  if (!hand.empty())
    if (hr::Node* h = ScriptUtils::FindTheChildNode(node(), hand)) {
      h->SetActive(true);
      // The swipe direction is the difference between two projected points, the item and a point
      // moved from it by towardTruck. This keeps it right in canvas units whichever way the canvas
      // y axis runs.
      hr::Vec2 dir = WorldToCanvas(worldPos + hr::Vec3{towardTruck.x, towardTruck.y, 0}) - at;
      if (auto* g = h->GetComponent<GuideHand>()) g->Place(at, dir);
    }
  return true;
}

NewTutorialPanel* NewTutorialPanel::InitGame_1(hr::Vec3 worldPos, hr::Vec2 towardTruck) {
  return BeginLevelStep("Game_1", "TutG_Swipe_1", "GuideHand_1", worldPos, towardTruck) ? this : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitGame_8(hr::Vec3 worldPos, hr::Vec2 towardTruck) {
  return BeginLevelStep("Game_8", "TutG_Swipe_2", "GuideHand_8", worldPos, towardTruck) ? this : nullptr;
}

// These pages keep the dimmed background and its button from Begin, so the player taps through
// them. The tap after the fourth page finds index_ at 4 of 4 and goes to Finish, which runs
// onComplete.
NewTutorialPanel* NewTutorialPanel::InitGame_2(std::function<void()> onComplete) {
  return Begin("Game_2",
               {{"TutG_Tip_1", "", "", {}},
                {"TutG_Tip_2", "", "", {}},
                {"TutG_Tip_3", "", "", {}},
                {"TutG_Tip_4", "", "", {}}},
               std::move(onComplete))
             ? this
             : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitGame_3(hr::Vec3 worldPos, float rotation, hr::Vec2 towardTruck) {
  return BeginLevelStep("Game_3", "TutG_Slow", "GuideHand_3", worldPos, towardTruck, "ImgSlowProp", rotation)
             ? this
             : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitGame_4(hr::Vec3 worldPos, float rotation, hr::Vec2 towardTruck) {
  return BeginLevelStep("Game_4", "TutG_Rescue", "GuideHand_4", worldPos, towardTruck, "ImgCrazyProp", rotation)
             ? this
             : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitGame_5(std::function<void()> onComplete) {
  // Begin resets tipTimer_ to -1 through HideLevelGuides, so the countdown below must be set after
  // it. With the background button off, the tip ends by that countdown or by a CloseGame_5 call.
  if (!Begin("Game_5", {{"TutG_RescueTip", "", "", {}}}, std::move(onComplete))) return nullptr;
  if (ImgBG) ImgBG->SetActive(false);
  if (BtnBG) BtnBG->node()->SetActive(false);
  tipTimer_ = kTipSeconds;
  return this;
}

void NewTutorialPanel::CloseGame_1() {
  // The name check keeps a late close from advancing some other step. The step has one page, so
  // this advance finishes it.
  if (curTutorial_ == "Game_1") BGOnClick();
}

void NewTutorialPanel::CloseGame_8() {
  if (curTutorial_ == "Game_8") BGOnClick();
}

void NewTutorialPanel::CloseGame_3() {
  // Recorded before the name is checked, so the step counts as done even when the overlay has
  // moved on to another one.
  if (TutorialData* t = LevelRecord()) t->CompleteGame_3();
  if (curTutorial_ == "Game_3") BGOnClick();
}

void NewTutorialPanel::CloseGame_4() {
  if (TutorialData* t = LevelRecord()) t->CompleteGame_4();
  if (curTutorial_ == "Game_4") BGOnClick();
}

void NewTutorialPanel::CloseGame_5() {
  // A negative timer means no countdown is running. The level and the countdown in
  // UpdateLevelGuides both end the tip through here.
  tipTimer_ = -1;
  if (TutorialData* t = LevelRecord()) t->CompleteGame_5();
  if (curTutorial_ == "Game_5") BGOnClick();
}

// Puts a level step away through the panel manager instead of advancing it, so no completion flag
// is written here. Menu, farm and home steps are left alone.
void NewTutorialPanel::CloseLevelSteps() {
  static constexpr std::string_view kLevelSteps[] = {"Game_1", "Game_2", "Game_3", "Game_4", "Game_5", "Game_8"};
  for (std::string_view s : kLevelSteps)
    if (curTutorial_ == s) {
      UIManager::Instance()->ClosePanel<NewTutorialPanel>();
      return;
    }
}

// Looks at the node's own active flag, so a hand still counts while a parent node is switched off.
const hr::Node* NewTutorialPanel::LevelGuideShown() const {
  for (std::string_view name : {"GuideHand_1", "GuideHand_3", "GuideHand_4", "GuideHand_8"})
    if (hr::Node* n = ScriptUtils::FindTheChildNode(node(), name); n && n->IsActiveSelf()) return n;
  return nullptr;
}

float NewTutorialPanel::LevelCardOffset(bool yUp, float bottom, float top) const {
  float h = top - bottom;
  // The tip pages are read with the level dimmed: in the middle.
  if (curTutorial_ == "Game_2") return 0;
  // Just under the level's top bar, unless the pointed item flies there: then low over the field.
  float high = (yUp ? 1.0f : -1.0f) * h * 0.2f;
  // With y up and a height of 1000 the card sits at 200. An item at 300 is 100 away, under the
  // limit of 170, so the card drops to -220; an item at 400 leaves it at 200.
  if (levelPointed_ && std::fabs(levelPointY_ - high) < h * 0.17f) return -high * 1.1f;
  return high;
}

// Run by Begin, Finish and Close. Besides hiding the guides it turns the tip card and the guides'
// parent node back on, since a pause may have left them off.
void NewTutorialPanel::HideLevelGuides() {
  levelPointed_ = false;
  tipTimer_ = -1;
  if (TipCard) TipCard->SetActive(true);
  if (hr::Node* all = ScriptUtils::FindTheChildNode(node(), "LevelGuides")) all->SetActive(true);
  for (std::string_view name : kLevelGuideNodes)
    if (hr::Node* n = ScriptUtils::FindTheChildNode(node(), name)) n->SetActive(false);
}

void NewTutorialPanel::UpdateLevelGuides(float unscaledDt) {
  // The level's own pause screen comes up under the overlay: the guide steps aside while it shows.
  static constexpr std::string_view kOverTheField[] = {"Game_1", "Game_3", "Game_4", "Game_5", "Game_8"};
  bool overField = false;
  for (std::string_view s : kOverTheField) overField = overField || curTutorial_ == s;
  if (overField) {
    UIManager* ui = UIManager::Instance();
    auto* hud = ui->IsShowed(GamePanel::panelName) ? ui->GetShowedPanel<GamePanel>() : nullptr;
    // With no level screen showing, the guide counts as not paused and stays visible.
    bool aside = hud && hud->isPause;
    if (TipCard) TipCard->SetActive(!aside);
    if (hr::Node* all = ScriptUtils::FindTheChildNode(node(), "LevelGuides")) all->SetActive(!aside);
  }
  // The time is unscaled, so the tip runs out at the same pace when game time is slowed or
  // stopped.
  if (tipTimer_ < 0 || curTutorial_ != "Game_5") return;
  tipTimer_ -= unscaledDt;
  // This can end the step and clear curTutorial_, which is why Update tests the name again after
  // calling this method.
  if (tipTimer_ <= 0) CloseGame_5();
}

}  // namespace hayride
