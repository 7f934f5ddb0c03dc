// Checked reading of JSON documents into C++ records.
//
// A JsonReader walks a parsed document, remembers where it is ("$.levels[3].duration") and
// collects every problem it meets as {file, path, reason} instead of throwing, so a settings
// file with three mistakes reports all three in one go:
//
//   JsonReader r(doc, "assets/settings/game.json");
//   r.Field("duration", rec.duration, {.min = 0});          // required
//   r.Optional("speed", rec.speed, 1.0f);                   // absent or null: the fallback
//   r.Object("combo", [&](JsonReader& c) { c.Field("holdTime", rec.holdTime); });
//   r.Array("levels", rec.levels, [&](JsonReader& e, LevelData& l) { e.Field("name", l.name); });
//   r.RejectUnknown();                                       // members nobody asked for
//   if (!r.IsOk()) Log::Error(r.FirstError());
//   // assets/settings/game.json: $.levels[3].duration: expected a number, got "abc"
//
// Value types: bool, integers (no fractions, range-checked), float/double (integers accepted),
// std::string, Vec2 ([x, y] or {"x":, "y":}), Vec3 ([x, y], [x, y, z] or an object), Color
// ("#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a] with channels 0..1), enums, std::vector,
// std::optional (null reads as empty) and std::map<std::string, T> of any of these.
//
// Own types plug in with a function found by argument-dependent lookup, in the type's namespace:
//
//   void ReadValue(hr::JsonReader& r, LevelData& l) { r.Field("duration", l.duration); ... }
//
// after which LevelData works as a Field, inside vectors and maps, and as a component field.
// Enums read by name when their namespace has `std::span<const hr::EnumName<E>> EnumNamesOf(E)`
// (an integer that is one of the listed values is accepted too), or from an explicit table
// (`r.Field("mode", m, kModeNames)`); other enums read as plain integers.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace hr {

// Authored data keeps its member order, so errors and unknown members come out in file order.
using Json = nlohmann::ordered_json;

struct JsonError {
  std::string file;
  std::string path;    // "$.levels[3].duration"; empty for problems with the file as a whole
  std::string reason;  // "expected a number, got \"abc\""
  // One line: "file: path: reason" (parts that are empty are left out).
  std::string Message() const;
};

// Inclusive bounds on a number: r.Field("duration", d, {.min = 0}). Applies to every number of
// the value read: the elements of a vector of numbers, the values of a map of numbers.
struct Range {
  std::optional<double> min{};
  std::optional<double> max{};
};

template <class E>
struct EnumName {
  std::string_view name;
  E value;
};
template <class E>
using EnumNames = std::span<const EnumName<E>>;

// An enum whose namespace provides `EnumNamesOf(E)` returning its name table.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumNamesOf(e) } -> std::convertible_to<EnumNames<E>>;
};

class JsonReader {
 public:
  // Reads `doc`; `file` is used in the messages. The document must outlive the reader.
  JsonReader(const Json& doc, std::string file);
  JsonReader(Json&&, std::string) = delete;  // the document would be gone before the reader
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;
  ~JsonReader();

  // --- results (shared by the reader and every reader made from it) ---------------------
  bool IsOk() const { return shared_->errors.empty(); }
  const std::vector<JsonError>& Errors() const { return shared_->errors; }
  size_t ErrorCount() const { return shared_->errors.size(); }
  // The first error as one line, or "" when there is none.
  std::string FirstError() const;
  // Every error, one per line.
  std::string AllErrors() const;

  // --- where the reader is ---------------------------------------------------------------
  const Json& json() const { return *value_; }
  const std::string& file() const { return shared_->file; }
  // JSON path of the value under the reader, "$" for the document.
  std::string Path() const;
  // The range that applies to the numbers of this value (see Range).
  const Range& range() const { return range_; }
  void SetRange(Range range) { range_ = range; }

