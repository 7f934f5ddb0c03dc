/*
 * Turns JSON strings into media references in two steps: ReadName takes the string, with null
 * becoming an empty one, and then a check of its form decides whether the reference is set. Paths
 * are checked for their location and extension, names for their characters. A refused value is
 * reported through the reader and leaves the reference as it was.
 */
#include "core/settings/asset_refs.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/resources.h"

namespace hayride {

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  // The length test has to come first: for "svg" and ".json" the unsigned 3 - 5 would wrap round
  // and substr would throw.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Reads a string or null ("none"); false when the value is neither.
bool ReadName(hr::JsonReader& r, std::string& out) {
  if (r.json().is_null()) {
    out.clear();
    return true;
  }
  if (!r.json().is_string()) {
    r.TypeError("a string or null");
    return false;
  }
  out = r.json().get<std::string>();
  return true;
}

// A file path relative to the assets folder that ends in one of `extensions`.
bool CheckFilePath(hr::JsonReader& r, const std::string& path,
                   std::initializer_list<std::string_view> extensions, std::string_view what) {
  // Empty means none, so it passes before the extension test that would refuse it.
  if (path.empty()) return true;
  auto resolved = hr::Resources::Path(path);
  if (!resolved) {
    r.Error(resolved.error);
    return false;
  }
  // The match is exact in case, so "a.PNG" does not pass as ".png".
  bool known = std::any_of(extensions.begin(), extensions.end(),
                           [&](std::string_view ext) { return EndsWith(path, ext); });
  if (!known) {
    r.Error(std::string("expected ") + std::string(what) + ", got " + hr::JsonReader::Describe(r.json()));
    return false;
  }
  return true;
}

// Clip and material names: letters, digits and underscores.
bool CheckPlainName(hr::JsonReader& r, const std::string& name, std::string_view what) {
  // all_of is true for an empty name, which lets "none" through; "hit.wav" fails on its dot.
  bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (plain) return true;
  r.Error(std::string("expected ") + std::string(what) + " (letters, digits and _), got " +
          hr::JsonReader::Describe(r.json()));
  return false;
}

}  // namespace

void ReadValue(hr::JsonReader& r, NodeTemplateRef& out) {
  std::string path;
  if (ReadName(r, path) && CheckFilePath(r, path, {".json"}, "a node template file (.json)"))
    out.path = std::move(path);
}

void ReadValue(hr::JsonReader& r, SpriteRef& out) {
  std::string path;
  if (ReadName(r, path) && CheckFilePath(r, path, {".svg", ".png"}, "a picture file (.svg or .png)"))
    out.path = std::move(path);
}

void ReadValue(hr::JsonReader& r, SoundRef& out) {
  std::string name;
  if (ReadName(r, name) && CheckPlainName(r, name, "a sound clip name")) out.name = std::move(name);
}

void ReadValue(hr::JsonReader& r, MaterialRef& out) {
  std::string name;
  if (ReadName(r, name) && CheckPlainName(r, name, "a material name")) out.name = std::move(name);
}

}  // namespace hayride
