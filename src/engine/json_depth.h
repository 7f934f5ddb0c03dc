// A nesting-depth check run on JSON text before it is parsed. A parser that recurses (or a value
// that is freed recursively) can exhaust the stack on text nested thousands of levels deep; the
// check refuses such text first, in one pass and without recursion.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hr {

// The deepest nesting of arrays and objects any JSON the game reads may have.
inline constexpr int kMaxJsonDepth = 256;

// Empty when `text` nests arrays/objects at most maxDepth deep (brackets inside strings do not
// count); otherwise a message such as "nested too deep (over 64 levels)".
std::optional<std::string> CheckJsonNesting(std::string_view text, int maxDepth);

}  // namespace hr
