// References from the settings to authored media: node templates, pictures, sound clips and
// line materials. The settings only name them; whoever shows or plays one resolves the name.
//
// In JSON each is a string, or null (or "") for "none":
//   node template  "prefabs/items/enemy.json"  a template file under the assets folder
//   picture        "twemoji/1f414.svg"         the emoji art (linked next to the assets folder),
//                  or a .svg/.png under the assets folder
//   sound clip     "hit_chicken"               a clip of the game's sound library by name
//   material       "trail_glow"                a line material by name
// The readers check the form (a safe relative path with the right extension, a plain name), not
// that the file or clip exists.
#pragma once

#include <string>

#include "engine/json_reader.h"

namespace hayride {

struct NodeTemplateRef {
  std::string path;
  bool empty() const { return path.empty(); }
  bool operator==(const NodeTemplateRef&) const = default;
};

struct SpriteRef {
  std::string path;
  bool empty() const { return path.empty(); }
  bool operator==(const SpriteRef&) const = default;
};

struct SoundRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const SoundRef&) const = default;
};

struct MaterialRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const MaterialRef&) const = default;
};

void ReadValue(hr::JsonReader& r, NodeTemplateRef& out);
void ReadValue(hr::JsonReader& r, SpriteRef& out);
void ReadValue(hr::JsonReader& r, SoundRef& out);
void ReadValue(hr::JsonReader& r, MaterialRef& out);

}  // namespace hayride
