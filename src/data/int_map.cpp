/*
 * Turns record JSON into checked values and back into text. Parse makes the document, and the
 * readers then take it apart, each returning false with a reason in `why` when a value does not
 * fit. Failures pass upwards, with ReadIntMember adding the member's name to the reason it got
 * from ReadInt. The value readers write `out` only on success, so a caller's default survives a
 * failed read.
 */
#include "data/int_map.h"

#include <limits>

#include "data/player_prefs_game.h"
#include "engine/json_depth.h"

namespace hayride::json_text {

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool Parse(std::string_view text, Json& out, std::string& why) {
  // A refusal here sets `out` to null, while a syntax error below leaves it as the library's
  // discarded value. Callers should therefore go by the return value and not by `out`.
  if (std::optional<std::string> deep = hr::CheckJsonNesting(text, hr::kMaxJsonDepth)) {
    out = Json();
    why = *deep;
    return false;
  }
  out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) {
    why = "not valid JSON";
    return false;
  }
  return true;
}

bool ReadKey(const std::string& name, int32_t& out, std::string& why) {
  int64_t value = 0;
  // The name is parsed as 64 bits and then checked against the range, so "2147483648" is refused
  // and does not wrap to a negative key.
  if (!PlayerPrefsGame::ParseLong(name, value) || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    why = "member name \"" + name + "\" is not a 32-bit decimal integer";
    return false;
  }
  out = static_cast<int32_t>(value);
  return true;
}

bool ReadInt(const Json& j, int32_t& out, std::string& why) {
  // The library's is_number_integer is also true for unsigned numbers, so this test has to come
  // first: a value above the int64_t range would otherwise be converted wrongly. An unsigned value
  // that is too large falls through to the error, as does a float such as 3.0.
  if (j.is_number_unsigned()) {
    auto v = j.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      out = static_cast<int32_t>(v);
      return true;
    }
  } else if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      out = static_cast<int32_t>(v);
      return true;
    }
  }
  why = "expected a 32-bit integer, got " + Dump(j);
  return false;
}

bool ReadString(const Json& j, std::string& out, std::string& why) {
  if (!j.is_string()) {
    why = "expected a string, got " + Dump(j);
    return false;
  }
  out = j.get<std::string>();
  return true;
}

bool ReadBool(const Json& j, bool& out, std::string& why) {
  if (!j.is_boolean()) {
    why = "expected true or false, got " + Dump(j);
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool ReadIntMember(const Json& object, std::string_view name, int32_t& out, std::string& why) {
  if (!object.is_object()) {
    why = "expected an object, got " + Dump(object);
    return false;
  }
  auto it = object.find(std::string(name));
  if (it == object.end()) {
    why = "member \"" + std::string(name) + "\" is missing";
    return false;
  }
  // The reason gains the name in front, as in "count": expected a 32-bit integer, got true.
  if (!ReadInt(*it, out, why)) {
    why = "\"" + std::string(name) + "\": " + why;
    return false;
  }
  return true;
}

bool ReadIntList(const Json& j, std::vector<int32_t>& out, std::string& why, Skipped* skipped) {
  if (!j.is_array()) {
    why = "expected an array";
    return false;
  }
  // Entries collect in a local list, so a failure halfway leaves `out` as it was.
  std::vector<int32_t> list;
  list.reserve(j.size());
  size_t index = 0;
  for (const Json& e : j) {
    int32_t v = 0;
    std::string problem;
    if (ReadInt(e, v, problem)) {
      list.push_back(v);
    } else if (skipped) {
      skipped->push_back("entry " + std::to_string(index) + ": " + problem);
    } else {
      why = std::move(problem);
      return false;
    }
    // The index counts bad entries too, so messages give positions in the stored array: 4, "x", 9
    // yields 4, 9 and a note on entry 1.
    ++index;
  }
  out = std::move(list);
  return true;
}

}  // namespace hayride::json_text
