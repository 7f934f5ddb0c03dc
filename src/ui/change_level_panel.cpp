/*
 * Builds the strip of level cells, animates it open and folded, and starts the chosen level.
 * RefreshPanel turns the city's progress into items, the list binds them to cells made by the
 * factory set in InitPanel, and a tap travels through onChoose to StartGameMethod. Open and Close
 * share motion_: each kills the running sequence before building its own, so a strip reversed
 * halfway moves on from its current size.
 */
#include "ui/change_level_panel.h"

#include <algorithm>
#include <utility>

#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/settings/level_setting.h"
#include "economy/game_city.h"
#include "engine/node_template.h"
#include "engine/ui/ui_tweens.h"
#include "services/audio_mgr.h"
#include "ui/transition_panel.h"
#include "ui/ui_manager.h"

namespace hayride {

namespace {

AudioMgr* Audio() {
  GameMain* root = GameMain::instance();
  return root ? root->GetAudioMgr() : nullptr;
}

}  // namespace

// --- one level ---------------------------------------------------------------------------------

void LevelDataItem::Awake() {
  if (auto* r = ScriptUtils::GetChildComponetScript<hr::RectTransform>(node(), "GradeGroup")) GradeGroup = r->node();
  if (auto* r = ScriptUtils::GetChildComponetScript<hr::RectTransform>(node(), "ImgUnlock")) ImgUnlock = r->node();
  if (hr::Node* ring = node()->FindChild("ImgCurrent")) ImgCurrent = ring;
  TxtLevel = ScriptUtils::GetChildComponetScript<hr::Text>(node(), "TxtLevel");
  BtnItem = node()->GetComponent<hr::Button>();
  // The handler is attached once and reads the cell's fields at the tap, so it follows whatever
  // level UpdateContent bound last.
  if (BtnItem) BtnItem->onClick.AddListener([this] { OnClick(); });
}

void LevelDataItem::UpdateContent(hr::ScrollItemData& item) {
  // The cast is unchecked, so these cells must be bound only to UILevelData, which is what
  // RefreshPanel puts in the list.
  auto& d = static_cast<UILevelData&>(item);
  CityId = d.CityId;
  LevelId = d.LevelId;
  isUnlock = d.isUnlock;
  grade = d.grade;
  // Child i is lit when the grade's number is at least i + 1: a grade of value 2 lights children 0
  // and 1 and puts out child 2. Stars are switched both ways because cells are reused.
  if (hr::Node* stars = GradeGroup.Get())
    for (size_t i = 0; i < stars->ChildCount(); ++i)
      stars->GetChild(i)->SetActive(static_cast<int>(grade) >= static_cast<int>(i) + 1);
  if (ImgUnlock) ImgUnlock->SetActive(isUnlock);
  if (ImgCurrent) ImgCurrent->SetActive(d.isCurrent);
  if (BtnItem) BtnItem->SetInteractable(isUnlock);
  // Level ids count from 0 and the shown numbers from 1, so id 4 reads "5".
  if (TxtLevel) TxtLevel->SetText(std::to_string(LevelId + 1));
}

// Counts the star nodes that are switched on, so it reports what is drawn rather than the stored
// grade.
int LevelDataItem::StarsShown() const {
  int n = 0;
  if (hr::Node* stars = GradeGroup.Get())
    for (size_t i = 0; i < stars->ChildCount(); ++i) n += stars->GetChild(i)->IsActiveSelf() ? 1 : 0;
  return n;
}

void LevelDataItem::OnClick() {
  if (!isUnlock) return;  // a locked level never starts, whatever delivered the tap
  if (AudioMgr* audio = Audio()) audio->PlayClick();
  if (onChoose) onChoose(LevelId);
}

// --- the chooser -------------------------------------------------------------------------------

void ChangeLevelPanel::InitPanel() {
  if (auto* r = GetChildComponentByName<hr::RectTransform>("LevelContent")) LevelContent = r->node();
  LevelSelector = GetChildComponentByName<hr::RectTransform>("LevelSelector");
  ScrollViewBG = GetChildComponentByName<hr::RectTransform>("ScrollViewBG");
  scrollController_ = GetChildComponentByName<MyScrollviewController>("ScrollViewBG");
  ArrowLeft = GetChildComponentByName<hr::Image>("ArrowLeft");
  ArrowRight = GetChildComponentByName<hr::Image>("ArrowRight");
  ArrowDown = GetChildComponentByName<hr::Image>("ArrowDown");
  AddBtnBtnEvent("BtnBG", [this] { Close(); });
  if (MyScrollviewController* list = scrollController_.Get()) {
    std::string path = LevelItemPrefab;
    // Each cell gets its onChoose here, when it is built. Without a template instance, or without
    // a LevelDataItem on its top node, the factory answers null.
    list->SetCellFactory([this, path](hr::Node* parent) -> hr::RecycleCell* {
      hr::Node* n = hr::NodeTemplate::Instantiate(path, parent);
      auto* cell = n ? n->GetComponent<LevelDataItem>() : nullptr;
      if (cell) cell->onChoose = [this](int levelId) { Choose(levelId); };
      return cell;
    });
  }
  auto setAlpha = [](hr::Image* img, float a) {
    if (!img) return;
    hr::Color c = img->color();
    c.a = a;
    img->SetColor(c);
  };
  // Puts the strip in its folded look, which is where the first Open starts from: side arrows
  // clear, small size, folded x.
  setAlpha(ArrowLeft.Get(), 0);
  setAlpha(ArrowRight.Get(), 0);
  if (ScrollViewBG) {
    ScrollViewBG->SetSizeDelta(kFoldedSize);
    ScrollViewBG->SetAnchoredPosition({kFoldedX, ScrollViewBG->anchoredPosition().y});
  }
  // The node has to be active for the component to be created, so it hides itself only now and
  // waits for Open.
  node()->SetActive(false);
}

void ChangeLevelPanel::Open() {
  // The base shows the node and fills the list first, so the strip unfolds with its levels already
  // in place.
  BasePanel::Open();
  hr::RectTransform* s = ScrollViewBG.Get();
  if (!s) return;
  if (motion_) motion_->Kill();
  float y = s->anchoredPosition().y;
  motion_ = hr::Tweens::Sequence();
  // Append waits for the step before it and Join runs beside the last one appended. The strip
  // grows to 231 by 230 in the first 0.2 s, then widens to 898 while it slides to x 400 and the
  // arrows swap, 0.4 s in all.
  motion_->Append(hr::UiTweens::SizeDelta(s, {kFoldedSize.x, kOpenHeight}, kStepSeconds)->SetEase(hr::Ease::OutQuad))
      ->Append(hr::UiTweens::SizeDelta(s, {kOpenWidth, kOpenHeight}, kStepSeconds)->SetEase(hr::Ease::OutBack))
      ->Join(hr::UiTweens::AnchorPos(s, {kOpenX, y}, kStepSeconds));
  if (ArrowLeft) motion_->Join(hr::UiTweens::Fade(ArrowLeft.Get(), 1, kStepSeconds));
  if (ArrowRight) motion_->Join(hr::UiTweens::Fade(ArrowRight.Get(), 1, kStepSeconds));
  if (ArrowDown) motion_->Join(hr::UiTweens::Fade(ArrowDown.Get(), 0, kStepSeconds));
  motion_->SetUpdate(true)->SetTarget(this);
}

void ChangeLevelPanel::Close() {
  if (AudioMgr* audio = Audio()) audio->PlayClose();
  hr::RectTransform* s = ScrollViewBG.Get();
  // With no strip, or with the node already hidden, there is nothing to fold, so the base closes
  // at once.
  if (!s || !node()->IsActiveSelf()) {
    BasePanel::Close();
    return;
  }
  if (motion_) motion_->Kill();
  float y = s->anchoredPosition().y;
  motion_ = hr::Tweens::Sequence();
  // Folds in the reverse order, sideways and then up. The first step keeps the current height
  // instead of kOpenHeight, so a strip caught at 120 tall narrows at 120 and then shrinks to 26,
  // without a jump.
  motion_->Append(hr::UiTweens::SizeDelta(s, {kFoldedSize.x, s->sizeDelta().y}, kStepSeconds)->SetEase(hr::Ease::InQuad))
      ->Join(hr::UiTweens::AnchorPos(s, {kFoldedX, y}, kStepSeconds))
      ->Append(hr::UiTweens::SizeDelta(s, kFoldedSize, kStepSeconds)->SetEase(hr::Ease::InQuad));
  // The arrows fade from 0.2 s on, together with the second step.
  float at = kStepSeconds;
  if (ArrowLeft) motion_->Insert(at, hr::UiTweens::Fade(ArrowLeft.Get(), 0, kStepSeconds));
  if (ArrowRight) motion_->Insert(at, hr::UiTweens::Fade(ArrowRight.Get(), 0, kStepSeconds));
  if (ArrowDown) motion_->Insert(at, hr::UiTweens::Fade(ArrowDown.Get(), 1, kStepSeconds));
  // Hiding is the last step of the sequence, so the node stays active while the fold is seen.
  motion_->AppendCallback([this] { BasePanel::Close(); })->SetUpdate(true)->SetTarget(this);
}

float ChangeLevelPanel::StartPosition(int first) const {
  MyScrollviewController* list = scrollController_.Get();
  hr::ScrollRect* s = list ? list->scrollRect() : nullptr;
  if (!s || !s->content) return 0;
  // The distance the content can scroll. When the levels fit in the view it is zero or less, and
  // the early return below avoids dividing by it.
  float room = s->content->rect().width - s->ViewRect()->rect().width;
  if (room <= 0) return 0;
  // The strip's left padding and the nudge that centres a cell cancel in this layout, so a
  // strip starting at level 0 sits at its very start.
  float a = static_cast<float>(std::max(0, first));
  // With cells 150 wide and a spacing of 10, first = 3 gives 3 * 150 + 2 * 10 = 470; with 940 of
  // room that is position 0.5. Near the last levels the offset can exceed the room, and the clamp
  // holds the strip at its end.
  float offset = a * list->cellSize.x + (first > 0 ? (a - 1) * list->spacing : 0);
  return std::clamp(offset / room, 0.0f, 1.0f);
}

void ChangeLevelPanel::RefreshPanel() {
  GameMain* root = GameMain::instance();
  GameCity* cities = root ? root->GetGameCityMgr() : nullptr;
  MyScrollviewController* list = scrollController_.Get();
  if (!cities || !list) return;
  const int city = cities->GetCurCityId();
  const int current = cities->GetCurCityLevelId();
  const auto grades = cities->GetCurCityLevelData();
  levelItems.clear();
  for (int i = 0; i < cities->GetCurCityLevelCount(); ++i) {
    auto d = std::make_shared<UILevelData>();
    d->CityId = city;
    d->LevelId = i;
    // The current level counts as unlocked: with current 4, ids 0 to 4 can be played and 5 onwards
    // are locked.
    d->isUnlock = i <= current;
    d->isCurrent = i == current;
    // A level without a recorded grade gets none.
    const ScoreGrade* g = grades.Find(i);
    d->grade = g ? *g : ScoreGrade::none;
    levelItems.push_back(std::move(d));
  }
  std::vector<std::shared_ptr<AbsUIScrollviewData>> items(levelItems.begin(), levelItems.end());
  list->SetCellData(items);
  // Comes after SetCellData because StartPosition reads the content's width. Current 6 puts level
  // 4 first; current 1 is held at 0.
  list->SetScrollviewPos(StartPosition(std::max(0, current - 2)), 0.5f, false);
}

void ChangeLevelPanel::Choose(int levelId) { StartGameMethod(levelId); }

void ChangeLevelPanel::StartGameMethod(int levelId) {
  GameMain* root = GameMain::instance();
  GameCity* cities = root ? root->GetGameCityMgr() : nullptr;
  GameLogicController* logic = root ? root->GetLogicController() : nullptr;
  if (!cities || !logic) return;
  // Calls the base's Close, not this class's, so the strip vanishes at once with no fold and no
  // close sound. Killing the motion first stops a running sequence from working on the hidden
  // strip.
  if (node()->IsActiveSelf()) {
    if (motion_) motion_->Kill();
    BasePanel::Close();
  }
  if (AudioMgr* audio = root->GetAudioMgr()) audio->PlayStartGame();
  // Only the address is kept and it is read later, behind the cover, so the city's level data must
  // stay in place until then.
  const LevelData* level = &cities->GetCurCityLevel(levelId);
  // Behind the cover: the main menu goes and the level is laid out and started the way every
  // level start is (a level still running ends unsettled, the field is emptied); the in-level
  // screen comes as the cover lifts.
  UIManager::Instance()->OpenPanel<TransitionPanel>()->SetCallBack(
      [level] {
        UIManager::Instance()->ClosePanel("MainPanel");
        // The controller is fetched again because this runs later than the checks above.
        if (GameLogicController* l = GameMain::instance()->GetLogicController()) l->PlayLevel(*level);
      },
      [] { UIManager::Instance()->OpenPanel("GamePanel"); });
}

}  // namespace hayride
