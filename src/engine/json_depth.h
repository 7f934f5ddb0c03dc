// A guard run before parsing JSON: the parser recurses once per nested array or object, so a
// document nested a hundred thousand levels deep would overflow the stack. Every JSON the game
// reads (assets, settings, saved records) is checked here first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hr {

// Empty when `text` nests arrays/objects at most maxDepth deep (brackets inside strings do not
// count); otherwise a message such as "nested too deep (over 256 levels)".
std::optional<std::string> CheckJsonNesting(std::string_view text, int maxDepth);

// Deeper than any authored or saved document needs, far shallower than the stack allows.
inline constexpr int kMaxJsonDepth = 256;

}  // namespace hr
