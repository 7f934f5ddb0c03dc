// ColorTarget: anything whose colour (tint and alpha) animation clips, tweens and fades drive:
// sprite renderers, world text, and the interface widgets (images, texts).
#pragma once

#include <memory>

#include "engine/math.h"
#include "engine/tween.h"

namespace hr {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color color) = 0;

  float GetAlpha() const { return GetColor().a; }
  void SetAlpha(float alpha) {
    Color c = GetColor();
    c.a = alpha;
    SetColor(c);
  }
};

// Tweens of a ColorTarget. When the target is also a scene object (a component) the tween is
// bound to it, so it stops by itself once that object is freed and can be killed by target
// (Tweens' Kill(object)).
namespace ColorTweens {
// Colour (alpha included) to `end`.
TweenPtr To(ColorTarget* target, Color end, float duration);
// Alpha only; the colour channels are left alone, so a colour tween can run alongside.
TweenPtr Fade(ColorTarget* target, float endAlpha, float duration);
}  // namespace ColorTweens

}  // namespace hr
