// TransitionPanel: the full-screen cover for every change of screen.
//
//   UIManager::Instance()->OpenPanel<TransitionPanel>()->SetCallBack(
//       [] { /* swap the screens: runs while the screen is fully covered */ },
//       [] { /* the cover has gone */ });
//
// Each opening runs one fade on real time (the game's time scale does not touch it): 0.3 s in,
// 0.1 s covered, the open callback (then the cover is brought in front of whatever it opened),
// 0.3 s out, the close callback, and the panel closes itself (unless that callback opened it
// again: the fresh fade then covers its own swap and closes it). Either callback may be empty.
// Each callback fires once: a later opening without SetCallBack runs none of the old ones.
// Opening it again while it fades starts the fade afresh.
#pragma once

#include <functional>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "ui/base_panel.h"

namespace hayride {

using TransitionOpenCallBack = std::function<void()>;
using TransitionCloseCallBack = std::function<void()>;

class TransitionPanel : public BasePanel {
 public:
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kHoldSeconds = 0.1f;

  void InitPanel() override;
  void Open() override;

  void SetCallBack(TransitionOpenCallBack open, TransitionCloseCallBack close);

  hr::Image* image() const { return ImgTransition.Get(); }
  // The cover's opacity now (0 clear, 1 covered).
  float Opacity() const;
  bool Fading() const { return fade_ && fade_->IsActive(); }

 private:
  void SetOpacity(float a);
  void Covered();
  void Uncovered();

  hr::Ref<hr::Image> ImgTransition;
  hr::Ref<hr::CanvasGroup> group_;  // fades the cover and what is drawn on it together
  TransitionOpenCallBack openCallBack;
  TransitionCloseCallBack closeCallBack;
  hr::SequencePtr fade_;
};

}  // namespace hayride
