/*
 * Stores keyframes sorted by time and blends between the two that surround a requested time. The
 * constructor sorts, AddKey inserts at the sorted place and JSON loading goes through the
 * constructor, so Evaluate can find its segment by binary search. Changing a key's time in place
 * would break that search.
 */
#include "engine/curve.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace hr {

namespace {
bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), EarlierThan);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  // Two points at the same time have no slope; 0 avoids dividing by zero.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float value) { return Curve({{0, value, 0, 0}, {1, value, 0, 0}}); }

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (!(t > keys_.front().time)) return keys_.front().value;  // NaN reads as the start too
  if (t >= keys_.back().time) return keys_.back().value;
  // First key strictly after t; the segment is [k0, k1] with k0.time <= t < k1.time.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                             [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, while the blend runs over s in 0..1, so they are scaled
  // by the segment length. With keys (0, 0) and (1, 10) and flat tangents, t = 0.25 gives h01 =
  // 0.15625 and a value of 1.5625.
  float m0 = k0.outTangent * dt;
  float m1 = k1.inTangent * dt;
  return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

size_t Curve::AddKey(const Keyframe& key) {
  // Kept as an index because insert may reallocate and invalidate the iterator.
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierThan) - keys_.begin();
  keys_.insert(keys_.begin() + at, key);
  return static_cast<size_t>(at);
}

void Curve::RemoveKey(size_t index) {
  if (index < keys_.size()) keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
}

void to_json(nlohmann::json& j, const Keyframe& k) {
  j = nlohmann::json{
      {"time", k.time}, {"value", k.value}, {"in", k.inTangent}, {"out", k.outTangent}};
}

void from_json(const nlohmann::json& j, Keyframe& k) {
  k.time = j.at("time").get<float>();
  k.value = j.at("value").get<float>();
  k.inTangent = j.value("in", 0.0f);
  k.outTangent = j.value("out", 0.0f);
}

void to_json(nlohmann::json& j, const Curve& c) { j = nlohmann::json{{"keys", c.keys()}}; }

void from_json(const nlohmann::json& j, Curve& c) {
  c = Curve(j.at("keys").get<std::vector<Keyframe>>());
}

}  // namespace hr
