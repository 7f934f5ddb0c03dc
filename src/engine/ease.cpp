/*
 * Maps a tween's progress to an eased value with one formula per ease, and converts eases to and
 * from their names. Both EaseValue overloads end in the same switch; the short one only fills in
 * the default shape. The ends are answered before the switch, so the formulas run only for t
 * strictly between 0 and 1. The name table is indexed by the enum's value, so the two must keep
 * the same order.
 */
#include "engine/ease.h"

#include <array>
#include <cctype>
#include <cmath>

#include "engine/math.h"

namespace hr {

namespace {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of the same steepness, each reaching 1 where it meets the next, since n is d
// squared. The second runs from 1/d to 2/d around 1.5/d: at its centre it is 0.75, at both edges
// 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Phase shift and amplitude of the elastic ease for a requested amplitude and period.
void ElasticShape(float amplitude, float period, float& a, float& s) {
  // The shift makes a * sin(s * kTwoPi / period) equal 1, which lets the waves below start or end
  // on their target. asin needs an argument of at most 1, so smaller amplitudes are raised to 1;
  // there asin(1) gives the same quarter period.
  if (amplitude < 1.0f) {
    a = 1.0f;
    s = period / 4.0f;
  } else {
    a = amplitude;
    s = period / kTwoPi * std::asin(1.0f / a);
  }
}

constexpr std::array<std::string_view, 33> kNames = {
    "Unset",     "Linear",     "InSine",       "OutSine",    "InOutSine",  "InQuad",
    "OutQuad",   "InOutQuad",  "InCubic",      "OutCubic",   "InOutCubic", "InQuart",
    "OutQuart",  "InOutQuart", "InQuint",      "OutQuint",   "InOutQuint", "InExpo",
    "OutExpo",   "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc",  "InElastic",
    "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",  "InBounce",
    "OutBounce", "InOutBounce", "InternalCurve"};
// Catches a missing or extra name, but not two swapped ones.
static_assert(kNames.size() == static_cast<size_t>(Ease::InternalCurve) + 1);

}  // namespace

float EaseValue(Ease ease, float t) {
  bool elastic = ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
  return EaseValue(ease, t, elastic ? kElasticAmplitude : kBackOvershoot, kElasticPeriod);
}

float EaseValue(Ease ease, float t, float overshoot, float period) {
  // Some formulas only come near the ends: InExpo would give 2^-10 at 0.
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear:
    case Ease::InternalCurve:
      return t;

    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);

    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad:
      if (t < 0.5f) return 2.0f * t * t;
      // Second half: t = 0.75 becomes 0.5 and gives 0.875, mirroring 0.125 at 0.25.
      t = 2.0f * t - 1.0f;
      return -0.5f * (t * (t - 2.0f) - 1.0f);

    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: t -= 1.0f; return t * t * t + 1.0f;
    case Ease::InOutCubic:
      if (t < 0.5f) return 4.0f * t * t * t;
      t = 2.0f * t - 2.0f;
      return 0.5f * (t * t * t + 2.0f);

    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: t -= 1.0f; return -(t * t * t * t - 1.0f);
    case Ease::InOutQuart:
      if (t < 0.5f) return 8.0f * t * t * t * t;
      t = 2.0f * t - 2.0f;
      return -0.5f * (t * t * t * t - 2.0f);

    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: t -= 1.0f; return t * t * t * t * t + 1.0f;
    case Ease::InOutQuint:
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      t = 2.0f * t - 2.0f;
      return 0.5f * (t * t * t * t * t + 2.0f);

    case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));

    case Ease::InCirc: return -(std::sqrt(1.0f - t * t) - 1.0f);
    case Ease::OutCirc: t -= 1.0f; return std::sqrt(1.0f - t * t);
    case Ease::InOutCirc:
      if (t < 0.5f) return -0.5f * (std::sqrt(1.0f - 4.0f * t * t) - 1.0f);
      t = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);

    case Ease::InElastic: {
      float a, s;
      ElasticShape(overshoot, period, a, s);
      t -= 1.0f;
      return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period));
    }
    case Ease::OutElastic: {
      float a, s;
      ElasticShape(overshoot, period, a, s);
      return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
    }
    case Ease::InOutElastic: {
      float a, s;
      ElasticShape(overshoot, period, a, s);
      // t now runs from -1 to 1; at 0 both branches give 0.5.
      t = 2.0f * t - 1.0f;
      if (t < 0.0f)
        return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period));
      return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1.0f;
    }

    case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack:
      t -= 1.0f;
      return t * t * ((overshoot + 1.0f) * t + overshoot) + 1.0f;
    case Ease::InOutBack: {
      // Each half is scaled by 0.5, and the larger factor makes up for it: an overshoot of 1.70158
      // becomes about 2.595, so the curve still passes its ends by about 0.1.
      float s = overshoot * 1.525f;
      t *= 2.0f;
      if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
      t -= 2.0f;
      return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
    }

    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
      return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  }
  // Reached only for a value that is no enumerator, such as one cast from an integer.
  return t;
}

Ease EaseFromName(std::string_view name) {
  // The casts to unsigned char matter: tolower is undefined for negative values other than EOF.
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  for (size_t i = 0; i < kNames.size(); ++i)
    if (same(name, kNames[i])) return static_cast<Ease>(i);
  return Ease::Unset;
}

std::string_view EaseName(Ease ease) {
  auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Unset");
}

}  // namespace hr