  // Reports a problem with the value under the reader.
  void Error(std::string reason);
  // Reports a problem with member `key` of the object under the reader.
  void ErrorAt(std::string_view key, std::string reason);
  // Reports "expected <what>, got <the value>".
  void TypeError(std::string_view expected);
  // Short description of a value for messages: strings quoted, numbers as written, "an
  // object", "an array".
  static std::string Describe(const Json& value);
  // How a member appears in a path: ".name", or ["two words"] for keys that are not names.
  static std::string KeySegment(std::string_view key);

  // Checks the kind of the value under the reader, reporting a type error when it differs.
  bool ExpectObject();
  bool ExpectArray();

  // --- members of an object --------------------------------------------------------------
  // True when the member exists and is not null. Does not count as reading it.
  bool Has(std::string_view key) const;
  // Marks a member as read without reading it (so RejectUnknown leaves it alone).
  void Allow(std::string_view key);
  // Reports every member that no Field, Object, Array, Member or Allow asked for. Call it after
  // the members have been read.
  void RejectUnknown();

  // Required member: missing, or of the wrong type, is an error and `out` is left alone.
  template <class T>
  bool Field(std::string_view key, T& out, Range range = {}) {
    const Json* v = Member(key, /*required=*/true);
    if (!v) return false;
    JsonReader child(*this, key, *v, range);
    return child.Read(out);
  }
  // Optional member: absent or null keeps `out` as it is.
  template <class T>
  bool Optional(std::string_view key, T& out, Range range = {}) {
    const Json* v = Member(key, /*required=*/false);
    if (!v || v->is_null()) return true;
    JsonReader child(*this, key, *v, range);
    return child.Read(out);
  }
  // Optional member with a fallback: absent, null or wrong gives `fallback`.
  template <class T>
  bool Optional(std::string_view key, T& out, const std::type_identity_t<T>& fallback,
                Range range = {}) {
    out = fallback;
    const Json* v = Member(key, /*required=*/false);
    if (!v || v->is_null()) return true;
    JsonReader child(*this, key, *v, range);
    bool ok = child.Read(out);
    if (!ok) out = fallback;
    return ok;
  }
  // Enum members read through an explicit name table.
  template <class E>
    requires std::is_enum_v<E>
  bool Field(std::string_view key, E& out, std::type_identity_t<EnumNames<E>> names) {
    const Json* v = Member(key, /*required=*/true);
    if (!v) return false;
    JsonReader child(*this, key, *v, {});
    return child.ReadEnum(out, names);
  }
  template <class E>
    requires std::is_enum_v<E>
  bool Optional(std::string_view key, E& out, std::type_identity_t<E> fallback,
                std::type_identity_t<EnumNames<E>> names) {
    out = fallback;
    const Json* v = Member(key, /*required=*/false);
    if (!v || v->is_null()) return true;
    JsonReader child(*this, key, *v, {});
    return child.ReadEnum(out, names);
  }

  // Required object member, read by `fn(JsonReader&)`.
  template <class F>
  bool Object(std::string_view key, F&& fn) {
    return ObjectImpl(key, fn, true);
  }
  // Optional object member: `fn` runs only when it is present and not null.
  template <class F>
  bool OptionalObject(std::string_view key, F&& fn) {
    return ObjectImpl(key, fn, false);
  }
  // Required array member; `fn(JsonReader& element, T& item)` fills each item. `out` is
  // replaced only when every element read cleanly.
  template <class T, class F>
  bool Array(std::string_view key, std::vector<T>& out, F&& fn) {
    return ArrayImpl(key, out, fn, true);
  }
  // Optional array member: absent or null keeps `out`.
  template <class T, class F>
  bool OptionalArray(std::string_view key, std::vector<T>& out, F&& fn) {
    return ArrayImpl(key, out, fn, false);
  }

