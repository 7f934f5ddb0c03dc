// ShopSlidePanel: the base of the weapon and truck screens, which slide up from the bottom over
// the main menu. Opening redraws the panel, then slides "PanelRoot" from PanelRootYClose to
// PanelRootYOpen while its group fades in (0.2 s each, linear, real time, whole pixels); the
// upgrade buttons are re-checked every 0.02 s while it is open. "BtnBG" (the dimmed space
// around it) plays the close sound and slides it out; the main menu gets its side buttons back
// as the slide starts and the panel closes once the fade has finished.
#pragma once

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/base_panel.h"

namespace hayride {

class ShopSlidePanel : public BasePanel {
 public:
  static constexpr float kSlideSeconds = 0.2f;
  static constexpr float kButtonRefreshSeconds = 0.02f;

  // Authored: the sliding part's anchored y when hidden and when shown.
  float PanelRootYClose = -900;
  float PanelRootYOpen = 0;

  void Open() override;
  void Close() override;
  void Update() override;

  // Slides out (close) or in.
  void PanelRootTween(bool close);
  // Whether a slide is running.
  bool Sliding() const { return slide_ && slide_->IsActive(); }
  virtual void RefreshBtnUpgrade() = 0;

 protected:
  // Finds "PanelRoot" and "BtnBG"; the subclasses call it from their InitPanel.
  void InitSlide();
  virtual const char* Name() const = 0;

  hr::Ref<hr::RectTransform> PanelRoot;
  hr::Ref<hr::CanvasGroup> PanelGroup;

 private:
  hr::SequencePtr slide_;
  float buttonClock_ = 0;
};

}  // namespace hayride
