/*
 * Checks JSON values and copies them into typed outputs, collecting errors with their paths
 * instead of stopping at the first. The root reader owns the file name and the error list; readers
 * for members and elements borrow both and link to their parent, which is how a path is built.
 * Member and Allow note which members were asked for, so RejectUnknown belongs after the last
 * field is read. The ReadValue overloads change their output only when the whole value passes, so
 * defaults survive bad input.
 */
#include "engine/json_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace hr {

namespace {

bool IsIdentifier(std::string_view key) {
  if (key.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(key[0])) return false;
  return std::all_of(key.begin(), key.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

// Builds one path step: speed becomes .speed, while max hp becomes ["max hp"] with JSON quoting,
// so dots or brackets inside a key can't be mistaken for path steps.
void AppendKey(std::string& out, std::string_view key) {
  if (IsIdentifier(key)) {
    out += '.';
    out += key;
  } else {
    out += '[';
    // Keys may come from text that was never checked as UTF-8 (the nesting scan runs before the
    // parser): bytes that are not UTF-8 show as U+FFFD instead of throwing.
    out += Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace);
    out += ']';
  }
}

// A bound for messages: whole numbers without a fraction.
std::string FormatNumber(double v) {
  // The limit keeps the cast within long long. 3.0 is written as 3, while 0.5 goes through the
  // JSON writer.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    return std::to_string(static_cast<long long>(v));
  return Json(v).dump();
}

std::string NameList(const std::vector<std::pair<std::string_view, int64_t>>& table) {
  std::string out;
  for (size_t i = 0; i < table.size(); ++i) {
    if (i) out += ", ";
    out += '"';
    out += table[i].first;
    out += '"';
  }
  return out;
}

}  // namespace

std::string JsonError::Message() const {
  std::string out = file;
  // Empty parts leave no stray separator; a full message reads like levels.json: $.waves[0]:
  // unknown field.
  for (const std::string* part : {&path, &reason}) {
    if (part->empty()) continue;
    if (!out.empty()) out += ": ";
    out += *part;
  }
  return out;
}

// shared_ is taken from own_, so own_ has to be declared before it in the class. The reader keeps
// a pointer to doc, which must outlive it.
JsonReader::JsonReader(const Json& doc, std::string file)
    : own_(std::make_unique<Shared>()), shared_(own_.get()), value_(&doc) {
  own_->file = std::move(file);
}

// Children point to the parent and its shared state, so they must not outlive it.
JsonReader::JsonReader(JsonReader& parent, std::string_view key, const Json& value, Range range)
    : shared_(parent.shared_), value_(&value), parent_(&parent), key_(key), range_(range) {}

JsonReader::JsonReader(JsonReader& parent, size_t index, const Json& value, Range range)
    : shared_(parent.shared_), value_(&value), parent_(&parent), index_(index), range_(range) {}

JsonReader::~JsonReader() = default;

std::string JsonReader::FirstError() const {
  return shared_->errors.empty() ? std::string() : shared_->errors.front().Message();
}

std::string JsonReader::AllErrors() const {
  std::string out;
  for (auto& e : shared_->errors) {
    if (!out.empty()) out += '\n';
    out += e.Message();
  }
  return out;
}

void JsonReader::AppendPath(std::string& out) const {
  if (!parent_) {
    out += '$';
    return;
  }
  // The parent goes first, so the path reads from the root down, as in $.waves[2].speed. An index_
  // of SIZE_MAX marks a reader made for a key.
  parent_->AppendPath(out);
  if (index_ != SIZE_MAX) {
    out += '[';
    out += std::to_string(index_);
    out += ']';
  } else {
    AppendKey(out, key_);
  }
}

std::string JsonReader::Path() const {
  std::string out;
  AppendPath(out);
  return out;
}

void JsonReader::Error(std::string reason) {
  shared_->errors.push_back({shared_->file, Path(), std::move(reason)});
}

void JsonReader::ErrorAt(std::string_view key, std::string reason) {
  std::string path = Path();
  AppendKey(path, key);
  shared_->errors.push_back({shared_->file, std::move(path), std::move(reason)});
}

std::string JsonReader::KeySegment(std::string_view key) {
  std::string out;
  AppendKey(out, key);
  return out;
}

std::string JsonReader::Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: {
      const std::string& s = value.get_ref<const std::string&>();
      constexpr size_t kMax = 40;
      if (s.size() <= kMax) return value.dump();
      // Steps back to the start of a character, since dump throws on broken UTF-8. If a three-byte
      // character covers bytes 39 to 41, cut goes from 40 to 39 and the character is left out
      // whole.
      size_t cut = kMax;
      while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8
      return Json(s.substr(0, cut) + "...").dump();
    }
    default: return value.dump();
  }
}

