/*
 * Fades a cover in and out with one sequence that calls Covered at full opacity and Uncovered once
 * it is clear again. Callers open the panel first and set the callbacks afterwards, which is in
 * time because the first one is due 0.4 s later.
 */
#include "ui/transition_panel.h"

#include <utility>

#include "ui/ui_manager.h"

namespace hayride {

void TransitionPanel::InitPanel() {
  ImgTransition = GetChildComponentByName<hr::Image>("ImgTransition");
  if (hr::Image* image = ImgTransition.Get()) {
    group_ = image->GetComponent<hr::CanvasGroup>();
    if (!group_) group_ = image->node()->AddComponent<hr::CanvasGroup>();
  }
  // Keeps the cover invisible until the first opening.
  SetOpacity(0);
}

float TransitionPanel::Opacity() const { return group_ ? group_->alpha : 0; }

void TransitionPanel::SetOpacity(float a) {
  if (group_) group_->alpha = a;
}

void TransitionPanel::Open() {
  BasePanel::Open();
  // An opening during a fade drops the old sequence, so its remaining callbacks can't act on the
  // new run.
  if (fade_) fade_->Kill();
  SetOpacity(0);
  hr::CanvasGroup* group = group_.Get();
  auto fadeTo = [this, group](float alpha) {
    hr::TweenPtr t = hr::Tweens::To<float>([this] { return Opacity(); }, [this](float a) { SetOpacity(a); }, alpha,
                                           kFadeSeconds);
    t->SetEase(hr::Ease::Linear)->SetTarget(group);
    return t;
  };
  fade_ = hr::Tweens::Sequence();
  fade_->Append(fadeTo(1))
      ->AppendInterval(kHoldSeconds)
      ->AppendCallback([this] { Covered(); })
      ->Append(fadeTo(0))
      ->AppendCallback([this] { Uncovered(); })
      ->SetUpdate(true)
      ->SetTarget(this);
}

void TransitionPanel::SetCallBack(TransitionOpenCallBack open, TransitionCloseCallBack close) {
  openCallBack = std::move(open);
  closeCallBack = std::move(close);
}

void TransitionPanel::Covered() {
  // Emptied before the call, so callbacks set from inside it are not wiped afterwards.
  TransitionOpenCallBack run = std::exchange(openCallBack, nullptr);
  if (run) run();
  UIManager::Instance()->PanelInfront<TransitionPanel>();
}

void TransitionPanel::Uncovered() {
  TransitionCloseCallBack run = std::exchange(closeCallBack, nullptr);
  // Holding the old sequence keeps it alive, so a new one can't share its address and pass the
  // comparison below.
  const hr::SequencePtr finishing = fade_;
  if (run) run();
  // The callback may have changed screens again behind a fresh fade: that one closes the cover.
  if (fade_ == finishing) UIManager::Instance()->ClosePanel<TransitionPanel>();
}

}  // namespace hayride