  // Runs `fn(JsonReader& member)` on a member of any kind. An absent (or, when optional, null)
  // member is an error only when required.
  template <class F>
  bool Visit(std::string_view key, F&& fn, bool required = true) {
    const Json* v = Member(key, required);
    if (!v) return !required;
    if (!required && v->is_null()) return true;
    JsonReader child(*this, key, *v, {});
    size_t before = ErrorCount();
    child.Guarded([&] { fn(child); });
    return ErrorCount() == before;
  }

  // The member for reading by hand (marked as read), or null when it is absent. A missing
  // required member is reported.
  const Json* Member(std::string_view key, bool required);

  // --- the value under the reader --------------------------------------------------------
  // Reads the value under the reader into `out` through ReadValue. Returns true when no error
  // was added. Scalars are left alone on failure.
  template <class T>
  bool Read(T& out) {
    size_t before = ErrorCount();
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      T tmp = out;
      Guarded([&] { ReadValue(*this, tmp); });
      if (ErrorCount() == before) out = tmp;
    } else {
      Guarded([&] { ReadValue(*this, out); });
    }
    return ErrorCount() == before;
  }
  // Reads an enum by name (or by one of the listed integer values).
  template <class E>
  bool ReadEnum(E& out, EnumNames<E> names) {
    std::vector<std::pair<std::string_view, int64_t>> table;
    table.reserve(names.size());
    for (auto& n : names) table.emplace_back(n.name, static_cast<int64_t>(n.value));
    int64_t v = 0;
    if (!ReadEnumValue(table, v)) return false;
    out = static_cast<E>(v);
    return true;
  }

  // Each element of the array under the reader: fn(size_t index, JsonReader& element).
  template <class F>
  bool ForEachElement(F&& fn) {
    if (!ExpectArray()) return false;
    size_t before = ErrorCount();
    for (size_t i = 0; i < value_->size(); ++i) {
      JsonReader e(*this, i, (*value_)[i], range_);
      e.Guarded([&] { fn(i, e); });
    }
    return ErrorCount() == before;
  }
  // Each member of the object under the reader: fn(std::string_view key, JsonReader& value).
  // Every member counts as read.
  template <class F>
  bool ForEachMember(F&& fn) {
    if (!ExpectObject()) return false;
    size_t before = ErrorCount();
    for (auto it = value_->begin(); it != value_->end(); ++it) {
      used_.push_back(&it.value());
      JsonReader e(*this, std::string_view(it.key()), it.value(), range_);
      e.Guarded([&] { fn(std::string_view(it.key()), e); });
    }
    return ErrorCount() == before;
  }

  // Runs `fn`, turning a JSON library exception thrown by hand-written reading code into an
  // error at this reader's path.
  template <class F>
  void Guarded(F&& fn) {
    try {
      fn();
    } catch (const nlohmann::json::exception& e) {
      LibraryError(e);
    }
  }

  // Used by the number readers: checks `value` against range() and reports a violation.
  bool CheckRange(double value);
  // Used by the integer reader: true when the value under the reader is an integer within
  // [lo, hi] (integral numbers written with a fraction, like 2.0, count).
  bool ReadInteger(int64_t lo, uint64_t hi, int64_t& asSigned, uint64_t& asUnsigned);

 private:
  struct Shared {
    std::string file;
    std::vector<JsonError> errors;
  };
  JsonReader(JsonReader& parent, std::string_view key, const Json& value, Range range);
  JsonReader(JsonReader& parent, size_t index, const Json& value, Range range);

  template <class F>
  bool ObjectImpl(std::string_view key, F& fn, bool required) {
    const Json* v = Member(key, required);
    if (!v) return !required;
    if (!required && v->is_null()) return true;
    JsonReader child(*this, key, *v, {});
    if (!child.ExpectObject()) return false;
    size_t before = ErrorCount();
    child.Guarded([&] { fn(child); });
    return ErrorCount() == before;
  }
  template <class T, class F>
  bool ArrayImpl(std::string_view key, std::vector<T>& out, F& fn, bool required) {
    const Json* v = Member(key, required);
    if (!v) return !required;
    if (!required && v->is_null()) return true;
    JsonReader child(*this, key, *v, {});
    if (!child.ExpectArray()) return false;
    size_t before = ErrorCount();
    std::vector<T> items;
    items.reserve(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
      JsonReader e(child, i, (*v)[i], {});
      T item{};
      e.Guarded([&] { fn(e, item); });
      items.push_back(std::move(item));
    }
    if (ErrorCount() != before) return false;
    out = std::move(items);
    return true;
  }
  bool ReadEnumValue(const std::vector<std::pair<std::string_view, int64_t>>& table, int64_t& out);
  void LibraryError(const nlohmann::json::exception& e);
  void AppendPath(std::string& out) const;
  bool CheckIsObject();

  std::unique_ptr<Shared> own_;  // set on the document reader only
  Shared* shared_;
  const Json* value_;
  JsonReader* parent_ = nullptr;
  std::string_view key_;
  size_t index_ = SIZE_MAX;  // element index when the reader is an array element
  Range range_;
  std::vector<const Json*> used_;  // members read so far
  bool notObjectReported_ = false;
};