void JsonReader::TypeError(std::string_view expected) {
  std::string reason = "expected ";
  reason += expected;
  reason += ", got ";
  reason += Describe(*value_);
  Error(std::move(reason));
}

void JsonReader::LibraryError(const nlohmann::json::exception& e) {
  std::string what = e.what();
  // "[json.exception.type_error.302] type must be number, but is string"
  if (!what.empty() && what[0] == '[') {
    if (auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
  }
  Error(std::move(what));
}

bool JsonReader::CheckIsObject() {
  if (value_->is_object()) return true;
  // Each Member call comes through here; the flag leaves one error for a value of the wrong type
  // instead of one per field.
  if (!notObjectReported_) {
    notObjectReported_ = true;
    TypeError("an object");
  }
  return false;
}

bool JsonReader::ExpectObject() { return CheckIsObject(); }

bool JsonReader::ExpectArray() {
  if (value_->is_array()) return true;
  TypeError("an array");
  return false;
}

// A member that is null counts as absent here, while Member returns it. Asking doesn't mark the
// member as used.
bool JsonReader::Has(std::string_view key) const {
  if (!value_->is_object()) return false;
  auto it = value_->find(key);
  return it != value_->end() && !it->is_null();
}

// Marks a member as known without reading it; an absent one is no error.
void JsonReader::Allow(std::string_view key) {
  if (!value_->is_object()) return;
  auto it = value_->find(key);
  if (it != value_->end()) used_.push_back(&*it);
}

const Json* JsonReader::Member(std::string_view key, bool required) {
  if (!CheckIsObject()) return nullptr;
  auto it = value_->find(key);
  if (it == value_->end()) {
    if (required) ErrorAt(key, "missing required field");
    return nullptr;
  }
  used_.push_back(&*it);
  return &*it;
}

void JsonReader::RejectUnknown() {
  if (!value_->is_object()) return;
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    const Json* v = &it.value();
    // Members are matched by address, which holds as long as the document isn't changed during
    // reading.
    if (std::find(used_.begin(), used_.end(), v) != used_.end()) continue;
    ErrorAt(it.key(), "unknown field");
    used_.push_back(v);  // report each member once
  }
}

bool JsonReader::CheckRange(double value) {
  if (range_.min && value < *range_.min) {
    Error("must be at least " + FormatNumber(*range_.min) + ", got " + Describe(*value_));
    return false;
  }
  if (range_.max && value > *range_.max) {
    Error("must be at most " + FormatNumber(*range_.max) + ", got " + Describe(*value_));
    return false;
  }
  return true;
}

