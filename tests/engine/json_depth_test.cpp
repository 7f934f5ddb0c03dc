// The nesting check run before saved or authored JSON is parsed: one table of every case.
#include "engine/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace hr {
namespace {

// Writes all openers, then all closers: Nested(2) gives [[]], so the deepest level equals the
// argument.
std::string Nested(int depth, char open = '[', char close = ']') {
  return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}

TEST(JsonNesting, RefusesOnlyTextDeeperThanTheLimit) {
  struct Case {
    std::string name;
    std::string text;
    // Deepest level allowed, inclusive: [[]] reaches level 2, so it is refused at 1 but fits a
    // limit of 2.
    int maxDepth;
    bool refused;
  };
  // The count has to follow string and escape state: after an escaped backslash the next quote
  // closes the string, so the [[1]] behind it counts and reaches level 3. Closers at level 0 must
  // not push the count below zero: from -4, four openers would only climb back to 0 and slip under
  // a limit of 3.
  const Case cases[] = {
      {"empty text", "", 1, false},
      {"flat values", R"(1 "a" true null)", 0, false},
      {"one number", "1", 0, false},
      {"an empty array at one level", "[]", 1, false},
      {"an array inside it at one level", "[[]]", 1, true},
      {"exactly the limit", Nested(4), 4, false},
      {"one over the limit", Nested(5), 4, true},
      {"objects count like arrays", R"({"a":{"b":{"c":1}}})", 2, true},
      {"arrays and objects mixed, at the limit", R"({"a": [1, {"b": 2}]})", 3, false},
      {"arrays and objects mixed, one over", R"({"a": [1, {"b": 2}]})", 2, true},
      {"siblings do not add up", "[[1],[2],[3],[4]]", 2, false},
      {"empty siblings do not add up either", "[[], [], []]", 2, false},
      {"brackets inside strings do not count", R"(["[[[[{{{{"])", 1, false},
      {"brackets inside two strings do not count", R"(["[[[[", "{{{{"])", 1, false},
      {"an escaped quote does not end the string", R"(["\"[[[["])", 1, false},
      {"an escaped backslash does end it", R"(["\\",[[1]]])", 2, true},
      {"an escaped backslash before an empty array", R"(["\\", [[]]])", 2, true},
      {"unbalanced closers are left to the parser", "]]]][[", 2, false},
      {"stray closers do not make room", "]]]]" + std::string(3, '['), 3, false},
      {"stray closers do not make room for one more", "]]]]" + std::string(4, '['), 3, true},
      {"a hundred thousand deep", Nested(100000), kMaxJsonDepth, true},
      {"a hundred thousand objects never closed", std::string(100000, '{'), kMaxJsonDepth, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> problem = CheckJsonNesting(c.text, c.maxDepth);
    // Prints the message when text is refused unexpectedly; value_or covers the opposite failure,
    // where there is no message to read.
    EXPECT_EQ(problem.has_value(), c.refused) << problem.value_or("");
    if (problem) {
      // The message names the limit, not the depth found, so under one limit it reads the same
      // however deep the text goes.
      EXPECT_EQ(*problem, "nested too deep (over " + std::to_string(c.maxDepth) + " levels)");
    }
  }
}

}  // namespace
}  // namespace hr
