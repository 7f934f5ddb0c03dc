// CurveRange: a value over time given as a constant, a curve, two curves or two constants.
//
// In JSON the mode is written by name (or as its number 0..3), next to the members it uses:
//   {"mode": "curve", "curveMultiplier": 1, "curveMax": {"keys": [{"time": 0, "value": 1.2},
//                                                                  {"time": 60, "value": 0.8}]}}
//   {"mode": "twoConstants", "constantMin": 1, "constantMax": 1}
// The members a mode does not use may be left out; when written they are still checked.
#pragma once

#include "engine/curve.h"
#include "engine/json_reader.h"

namespace hayride {

struct CurveRange {
  static constexpr int kConstant = 0;      // constantMax
  static constexpr int kCurve = 1;         // curveMax(t) × curveMultiplier
  static constexpr int kTwoCurves = 2;     // the upper curve, curveMax(t) × curveMultiplier
  static constexpr int kTwoConstants = 3;  // constantMax

  int mode = kConstant;
  float curveMultiplier = 1;
  hr::Curve curveMin;
  hr::Curve curveMax;
  float constantMin = 0;
  float constantMax = 0;

  // The value at `t`. Only the upper curve or the upper constant is ever used; a mode outside
  // 0..3 (which the reader never produces) answers constantMax.
  float Evaluate(float t) const;

  static CurveRange FromConstant(float value);
  static CurveRange FromConstants(float min, float max);
  static CurveRange FromCurve(hr::Curve curve, float multiplier = 1);

  bool operator==(const CurveRange&) const = default;
};

void ReadValue(hr::JsonReader& r, CurveRange& out);

// A curve in JSON: {"keys": [{"time": 0, "value": 0, "in": 0, "out": 1}, ...]} ("in" and "out"
// default to 0). Reads the value under `r`; with `allowEmpty` false a curve needs a key.
void ReadCurve(hr::JsonReader& r, hr::Curve& out, bool allowEmpty = false);

}  // namespace hayride
