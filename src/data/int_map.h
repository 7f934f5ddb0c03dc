// IntMap: a map from int keys kept in the order the keys were first added, as the records store
// their collections (entries are never removed; assigning to an existing key keeps its place).
// Also the JSON text helpers of the records: compact text, maps as objects whose member names are
// the decimal keys, and checked readers that accept members in any order and never throw.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace hayride {

template <class V>
class IntMap {
 public:
  using Entry = std::pair<int32_t, V>;

  V* Find(int32_t key) {
    for (Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const V* Find(int32_t key) const { return const_cast<IntMap*>(this)->Find(key); }
  bool Contains(int32_t key) const { return Find(key) != nullptr; }

  // The value of `key`, added at the end (value-initialised) when it is new.
  V& operator[](int32_t key) {
    if (V* v = Find(key)) return *v;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  void Set(int32_t key, V value) { (*this)[key] = std::move(value); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

  bool operator==(const IntMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

namespace json_text {

using Json = nlohmann::ordered_json;

// Compact text; text that is not valid UTF-8 is written with replacement characters instead of
// failing.
std::string Dump(const Json& j);

template <class V, class ToJson>
Json MapToJson(const IntMap<V>& map, ToJson toJson) {
  Json j = Json::object();
  for (const auto& [key, value] : map) j[std::to_string(key)] = toJson(value);
  return j;
}

// Parsing. Every reader returns false with a short reason instead of throwing. Text nested deeper
// than hr::kMaxJsonDepth is refused before it is parsed.
bool Parse(std::string_view text, Json& out, std::string& why);

// The entries of a collection that could not be read, one description each ("member "3": …"). A
// reader given one leaves such entries out and reads the rest; without one, the first bad entry
// fails the whole value.
using Skipped = std::vector<std::string>;
// A member name that is the decimal text of a 32-bit int ("12", "-1").
bool ReadKey(const std::string& name, int32_t& out, std::string& why);
// A JSON integer within the 32-bit range.
bool ReadInt(const Json& j, int32_t& out, std::string& why);
bool ReadString(const Json& j, std::string& out, std::string& why);
bool ReadBool(const Json& j, bool& out, std::string& why);
// A required integer member of a nested record.
bool ReadIntMember(const Json& object, std::string_view name, int32_t& out, std::string& why);

// An object whose members are decimal keys, each value read with `readValue(json, V&, why)`.
// A value that is a collection itself may be read with `readValue(json, V&, why, skipped)`: the
// entries it leaves out are reported under its member, and the rest of it loads.
template <class V, class ReadValue>
bool ReadMap(const Json& j, IntMap<V>& out, ReadValue readValue, std::string& why,
             Skipped* skipped = nullptr) {
  if (!j.is_object()) {
    why = "expected an object";
    return false;
  }
  IntMap<V> map;
  for (const auto& [name, value] : j.items()) {
    int32_t key = 0;
    V v{};
    std::string problem;
    Skipped inner;
    bool ok = ReadKey(name, key, problem);  // the problem names the member already
    if (ok) {
      bool read = false;
      if constexpr (std::is_invocable_r_v<bool, ReadValue&, const Json&, V&, std::string&, Skipped*>)
        read = readValue(value, v, problem, skipped ? &inner : nullptr);
      else
        read = readValue(value, v, problem);
      if (!read) {
        problem = "member \"" + name + "\": " + problem;
        ok = false;
      }
    }
    if (ok) {
      for (std::string& s : inner) skipped->push_back("member \"" + name + "\", " + s);
      map.Set(key, std::move(v));
      continue;
    }
    if (!skipped) {
      why = std::move(problem);
      return false;
    }
    skipped->push_back(std::move(problem));
  }
  out = std::move(map);
  return true;
}

bool ReadIntList(const Json& j, std::vector<int32_t>& out, std::string& why, Skipped* skipped = nullptr);

}  // namespace json_text
}  // namespace hayride
