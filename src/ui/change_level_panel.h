// ChangeLevelPanel: the level chooser inside the main menu's level button. A strip of the
// selected city's levels unfolds from the button (down, then sideways); each level shows its
// number and grade stars, locked levels are greyed out and do nothing, and an unlocked one
// starts behind the transition cover. It is not a catalogued panel: the main menu's template
// nests panels/change_level.json under its "LevelPanel" button and calls Open on a tap.
//
//   "BtnBG"        a tap beside the strip folds it away (Close)
//   a level item   unlocked: click sound, then the main menu's StartGameMethod(its level)
//
// The strip starts two levels before the current one (at the start on a city's first levels).
// Every motion runs on real time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/score_grade.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"
#include "ui/scrollview_controller.h"

namespace hayride {

class UILevelData : public AbsUIScrollviewData {
 public:
  int CityId = 0;
  int LevelId = 0;
  bool isUnlock = false;
  ScoreGrade grade = ScoreGrade::none;
  bool isCurrent = false;  // the level the start button plays
};

// One level of the strip, its node named "Level_N" after the number it shows: "GradeGroup" (its children are the stars, in order), "ImgUnlock"
// (the unlocked face), "TxtLevel", "ImgCurrent" (the ring round the level the start button
// plays) and the cell's own button.
class LevelDataItem : public hr::RecycleCell {
 public:
  int CityId = 0;
  int LevelId = 0;
  bool isUnlock = false;
  ScoreGrade grade = ScoreGrade::none;

  // What a tap on an unlocked level does (the chooser sets it on every cell it builds).
  std::function<void(int levelId)> onChoose;

  void Awake() override;
  void UpdateContent(hr::ScrollItemData& item) override;
  void OnClick();

  // Stars shown (for tests and tools).
  int StarsShown() const;
  hr::Button* button() const { return BtnItem.Get(); }

 private:
  hr::Ref<hr::Node> GradeGroup;
  hr::Ref<hr::Node> ImgUnlock;
  hr::Ref<hr::Node> ImgCurrent;
  hr::Ref<hr::Text> TxtLevel;
  hr::Ref<hr::Button> BtnItem;
};

class ChangeLevelPanel : public BasePanel {
 public:
  static constexpr const char* panelName = "ChangeLevelPanel";

  // The strip folded and unfolded, and where it sits (local x) folded and unfolded.
  static constexpr hr::Vec2 kFoldedSize{231, 26};
  static constexpr float kOpenHeight = 230;
  static constexpr float kOpenWidth = 898;
  static constexpr float kFoldedX = 18.46f;
  static constexpr float kOpenX = 400;  // the middle of the screen, over the start button
  static constexpr float kStepSeconds = 0.2f;

  // Authored: the cell template of one level.
  std::string LevelItemPrefab = "panels/level_item.json";
  std::vector<std::shared_ptr<UILevelData>> levelItems;

  void InitPanel() override;
  void Open() override;
  void Close() override;
  void RefreshPanel() override;

  // Normalized x that puts level `first` at the start of the strip's view.
  float StartPosition(int first) const;
  bool Folding() const { return motion_ && motion_->IsActive(); }
  MyScrollviewController* scrollController() const { return scrollController_.Get(); }
  hr::RectTransform* strip() const { return ScrollViewBG.Get(); }

 private:
  void Choose(int levelId);

  hr::Ref<hr::Node> LevelContent;
  hr::Ref<hr::RectTransform> LevelSelector;
  hr::Ref<hr::RectTransform> ScrollViewBG;
  hr::Ref<MyScrollviewController> scrollController_;
  hr::Ref<hr::Image> ArrowLeft, ArrowRight, ArrowDown;
  hr::SequencePtr motion_;
};

}  // namespace hayride