bool JsonReader::ReadInteger(int64_t lo, uint64_t hi, int64_t& asSigned, uint64_t& asUnsigned) {
  const Json& v = *value_;
  auto outOfRange = [&] {
    Error("expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
          Describe(v));
    return false;
  };
  // Tested first because is_number_integer is also true for unsigned values, and one above
  // INT64_MAX would turn negative in the signed branch.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > hi) return outOfRange();
    asUnsigned = u;
    asSigned = static_cast<int64_t>(u);  // only used when it fits (hi bounds it for signed types)
    return true;
  }
  if (v.is_number_integer()) {
    int64_t s = v.get<int64_t>();
    // A negative s would become huge as unsigned, so only positive values are compared with hi.
    if (s < lo || (s > 0 && static_cast<uint64_t>(s) > hi)) return outOfRange();
    asSigned = s;
    asUnsigned = static_cast<uint64_t>(s);
    return true;
  }
  // Numbers written as 3.0 or 1e3 arrive as floats and are accepted when whole. The checks for
  // both ends come before the casts, because casting a double that doesn't fit is undefined.
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (d != std::floor(d)) {
      TypeError("an integer");
      return false;
    }
    // 2^63 and 2^64 are exact doubles; compare against them to stay clear of rounding.
    if (d < static_cast<double>(lo) || d >= 18446744073709551616.0 ||
        (d >= 0 && static_cast<uint64_t>(d) > hi))
      return outOfRange();
    // A negative double can't be cast to unsigned directly, so it goes through the signed type.
    if (d < 0) {
      asSigned = static_cast<int64_t>(d);
      asUnsigned = static_cast<uint64_t>(asSigned);
    } else {
      asUnsigned = static_cast<uint64_t>(d);
      asSigned = static_cast<int64_t>(asUnsigned);
    }
    return true;
  }
  TypeError("an integer");
  return false;
}

bool JsonReader::ReadEnumValue(const std::vector<std::pair<std::string_view, int64_t>>& table,
                               int64_t& out) {
  const Json& v = *value_;
  std::string expected = "one of " + NameList(table);
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    for (auto& [name, value] : table)
      if (name == s) {
        out = value;
        return true;
      }
    TypeError(expected);
    return false;
  }
  // Numbers match a listed value, so with low = 0 and high = 1, 1.0 gives 1. Both 7 and 1.5 end in
  // the same "one of" message: a fraction skips ReadInteger, and errors that ReadInteger added are
  // dropped.
  if (v.is_number()) {
    int64_t s = 0;
    uint64_t u = 0;
    if (!v.is_number_float() || v.get<double>() == std::floor(v.get<double>())) {
      size_t before = ErrorCount();
      if (ReadInteger(INT64_MIN, INT64_MAX, s, u)) {
        for (auto& entry : table)
          if (entry.second == s) {
            out = s;
            return true;
          }
      }
      shared_->errors.resize(before);  // one message for every kind of bad number
    }
  }
  TypeError(expected);
  return false;
}

// --- value readers ---------------------------------------------------------------------------

void ReadValue(JsonReader& r, bool& out) {
  // 0, 1 and "true" are refused.
  if (r.json().is_boolean())
    out = r.json().get<bool>();
  else
    r.TypeError("true or false");
}

namespace {
bool ReadNumber(JsonReader& r, double& out, double limit) {
  if (!r.json().is_number()) {
    r.TypeError("a number");
    return false;
  }
  double d = r.json().get<double>();
  // Compared as a double before any narrowing: 1e39 is a finite double but more than FLT_MAX.
  if (!std::isfinite(d) || std::fabs(d) > limit) {
    r.Error("number too large, got " + JsonReader::Describe(r.json()));
    return false;
  }
  if (!r.CheckRange(d)) return false;
  out = d;
  return true;
}
}  // namespace

void ReadValue(JsonReader& r, float& out) {
  double d = 0;
  if (ReadNumber(r, d, FLT_MAX)) out = static_cast<float>(d);
}

void ReadValue(JsonReader& r, double& out) {
  double d = 0;
  if (ReadNumber(r, d, DBL_MAX)) out = d;
}

void ReadValue(JsonReader& r, std::string& out) {
  if (r.json().is_string())
    out = r.json().get_ref<const std::string&>();
  else
    r.TypeError("a string");
}

