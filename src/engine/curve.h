// Keyframed curves: a value over time, cubic Hermite between keys and flat beyond the ends.
// Used for authored animation (tween progress, spawn rates over a level, and the like).
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace hr {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  constexpr bool operator==(const Keyframe&) const = default;
};

class Curve {
 public:
  Curve() = default;
  // Keys in any order; they are sorted by time (keys with equal times keep their order).
  explicit Curve(std::vector<Keyframe> keys);

  // Straight line from (t0, v0) to (t1, v1); both tangents are the slope.
  static Curve Linear(float t0, float v0, float t1, float v1);
  static Curve Constant(float value);
  // From (t0, v0) to (t1, v1) with flat tangents: slow at both ends.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  // Value at `t`: 0 for an empty curve, the key's value for a single key, the first value before
  // the first key and the last value after the last one.
  float Evaluate(float t) const;

  // Inserts a key at its place by time (after any keys with the same time); returns its index.
  size_t AddKey(const Keyframe& key);
  size_t AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  void RemoveKey(size_t index);
  void Clear() { keys_.clear(); }

  const std::vector<Keyframe>& keys() const { return keys_; }
  size_t KeyCount() const { return keys_.size(); }
  bool IsEmpty() const { return keys_.empty(); }
  float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  bool operator==(const Curve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

// JSON: a key is {"time":0,"value":0,"in":0,"out":1} ("in" and "out" default to 0); a curve is
// {"keys":[...]}.
void to_json(nlohmann::json& j, const Keyframe& k);
void from_json(const nlohmann::json& j, Keyframe& k);
void to_json(nlohmann::json& j, const Curve& c);
void from_json(const nlohmann::json& j, Curve& c);

}  // namespace hr
