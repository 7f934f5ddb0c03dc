#include "util/project_helper.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/debuger.h"
#include "engine/node.h"
#include "engine/tween.h"
#include "engine/ui/button.h"

namespace hayride {

std::string ProjectHelper::FormatCompact(float value, bool decimalPoint) {
  // Round halves away from zero at the last shown digit, as number patterns do.
  double v = value;
  double scaled = decimalPoint ? std::round(v * 100.0) / 100.0 : std::round(v);
  char buf[64];
  std::snprintf(buf, sizeof buf, decimalPoint ? "%.2f" : "%.0f", scaled);
  std::string s = buf;
  if (decimalPoint) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // The pattern shows no leading zero: 0.5 reads ".5", and 0 reads "".
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  if (s == "0" || s == "-0") s.clear();
  return s;
}

std::string ProjectHelper::ShowNumber(int64_t num, bool decimalPoint) {
  if (num >= 1000000000) return FormatCompact(static_cast<float>(num) * 1e-9f, decimalPoint) + "B";
  if (num >= 10000000) return FormatCompact(static_cast<float>(num) * 1e-6f, decimalPoint) + "M";
  if (num >= 10000) return FormatCompact(static_cast<float>(num) * 0.001f, decimalPoint) + "K";
  if (num == 0) return "0";
  return std::to_string(num);
}

namespace {

// `v` truncated toward zero, held to the int range; what is not a number reads 0.
int64_t TruncatedInt(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int64_t>(std::trunc(std::clamp(v, lo, hi)));
}

}  // namespace

std::string ProjectHelper::ShowNumber(float num, bool decimalPoint) {
  // What is not a number shows 0, and an endless one the largest float, so every text is digits.
  if (std::isnan(num)) return "0";
  num = std::clamp(num, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
  if (num > 1e10f) return FormatCompact(num * 1e-9f, decimalPoint) + "B";
  if (num > 9999999.0f) return FormatCompact(num * 1e-6f, decimalPoint) + "M";
  if (num > 9999.0f) return FormatCompact(num * 0.001f, decimalPoint) + "K";
  if (num == 0.0f) return "0";
  return std::to_string(TruncatedInt(num));
}

int64_t ProjectHelper::RoundCount(double v) {
  if (std::isnan(v)) return 0;
  // 2^63 is the first double past the int64 range; llround is undefined from there on.
  constexpr double kEdge = 9223372036854775808.0;
  if (v >= kEdge) return std::numeric_limits<int64_t>::max();
  if (v <= -kEdge) return std::numeric_limits<int64_t>::min();
  return std::llround(v);
}

std::string ProjectHelper::PercentString(float value) {
  // Halves (of the product in single precision) go to the even neighbour; the text has no sign.
  const float p = std::fabs(value * 100.0f);
  return std::to_string(TruncatedInt(std::nearbyint(p)));
}

float ProjectHelper::TempDiscount(float price, int num) {
  for (int i = 1; i < num; ++i) price *= 1.1f;
  return price;
}

void ProjectHelper::BtnShake(hr::Button* button) {
  if (!button || !button->node()) return;
  hr::Node* node = button->node();
  if (hr::Tweens::IsTweening(node)) return;
  hr::Tweens::ShakePosition(node, 0.3f, {60, 0, 0}, 50, 90)->SetUpdate(true);
}

std::string ProjectHelper::ToFString(hr::Vec3 v) {
  return Format("(x:{0},y:{1},z:{2})", v.x, v.y, v.z);
}

std::string ProjectHelper::ToFString(hr::Vec2 v) { return Format("(x:{0},y:{1})", v.x, v.y); }

}  // namespace hayride