namespace {
// Reads an array of `min`..`max` numbers into `dst`; returns false (with an error) otherwise.
bool ReadNumberArray(JsonReader& r, float* dst, size_t min, size_t max, const char* shape) {
  size_t n = r.json().size();
  if (n < min || n > max) {
    r.Error(std::string("expected ") + shape + ", got an array of " + std::to_string(n));
    return false;
  }
  // Starts from the current values, so an element left out of the array keeps its own. dst[2] and
  // dst[3] are read only when max says they exist.
  float tmp[4] = {dst[0], dst[1], max > 2 ? dst[2] : 0, max > 3 ? dst[3] : 0};
  if (!r.ForEachElement([&](size_t i, JsonReader& e) { e.Read(tmp[i]); })) return false;
  std::copy(tmp, tmp + max, dst);
  return true;
}
}  // namespace

void ReadValue(JsonReader& r, Vec2& out) {
  const Json& v = r.json();
  if (v.is_array()) {
    float c[2] = {out.x, out.y};
    if (ReadNumberArray(r, c, 2, 2, "[x, y]")) out = {c[0], c[1]};
  } else if (v.is_object()) {
    Vec2 tmp = out;
    // The error count shows whether a field failed or an unknown one turned up; out is replaced
    // only when neither happened.
    size_t before = r.ErrorCount();
    r.Field("x", tmp.x, r.range());
    r.Field("y", tmp.y, r.range());
    r.RejectUnknown();
    if (r.ErrorCount() == before) out = tmp;
  } else {
    r.TypeError(R"([x, y] or {"x": .., "y": ..})");
  }
}

void ReadValue(JsonReader& r, Vec3& out) {
  const Json& v = r.json();
  if (v.is_array()) {
    // [x, y] keeps z as it is, so a scale stays 1 deep and a position stays at its depth.
    float c[3] = {out.x, out.y, out.z};
    if (ReadNumberArray(r, c, 2, 3, "[x, y] or [x, y, z]")) out = {c[0], c[1], c[2]};
  } else if (v.is_object()) {
    Vec3 tmp = out;
    size_t before = r.ErrorCount();
    r.Field("x", tmp.x, r.range());
    r.Field("y", tmp.y, r.range());
    // z may be left out, and tmp then keeps the old depth.
    r.Optional("z", tmp.z, r.range());
    r.RejectUnknown();
    if (r.ErrorCount() == before) out = tmp;
  } else {
    r.TypeError(R"([x, y], [x, y, z] or {"x": .., "y": .., "z": ..})");
  }
}

void ReadValue(JsonReader& r, Color& out) {
  const Json& v = r.json();
  constexpr const char* kShapes = R"("#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with channels 0 to 1)";
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    Color c;
    if (s.size() > 1 && s[0] == '#' && Color::FromHex(s.c_str(), c))
      out = c;
    else
      r.TypeError(std::string("a colour ") + kShapes);
    return;
  }
  if (!v.is_array()) {
    r.TypeError(std::string("a colour ") + kShapes);
    return;
  }
  // Alpha starts at 1 rather than at the current value, so [1, 0, 0] gives an opaque red whatever
  // out held before.
  float c[4] = {out.r, out.g, out.b, 1.0f};
  size_t n = v.size();
  // Checked before the loop, which writes to c by index and has room for four.
  if (n < 3 || n > 4) {
    r.Error("expected a colour [r, g, b] or [r, g, b, a], got an array of " + std::to_string(n));
    return;
  }
  bool ok = r.ForEachElement([&](size_t i, JsonReader& e) {
    // A failed read has already been reported; going on would test the old channel.
    if (!e.Read(c[i])) return;
    if (c[i] < 0 || c[i] > 1) e.Error("colour channels go from 0 to 1, got " + JsonReader::Describe(e.json()));
  });
  if (ok) out = {c[0], c[1], c[2], c[3]};
}

}  // namespace hr
