/*
 * Each shortcut hands Tweens::To a getter and a setter on one widget, plus the end value and
 * duration, and then sets that widget as the tween's target. The lambdas hold a bare pointer, so
 * the target is what ties the tween to the widget's lifetime, and a new shortcut needs its
 * SetTarget call too.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace hr::UiTweens {

TweenPtr Fade(Graphic* g, float alpha, float duration) {
  return Tweens::To<float>([g] { return g->color().a; },
                           [g](float a) {
                             // The colour is read afresh on each step and just its alpha replaced,
                             // so red, green and blue set by other code during the fade are kept.
                             hr::Color c = g->color();
                             c.a = a;
                             g->SetColor(c);
                           },
                           alpha, duration)
      ->SetTarget(static_cast<const Object*>(g));
}

TweenPtr Fade(CanvasGroup* group, float alpha, float duration) {
  // Alpha is a plain field of the group, so it is written directly, with no setter call.
  return Tweens::To<float>([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, alpha, duration)
      ->SetTarget(static_cast<const Object*>(group));
}

TweenPtr Color(Graphic* g, hr::Color color, float duration) {
  return Tweens::To<hr::Color>([g] { return g->color(); }, [g](hr::Color c) { g->SetColor(c); }, color, duration)
      ->SetTarget(static_cast<const Object*>(g));
}

TweenPtr AnchorPos(RectTransform* rt, Vec2 pos, float duration) {
  return Tweens::To<Vec2>([rt] { return rt->anchoredPosition(); }, [rt](Vec2 p) { rt->SetAnchoredPosition(p); }, pos,
                          duration)
      ->SetTarget(static_cast<const Object*>(rt));
}

TweenPtr SizeDelta(RectTransform* rt, Vec2 size, float duration) {
  return Tweens::To<Vec2>([rt] { return rt->sizeDelta(); }, [rt](Vec2 s) { rt->SetSizeDelta(s); }, size, duration)
      ->SetTarget(static_cast<const Object*>(rt));
}

TweenPtr FillAmount(Image* image, float fill, float duration) {
  return Tweens::To<float>([image] { return image->fillAmount(); }, [image](float f) { image->SetFillAmount(f); },
                           fill, duration)
      ->SetTarget(static_cast<const Object*>(image));
}

}  // namespace hr::UiTweens
