/*
 * Builds tweens that read and write a ColorTarget through its virtual getter and setter.
 */
#include "engine/render/color_target.h"

#include "engine/object.h"

namespace hr {

namespace ColorTweens {

TweenPtr To(ColorTarget* target, Color end, float duration) {
  auto t = Tweens::To<Color>([target] { return target->GetColor(); },
                             [target](Color c) { target->SetColor(c); }, end, duration);
  // ColorTarget does not derive from Object, so the cast looks for one in the full object.
  // Otherwise the plain address is the target, and the caller must keep it alive while the tween
  // runs.
  if (auto* obj = dynamic_cast<const Object*>(target)) t->SetTarget(obj);
  else t->SetTarget(static_cast<const void*>(target));
  return t;
}

TweenPtr Fade(ColorTarget* target, float endAlpha, float duration) {
  auto t = Tweens::To<float>([target] { return target->GetAlpha(); },
                             [target](float a) { target->SetAlpha(a); }, endAlpha, duration);
  if (auto* obj = dynamic_cast<const Object*>(target)) t->SetTarget(obj);
  else t->SetTarget(static_cast<const void*>(target));
  return t;
}

}  // namespace ColorTweens

}  // namespace hr