// --- value readers (found by argument-dependent lookup through JsonReader) -----------------

void ReadValue(JsonReader& r, bool& out);
void ReadValue(JsonReader& r, float& out);
void ReadValue(JsonReader& r, double& out);
void ReadValue(JsonReader& r, std::string& out);
void ReadValue(JsonReader& r, Vec2& out);
void ReadValue(JsonReader& r, Vec3& out);
void ReadValue(JsonReader& r, Color& out);

template <std::integral I>
  requires(!std::same_as<I, bool>)
void ReadValue(JsonReader& r, I& out) {
  int64_t s = 0;
  uint64_t u = 0;
  constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<I>::min());
  constexpr uint64_t hi = static_cast<uint64_t>(std::numeric_limits<I>::max());
  if (!r.ReadInteger(lo, hi, s, u)) return;
  I value = std::is_signed_v<I> ? static_cast<I>(s) : static_cast<I>(u);
  if (r.CheckRange(static_cast<double>(value))) out = value;
}

template <NamedEnum E>
void ReadValue(JsonReader& r, E& out) {
  r.ReadEnum(out, EnumNames<E>(EnumNamesOf(E{})));
}

template <class E>
  requires(std::is_enum_v<E> && !NamedEnum<E>)
void ReadValue(JsonReader& r, E& out) {
  std::underlying_type_t<E> v{};
  if (r.Read(v)) out = static_cast<E>(v);
}

template <class T>
concept JsonReadable = requires(JsonReader& r, T& v) { ReadValue(r, v); };

template <class T>
void ReadValue(JsonReader& r, std::vector<T>& out) {
  std::vector<T> items;
  if (r.json().is_array()) items.resize(r.json().size());
  bool ok = r.ForEachElement([&](size_t i, JsonReader& e) { e.Read(items[i]); });
  if (ok) out = std::move(items);
}

template <class T>
void ReadValue(JsonReader& r, std::optional<T>& out) {
  if (r.json().is_null()) {
    out.reset();
    return;
  }
  T value = out.value_or(T{});
  if (r.Read(value)) out = std::move(value);
}

template <class T>
void ReadValue(JsonReader& r, std::map<std::string, T, std::less<>>& out) {
  std::map<std::string, T, std::less<>> items;
  bool ok = r.ForEachMember([&](std::string_view key, JsonReader& e) {
    T value{};
    if (e.Read(value)) items.emplace(std::string(key), std::move(value));
  });
  if (ok) out = std::move(items);
}

template <class T>
void ReadValue(JsonReader& r, std::map<std::string, T>& out) {
  std::map<std::string, T> items;
  bool ok = r.ForEachMember([&](std::string_view key, JsonReader& e) {
    T value{};
    if (e.Read(value)) items.emplace(std::string(key), std::move(value));
  });
  if (ok) out = std::move(items);
}

}  // namespace hr
