// Easing functions: map the linear progress of a tween (0..1) to the progress of its value.
#pragma once

#include <string_view>

namespace hr {

enum class Ease {
  Unset,  // the tween's default (OutQuad)
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InternalCurve,  // the tween follows a Curve instead; EaseValue treats it as Linear
};

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticAmplitude = 1.0f;
inline constexpr float kElasticPeriod = 0.3f;

// Eased progress for `t` in 0..1 (clamped). Every ease answers exactly 0 at 0 and 1 at 1; Back
// and Elastic leave 0..1 in between. Back overshoots by kBackOvershoot, Elastic swings with
// amplitude 1 and period kElasticPeriod.
float EaseValue(Ease ease, float t);
// With a shape of one's own: `overshootOrAmplitude` is the Back overshoot or the Elastic
// amplitude (an amplitude below 1 counts as 1); `period` is the Elastic period.
float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period);

// "OutBack" → Ease::OutBack, ignoring case; Ease::Unset for unknown names.
Ease EaseFromName(std::string_view name);
// Ease::OutBack → "OutBack".
std::string_view EaseName(Ease ease);

}  // namespace hr
