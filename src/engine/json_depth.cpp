/*
 * Counts open brackets in one pass over the text, skipping string contents, and stops at the first
 * that goes past the limit.
 */
#include "engine/json_depth.h"

namespace hr {

std::optional<std::string> CheckJsonNesting(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // An escaped quote doesn't end the string: in "a\"[" the bracket is still text.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > maxDepth) return "nested too deep (over " + std::to_string(maxDepth) + " levels)";
        break;
      case ']':
      case '}':
        // Unbalanced closers are the parser's to report.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace hr
