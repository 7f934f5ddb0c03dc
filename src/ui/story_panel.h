// The picture stories: StoryPanel (four pages, on the very first start, over the main menu) and
// StoryPanel2 (two pages, after moving to a new city). Each page is a picture ("imgMovieN")
// and a caption ("TxtContentN"), both carrying a CanvasGroup; the panel's top node carries the
// CanvasGroup the end fades.
//
// The story plays on real time as a list of steps: a page enters (1 s: the new picture and
// caption slide to x = 0 and fade in while the old ones slide out to ±xpos and fade away), then
// stays (10 s). After the last page the flag PlayStory is stored (false: the story has been
// seen), the panel fades out in 1 s and closes itself. A tap on "BtnBG" finishes the current
// step at once (PlayNext); taps count from one second after the story starts. Every opening
// plays the story from its first page.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/base_panel.h"

namespace hayride {

class StoryPanelBase : public BasePanel {
 public:
  static constexpr float kMoveSeconds = 1.0f;
  static constexpr float kWaitSeconds = 10.0f;
  static constexpr float kTapDelaySeconds = 1.0f;

  // Authored: how far a leaving picture or caption slides.
  float xpos = 1069;

  void InitPanel() override;
  void Open() override;
  void Close() override;
  void OnDestroy() override;

  // Finishes the current step now (its end action starts the next one).
  void PlayNext();
  // Builds the steps and plays the first.
  void PlayStory1();

  // Which step plays (0-based) and how many there are; -1 before the start and after the end.
  int CurrentStep() const { return current_; }
  int StepCount() const { return static_cast<int>(seqs.size()); }
  bool TapsAccepted() const { return armed_; }
  float Opacity() const;

 protected:
  explicit StoryPanelBase(int pages) : pages_(pages) {}

 private:
  struct Element {
    hr::Ref<hr::RectTransform> rect;
    hr::Ref<hr::CanvasGroup> group;
    hr::Vec2 startPos;
    float startAlpha = 0;
  };
  // The page whose leaving directions are reversed (the picture to −xpos, the caption to +xpos).
  virtual int ReversedPage() const { return -1; }

  hr::TweenPtr Enter(Element& e, bool fromAuthoredAlpha);
  hr::TweenPtr Leave(Element& e, float toX);
  void Reset();
  void PlayStep(int index);
  void Finish();
  void StopAll();

  int pages_;
  std::vector<Element> imgMovie;    // imgMovie1 …
  std::vector<Element> TxtContent;  // TxtContent1 …
  hr::Ref<hr::CanvasGroup> group_;
  std::vector<hr::SequencePtr> seqs;
  hr::SequencePtr curSeq;
  hr::TweenPtr armTimer_;
  int current_ = -1;
  bool armed_ = false;
  bool tapAttached_ = false;
};

class StoryPanel : public StoryPanelBase {
 public:
  StoryPanel() : StoryPanelBase(4) {}

 private:
  // On the fourth page the third caption leaves to the right and the third picture to the left.
  int ReversedPage() const override { return 4; }
};

class StoryPanel2 : public StoryPanelBase {
 public:
  StoryPanel2() : StoryPanelBase(2) {}
};

}  // namespace hayride
