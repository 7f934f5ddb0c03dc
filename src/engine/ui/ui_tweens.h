// Tween shortcuts for interface widgets. Each tween's target is the component it animates, so
// Tweens::Kill(component) stops it, and it stops by itself once the component is gone.
//
//   UiTweens::Fade(panelGroup, 0, 0.25f)->OnComplete([=] { panel->SetActive(false); });
//   UiTweens::AnchorPos(toast, {0, -120}, 0.3f)->SetEase(Ease::OutBack);
#pragma once

#include "engine/math.h"
#include "engine/tween.h"

namespace hr {

class Graphic;
class CanvasGroup;
class RectTransform;
class Image;

namespace UiTweens {
TweenPtr Fade(Graphic* graphic, float alpha, float duration);
TweenPtr Fade(CanvasGroup* group, float alpha, float duration);
TweenPtr Color(Graphic* graphic, hr::Color color, float duration);
TweenPtr AnchorPos(RectTransform* rect, Vec2 anchoredPosition, float duration);
TweenPtr SizeDelta(RectTransform* rect, Vec2 sizeDelta, float duration);
TweenPtr FillAmount(Image* image, float fill, float duration);
}  // namespace UiTweens

}  // namespace hr
