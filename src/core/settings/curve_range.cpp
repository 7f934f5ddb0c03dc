/*
 * Reads a time-dependent value from JSON, builds one in code and works it out at a given time. The
 * mode steers all of this: it is read first, decides which other members are required and later
 * tells Evaluate whether to use a curve or a constant. A curve is a list of keys, read whole
 * before it replaces the old one.
 */
#include "core/settings/curve_range.h"

#include <string>
#include <vector>

#include "core/settings/read_helpers.h"

namespace hayride {

namespace {

// The values are taken from the CurveRange constants so that ReadValue can store the mode with a
// plain cast.
enum class Mode {
  Constant = CurveRange::kConstant,
  Curve = CurveRange::kCurve,
  TwoCurves = CurveRange::kTwoCurves,
  TwoConstants = CurveRange::kTwoConstants
};
constexpr hr::EnumName<Mode> kModeNames[] = {
    {"constant", Mode::Constant},
    {"curve", Mode::Curve},
    {"twoCurves", Mode::TwoCurves},
    {"twoConstants", Mode::TwoConstants},
};

}  // namespace

float CurveRange::Evaluate(float t) const {
  switch (mode) {
    case kCurve:
    case kTwoCurves:
      // A curve that gives 1.2 at `t` with a multiplier of 2 yields 2.4; the constants below are
      // not scaled.
      return curveMax.Evaluate(t) * curveMultiplier;
    default:
      return constantMax;
  }
}

CurveRange CurveRange::FromConstant(float value) {
  CurveRange c;
  c.mode = kConstant;
  c.constantMin = value;
  c.constantMax = value;
  return c;
}

CurveRange CurveRange::FromConstants(float min, float max) {
  CurveRange c;
  c.mode = kTwoConstants;
  c.constantMin = min;
  c.constantMax = max;
  return c;
}

CurveRange CurveRange::FromCurve(hr::Curve curve, float multiplier) {
  CurveRange c;
  c.mode = kCurve;
  c.curveMultiplier = multiplier;
  c.curveMax = std::move(curve);
  return c;
}

void ReadCurve(hr::JsonReader& r, hr::Curve& out, bool allowEmpty) {
  if (!r.ExpectObject()) return;
  std::vector<hr::Keyframe> keys;
  bool ok = r.Array("keys", keys, [](hr::JsonReader& e, hr::Keyframe& k) {
    e.Field("time", k.time);
    e.Field("value", k.value);
    e.Optional("in", k.inTangent);
    e.Optional("out", k.outTangent);
    e.RejectUnknown();
  });
  r.RejectUnknown();
  if (!ok) return;
  // Tested after the `ok` check, so a list that could not be read is not also reported as empty.
  if (keys.empty() && !allowEmpty) {
    r.ErrorAt("keys", "a curve needs at least one key");
    return;
  }
  out = hr::Curve(std::move(keys));
}

void ReadValue(hr::JsonReader& r, CurveRange& out) {
  if (!r.ExpectObject()) return;
  CurveRange c;
  Mode mode = Mode::Constant;
  if (!r.Field("mode", mode, kModeNames)) {
    // Without a mode nothing says which members are needed; the unknown-member check still runs.
    for (const char* key : {"curveMultiplier", "curveMin", "curveMax", "constantMin", "constantMax"})
      r.Allow(key);
    r.RejectUnknown();
    return;
  }
  c.mode = static_cast<int>(mode);
  bool usesCurves = mode == Mode::Curve || mode == Mode::TwoCurves;
  r.Optional("curveMultiplier", c.curveMultiplier);
  CurveMember(r, "curveMin", c.curveMin, mode == Mode::TwoCurves);
  CurveMember(r, "curveMax", c.curveMax, usesCurves);
  bool minOk = mode == Mode::TwoConstants ? r.Field("constantMin", c.constantMin)
                                          : r.Optional("constantMin", c.constantMin);
  bool maxOk = mode == Mode::Constant || mode == Mode::TwoConstants
                   ? r.Field("constantMax", c.constantMax)
                   : r.Optional("constantMax", c.constantMax);
  // Other modes skip the order check: a constant of -2 with constantMin left at 0 is valid.
  if (mode == Mode::TwoConstants && minOk && maxOk)
    CheckNotBelow(r, "constantMax", c.constantMax, "constantMin", c.constantMin);
  r.RejectUnknown();
  // Reached even when a member failed, so `out` alone does not tell whether the reading succeeded.
  out = std::move(c);
}

}  // namespace hayride
