/*
 * Slides a shop panel in and out as one tween sequence, held in slide_ and shared by opening,
 * closing and the tap check. InitSlide has to run before the first opening, since it finds the
 * parts the sequence moves. Sliding out ends in UIManager's ClosePanel, which calls Close here.
 */
#include "ui/shop_slide_panel.h"

#include <cmath>

#include "engine/time.h"
#include "engine/ui/ui_tweens.h"
#include "ui/shop_helpers.h"

namespace hayride {

void ShopSlidePanel::InitSlide() {
  PanelRoot = GetChildComponentByName<hr::RectTransform>("PanelRoot");
  PanelGroup = GetChildComponentByName<hr::CanvasGroup>("PanelRoot");
  AddBtnBtnEvent("BtnBG", [this] {
    // A tap during either slide is ignored, so the panel can't be sent out twice.
    if (Sliding()) return;
    PlaySound(&AudioMgr::PlayClose);
    PanelRootTween(true);
  });
}

void ShopSlidePanel::Open() {
  BasePanel::Open();
  buttonClock_ = 0;
  RefreshBtnUpgrade();
  PanelRootTween(false);
}

void ShopSlidePanel::Close() {
  if (slide_) slide_->Kill();
  BasePanel::Close();
}

void ShopSlidePanel::Update() {
  buttonClock_ += hr::Time::UnscaledDeltaTime();
  if (buttonClock_ < kButtonRefreshSeconds) return;
  // Keeps the remainder, so a long frame costs one refresh: a clock of 0.05 becomes about 0.01.
  buttonClock_ = std::fmod(buttonClock_, kButtonRefreshSeconds);
  RefreshBtnUpgrade();
}

void ShopSlidePanel::PanelRootTween(bool close) {
  if (slide_) slide_->Kill();
  hr::RectTransform* root = PanelRoot.Get();
  hr::CanvasGroup* group = PanelGroup.Get();
  // Opening restarts from the hidden position; closing starts from wherever the panel stands.
  if (!close && root) {
    root->SetAnchoredPosition({root->anchoredPosition().x, PanelRootYClose});
    if (group) group->SetAlpha(0);
  }
  const float targetY = close ? PanelRootYClose : PanelRootYOpen;
  auto seq = hr::Tweens::Sequence();
  if (root) {
    auto move = hr::Tweens::To<float>([root] { return root->anchoredPosition().y; },
                               [root](float y) {
                                 root->SetAnchoredPosition({root->anchoredPosition().x, std::round(y)});
                               },
                               targetY, kSlideSeconds)
                    ->SetTarget(root)
                    ->SetEase(hr::Ease::Linear);
    seq->Join(move);
  }
  if (group) seq->Join(hr::UiTweens::Fade(group, close ? 0.0f : 1.0f, kSlideSeconds)->SetEase(hr::Ease::Linear));
  // With nothing to animate, the wait still delays the closing callback by the slide's length.
  if (!root && !group) seq->AppendInterval(kSlideSeconds);
  if (close) {
    // The main menu takes its side buttons back while this one slides away.
    if (MainPanel* main = ShownMainMenu()) main->MoveBtnGroup(false);
    seq->AppendCallback([name = Name()] { UIManager::Instance()->ClosePanel(name); });
  }
  seq->SetTarget(node());
  seq->SetUpdate(true);
  slide_ = seq;
}

}  // namespace hayride
