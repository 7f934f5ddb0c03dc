/*
 * Checks cubic Hermite curve evaluation against hand-worked values, then building, editing and the
 * JSON form of a curve. A table of cases feeds one parameterised test, so each row runs and fails
 * under its own name. The other tests build their own curves and share nothing. Together they pin
 * the edge rules: time outside the keys holds the end value, keys stay sorted by time, and an
 * empty curve evaluates to zero.
 */
#include "support/process_state.h"
#include "engine/curve.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <nlohmann/json.hpp>

namespace hr {
namespace {

struct HermiteCase {
  const char* name;
  // Key braces read time, value, in tangent, out tangent: {2, 1, 0, 0} is value 1 at time 2 with
  // flat tangents.
  Curve curve;
  float t;
  float expected;
};

class CurveEvaluate : public ::hayride::testing_support::ProcessStateTestWithParam<HermiteCase> {};

TEST_P(CurveEvaluate, MatchesHandComputedValue) {
  const HermiteCase& c = GetParam();
  EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

// Values worked out by hand from the Hermite basis: s is the fraction through the segment,
// h00 = 2s³-3s²+1, h10 = s³-2s²+s, h01 = -2s³+3s², h11 = s³-s², tangents scaled by the
// segment length.
INSTANTIATE_TEST_SUITE_P(
    Curve, CurveEvaluate,
    ::testing::Values(
        HermiteCase{"flat tangents, midpoint", Curve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.5f, 0.5f},
        HermiteCase{"flat tangents, quarter", Curve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.25f,
                    0.15625f},
        // dt = 2, m0 = 2*2: 0.125*4 + 0.5*1 = 1.
        HermiteCase{"out tangent scaled by segment length",
                    Curve({{0, 0, 0, 2}, {2, 1, 0, 0}}), 1.0f, 1.0f},
        // In tangent of the second key: h11(0.5) = -0.125, m1 = 4*1 → 0.5 - 0.5 = 0.
        HermiteCase{"in tangent of the end key", Curve({{0, 0, 0, 0}, {1, 1, 4, 0}}), 0.5f,
                    0.0f},
        // Second segment [1, 3] of three keys; s = 0.5, values 2 → 0 with flat tangents.
        HermiteCase{"later segment", Curve({{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}}), 2.0f,
                    1.0f},
        HermiteCase{"slope tangents reproduce the line", Curve::Linear(1, 2, 3, 6), 2.5f, 5.0f},
        HermiteCase{"before the first key", Curve({{1, 3, 5, 5}, {2, 7, 5, 5}}), -4.0f, 3.0f},
        HermiteCase{"after the last key", Curve({{1, 3, 5, 5}, {2, 7, 5, 5}}), 9.0f, 7.0f},
        HermiteCase{"on a key", Curve({{0, 0, 1, 1}, {1, 4, 0, 0}, {2, 1, 0, 0}}), 1.0f, 4.0f},
        HermiteCase{"one key", Curve({{0.5f, 8, 3, 3}}), 100.0f, 8.0f},
        HermiteCase{"one key, before it", Curve({{0.5f, 8, 3, 3}}), -100.0f, 8.0f},
        HermiteCase{"empty", Curve(), 0.3f, 0.0f},
        HermiteCase{"constant", Curve::Constant(2.5f), 0.7f, 2.5f},
        HermiteCase{"ease in-out quarter", Curve::EaseInOut(0, 10, 2, 20), 0.5f, 11.5625f}),
    [](const ::testing::TestParamInfo<HermiteCase>& info) {
      // Test names may hold only letters, digits and underscores and must be unique: "one key,
      // before it" becomes one_key__before_it. Two case names that differ only in punctuation
      // would collide.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Curve, HelpersSetTheirTangents) {
  // The slope is (6 - 2) / (3 - 1) = 2, expected on both sides of both keys, outer sides included.
  Curve line = Curve::Linear(1, 2, 3, 6);
  ASSERT_EQ(line.KeyCount(), 2u);
  for (const Keyframe& k : line.keys()) {
    EXPECT_FLOAT_EQ(k.inTangent, 2.0f);
    EXPECT_FLOAT_EQ(k.outTangent, 2.0f);
  }
  Curve ease = Curve::EaseInOut(0, 0, 1, 1);
  for (const Keyframe& k : ease.keys()) {
    EXPECT_EQ(k.inTangent, 0.0f);
    EXPECT_EQ(k.outTangent, 0.0f);
  }
}

TEST(Curve, KeysAreKeptInTimeOrder) {
  Curve c({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
  ASSERT_EQ(c.KeyCount(), 3u);
  EXPECT_EQ(c.keys()[0].time, 0.0f);
  EXPECT_EQ(c.keys()[2].time, 2.0f);
  // AddKey returns the index where the key landed: among times 0, 1 and 2, the new 1.5 goes to
  // index 2.
  EXPECT_EQ(c.AddKey(1.5f, 15), 2u);
  EXPECT_EQ(c.AddKey(-1, -10), 0u);
  EXPECT_EQ(c.StartTime(), -1.0f);
  EXPECT_EQ(c.EndTime(), 2.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 15.0f);
  // Drops the key at -1, so time 0 is first again and sampling at -1 holds its value 0 instead of
  // -10.
  c.RemoveKey(0);
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0.0f);
}

TEST(Curve, JsonRoundTripAndDefaults) {
  Curve c({{0, 0, 0, 1}, {1, 2, 3, 0}});
  nlohmann::json j = c;
  EXPECT_EQ(j["keys"][0]["out"], 1.0);
  EXPECT_EQ(j["keys"][1]["in"], 3.0);
  EXPECT_EQ(j.get<Curve>(), c);

  // Missing tangents read as flat; keys out of order are sorted.
  auto parsed = nlohmann::json::parse(R"({"keys":[{"time":1,"value":4},{"time":0,"value":2}]})")
                    .get<Curve>();
  ASSERT_EQ(parsed.KeyCount(), 2u);
  EXPECT_EQ(parsed.keys()[0], (Keyframe{0, 2, 0, 0}));
  // With flat tangents the midpoint is the plain average: 2 + 0.5 * (4 - 2) = 3.
  EXPECT_FLOAT_EQ(parsed.Evaluate(0.5f), 3.0f);

  // Unlike a tangent, a key's time has no default, and neither has the "keys" list below.
  EXPECT_THROW(nlohmann::json::parse(R"({"keys":[{"value":4}]})").get<Curve>(),
               nlohmann::json::exception);
  EXPECT_THROW(nlohmann::json::parse(R"({"points":[]})").get<Curve>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace hr
