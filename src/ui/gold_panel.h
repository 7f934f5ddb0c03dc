// GoldPanel: the gold counter overlay. While open it re-reads the stored gold every 0.2 s and
// rolls the shown number to it in 0.2 s (each value shown truncated, in the short number form).
// Screens that pay gold call RefreshPanel on it when it is shown:
//
//   if (UIManager::Instance()->IsShowed("GoldPanel"))
//     UIManager::Instance()->GetShowedPanel<GoldPanel>()->RefreshPanel();
//
// The counter's rectangle "GoldRoot" sits at one of three authored places: AdapTiveTop (top
// centre, TopPos), AdapTiveRight (top right, RightPos) and AdaptiveLeft (the same as the top).
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routines.h"
#include "engine/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

class GoldPanel : public BasePanel {
 public:
  static constexpr float kRefreshSeconds = 0.2f;

  // Authored anchored positions of "GoldRoot".
  hr::Vec2 LeftPos{0, -60};
  hr::Vec2 RightPos{-220, -60};
  hr::Vec2 TopPos{0, -60};

  void InitPanel() override;
  void Open() override;
  void Close() override;
  // Rolls the shown value to the stored gold.
  void RefreshPanel() override;

  void AdapTiveTop();
  void AdapTiveRight();
  void AdaptiveLeft();

  // The value shown now (mid-roll it lies between the old and the stored gold).
  float gold() const { return gold_; }
  hr::Text* txtGold() const { return TxtGold.Get(); }
  hr::RectTransform* goldRoot() const { return GoldRoot.Get(); }

 private:
  void SetGold(float value);

  hr::Ref<hr::Text> TxtGold;
  hr::Ref<hr::Text> TxtOfflineMultiplier;  // part of the art; not written
  hr::Ref<hr::RectTransform> GoldRoot;
  float gold_ = 0;
  float rollTarget_ = 0;
  hr::TweenPtr roll_;
  hr::SequencePtr ticker_;
};

}  // namespace hayride
