// Small checks shared by the settings readers (not part of the records' interface).
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/settings/curve_range.h"
#include "engine/json_reader.h"
#include "engine/resources.h"

namespace hayride {

// A bound for messages: whole numbers without a fraction.
inline std::string FormatBound(double v) {
  if (std::fabs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
  return hr::Json(v).dump();
}

// Required number that must be greater than `bound` (the JsonReader's ranges are inclusive).
// `range` may add an upper bound.
template <class T>
bool FieldAbove(hr::JsonReader& r, std::string_view key, T& out, double bound = 0, hr::Range range = {}) {
  T value = out;
  if (!r.Field(key, value, range)) return false;
  if (!(static_cast<double>(value) > bound)) {
    r.ErrorAt(key, "must be greater than " + FormatBound(bound) + ", got " +
                       hr::JsonReader::Describe(r.json()[std::string(key)]));
    return false;
  }
  out = value;
  return true;
}
// The same for a member with a default (kept when absent).
template <class T>
bool OptionalAbove(hr::JsonReader& r, std::string_view key, T& out, double bound = 0) {
  if (!r.Has(key)) {
    r.Optional(key, out);  // marks a null member as read
    return true;
  }
  return FieldAbove(r, key, out, bound);
}

// After both members were read cleanly: `key` must not be below `lowerKey` of the same object.
inline bool CheckNotBelow(hr::JsonReader& r, std::string_view key, double value, std::string_view lowerKey,
                          double lower) {
  if (value >= lower) return true;
  const hr::Json& obj = r.json();
  r.ErrorAt(key, "must be at least " + std::string(lowerKey) + " (" +
                     hr::JsonReader::Describe(obj[std::string(lowerKey)]) + "), got " +
                     hr::JsonReader::Describe(obj[std::string(key)]));
  return false;
}

// A media reference that must name something (null or "" would leave nothing to show).
template <class Ref>
bool FieldNotEmpty(hr::JsonReader& r, std::string_view key, Ref& out) {
  Ref value;
  if (!r.Field(key, value)) return false;
  if (value.empty()) {
    r.ErrorAt(key, "must not be empty");
    return false;
  }
  out = std::move(value);
  return true;
}

// A curve member: required ones need a key; optional ones may be absent, null or empty.
inline bool CurveMember(hr::JsonReader& r, std::string_view key, hr::Curve& out, bool required) {
  return r.Visit(
      key, [&](hr::JsonReader& c) { ReadCurve(c, out, !required); }, required);
}

// A member that holds a settings asset of its own: either the record inline, or the path of
// another settings file (relative to the assets folder) that holds it. Problems inside that file
// are reported at the member, each naming the other file:
//   assets/settings/game.json: $.gameitems: assets/settings/items.json: $.enemys[2].mass: ...
template <class T>
bool AssetMember(hr::JsonReader& r, std::string_view key, T& out) {
  return r.Visit(key, [&](hr::JsonReader& m) {
    if (!m.json().is_string()) {
      m.Read(out);
      return;
    }
    const std::string& rel = m.json().template get_ref<const std::string&>();
    auto doc = hr::Resources::LoadJson(rel);
    if (!doc) {
      m.Error(doc.error);
      return;
    }
    hr::JsonReader sub(*doc.value, hr::Resources::DisplayName(rel));
    sub.Read(out);
    for (const hr::JsonError& e : sub.Errors()) m.Error(e.Message());
  });
}

}  // namespace hayride
