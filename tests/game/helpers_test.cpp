// Number texts, time stamps, the game clock, weighted picks and child lookup.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"
#include "util/game_clock.h"
#include "util/sprite2d_helper.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "util/project_helper.h"
#include "util/script_utils.h"
#include "util/time_stamp_helper.h"

namespace hayride {
namespace {

// Checks the small helpers with fixed inputs and exact results: tables of values for the number
// texts, and short scenarios for the time stamps, the clock, the weighted pick, child lookup,
// sprite sizes and the button shake. The clock is shared by the whole process, so a test that pins
// or moves it releases it at the end. Tests that build nodes create an engine first, since the
// nodes live in it. The random pick is seeded, which makes its measured frequencies repeatable.
struct LongCase {
  int64_t num;
  bool decimals;
  const char* text;
};

class ShowNumberLong : public ::hayride::testing_support::ProcessStateTestWithParam<LongCase> {};
TEST_P(ShowNumberLong, Text) {
  EXPECT_EQ(ProjectHelper::ShowNumber(GetParam().num, GetParam().decimals), GetParam().text);
}
// The unit is picked before rounding, so 9999999 stays in thousands and becomes 10000K, and
// 999999999 becomes 1000M. Shortening starts at 10000, decimals are cut to two places with
// trailing zeros dropped (12345 gives 12.35K), and a negative number is written out in full.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowNumberLong,
    ::testing::Values(LongCase{9999, true, "9999"}, LongCase{12345, true, "12.35K"},
                      LongCase{12345, false, "12K"}, LongCase{10000, true, "10K"},
                      LongCase{9999999, true, "10000K"}, LongCase{25000000, true, "25M"},
                      LongCase{1500000000, true, "1.5B"}, LongCase{0, true, "0"},
                      LongCase{-50000, true, "-50000"}, LongCase{999999999, false, "1000M"}));

struct FloatCase {
  float num;
  const char* text;
};
class ShowNumberFloat : public ::hayride::testing_support::ProcessStateTestWithParam<FloatCase> {};
// Floats follow their own rules: small values lose their fraction towards zero (-123.9 gives
// -123), and 1.5e9 still reads as 1500M where the integer version says 1.5B. NaN gives 0, large
// negatives stop at the lowest 32-bit integer, and positive infinity is shown as the largest float
// divided by a billion.
TEST_P(ShowNumberFloat, Text) { EXPECT_EQ(ProjectHelper::ShowNumber(GetParam().num, true), GetParam().text); }
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Values no caller means to pass (a bonus gone wrong, a division by zero) still give digits, and
// never a conversion the language leaves undefined.
INSTANTIATE_TEST_SUITE_P(Cases, ShowNumberFloat,
                         ::testing::Values(FloatCase{1.5e9f, "1500M"}, FloatCase{2e10f, "20B"},
                                           FloatCase{123.9f, "123"}, FloatCase{0.0f, "0"},
                                           FloatCase{-123.9f, "-123"}, FloatCase{12345.0f, "12.35K"},
                                           FloatCase{kNaN, "0"}, FloatCase{-5e9f, "-2147483648"},
                                           FloatCase{-kInf, "-2147483648"},
                                           FloatCase{kInf, "340282319518164021036097470464B"}));

// A balance read as a double (the largest gold a saved game can hold reads as 2^63) rounds to a
// count the int64 texts can show, never past the range into a negative number.
TEST(ProjectHelperTest, RoundCountHoldsToTheInt64Range) {
  // As a double, the int64 maximum becomes 2^63, one more than an int64 can hold, so it has to be
  // caught before the conversion.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  // Halves round away from zero (2.5 to 3, -2.5 to -3) and NaN counts as 0. The last input is 2^53
  // + 1, which a double can't hold: it is already 9007199254740992 when the call is made.
  const std::pair<double, int64_t> cases[] = {
      {2.5, 3}, {-2.5, -3}, {1234567.4, 1234567}, {0.0, 0}, {std::nan(""), 0},
      {static_cast<double>(kMax), kMax}, {1e30, kMax}, {std::numeric_limits<double>::infinity(), kMax},
      {-1e30, kMin}, {9007199254740993.0, 9007199254740992}};
  for (const auto& [v, want] : cases) EXPECT_EQ(ProjectHelper::RoundCount(v), want) << v;
}

struct PercentCase {
  float value;
  const char* text;
};
class PercentStringTest : public ::hayride::testing_support::ProcessStateTestWithParam<PercentCase> {};
TEST_P(PercentStringTest, Text) { EXPECT_EQ(ProjectHelper::PercentString(GetParam().value), GetParam().text); }
// The sign is dropped, so -0.2 gives 20. 3e7 would be 3e9 percent, more than a 32-bit integer
// holds, so it stops at 2147483647, as do both infinities.
INSTANTIATE_TEST_SUITE_P(Cases, PercentStringTest,
                         ::testing::Values(PercentCase{0.125f, "12"}, PercentCase{0.375f, "38"},  // halves to even
                                           PercentCase{0.15f, "15"}, PercentCase{-0.2f, "20"},
                                           PercentCase{kNaN, "0"}, PercentCase{-kNaN, "0"},
                                           PercentCase{3e7f, "2147483647"}, PercentCase{-3e7f, "2147483647"},
                                           PercentCase{kInf, "2147483647"}, PercentCase{-kInf, "2147483647"}));

TEST(ProjectHelperTest, DiscountAndVectorTexts) {
  EXPECT_FLOAT_EQ(ProjectHelper::TempDiscount(100, 1), 100);
  // The first step leaves the price alone and each further one multiplies it by 1.1, so step 3
  // turns 100 into about 121.
  EXPECT_FLOAT_EQ(ProjectHelper::TempDiscount(100, 3), 100 * 1.1f * 1.1f);
  EXPECT_EQ(ProjectHelper::ToFString(hr::Vec2{1.5f, 2}), "(x:1.5,y:2)");
}

TEST(TimeStampTest, ClockTextsAndOffsets) {
  // 3725 is 1 × 3600 + 2 × 60 + 5. Whole days are dropped from the text: 90000 s is 25 hours and
  // reads as one hour.
  EXPECT_EQ(TimeStampHelper::SecondToTimeStr(3725), "1时2分5秒");
  EXPECT_EQ(TimeStampHelper::SecondToTimeStr(90000), "1时0分0秒");
  // The result is the first stamp minus the second, so it is negative when the first is the
  // earlier one.
  EXPECT_EQ(TimeStampHelper::CalcTimeStampOffeset("1700000100", "1700000000"), 100);
  EXPECT_EQ(TimeStampHelper::CalcTimeStampOffeset("1700000000", "1700000100"), -100);
  EXPECT_EQ(TimeStampHelper::CalcTimeStampOffeset(int64_t{50}, "20"), 30);
  // Digits at the front don't count: the text is rejected as a whole and does not read as 12.
  EXPECT_EQ(TimeStampHelper::ParseStamp("12ab"), 0) << "bad text reads 0 instead of throwing";
  EXPECT_DOUBLE_EQ(TimeStampHelper::MillisecondsToMinute(90000), 1.5);
}

TEST(TimeStampTest, PinnedClockAndCalendarRoundTrip) {
  DateTime eve{2026, 12, 31, 23, 59, 0, 600};
  GameClock::Pin(eve);
  EXPECT_EQ(TimeStampHelper::GetTimeStamp_Second(),
            TimeStampHelper::DateTimeToTimeStamp_Second({2026, 12, 31, 23, 59, 1, 0}))
      << "600 ms rounds up to the next second";
  // Two minutes on from 23:59:00.600 is 00:01:00.600, so this one step carries into a new day,
  // month and year.
  GameClock::Advance(120);
  DateTime later = GameClock::LocalNow();
  EXPECT_EQ(later.year, 2027);
  EXPECT_EQ(later.month, 1);
  EXPECT_EQ(later.day, 1);
  EXPECT_EQ(later.hour, 0);
  EXPECT_EQ(later.minute, 1);
  EXPECT_EQ(later.dayOfWeek, 5) << "2027-01-01 is a Friday";
  // The stamp in seconds rounds the 600 ms up, which is why the way back gives second 1 and not 0.
  std::string stamp = TimeStampHelper::GetTimeStamp_SecondStr();
  DateTime back = TimeStampHelper::SecondTimeStampToDateTime(stamp);
  EXPECT_EQ(back.minute, 1);
  EXPECT_EQ(back.second, 1);
  // Unlike the stamp in seconds, this one keeps the milliseconds, so the round trip returns the
  // same time exactly.
  EXPECT_EQ(TimeStampHelper::TimeStampToDateTime(TimeStampHelper::GetTimeStamp()), later);
  // 1970-01-01 12:00 is half a day: it rounds away from zero to day 1.
  GameClock::Pin({1970, 1, 1, 12, 0, 0, 0});
  EXPECT_EQ(TimeStampHelper::GetTimeStamp_Day(), 1);
  GameClock::Release();
  EXPECT_FALSE(GameClock::IsPinned());
}

TEST(TimeStampTest, RealClockIsLocalUnixTime) {
  int64_t a = TimeStampHelper::GetTimeStamp_Second();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The stamp is Unix time plus the local offset: two hours east of UTC it runs 7200 ahead of
  // std::time. The tolerance covers the moment between the two readings.
  EXPECT_NEAR(static_cast<double>(a), static_cast<double>(now + local.tm_gmtoff), 2.0);
  // Moves a clock that is not pinned, which goes on running from the shifted time.
  GameClock::Advance(3600);
  EXPECT_NEAR(static_cast<double>(TimeStampHelper::GetTimeStamp_Second() - a), 3600.0, 2.0);
  GameClock::Release();
}

TEST(TimeStampTest, ClockMovesStopAHundredYearsOutAndRefuseNonNumbers) {
  const DateTime start{2026, 6, 1, 12, 0, 0, 0};
  const int64_t base = GameClock::ToLocalMillis(start);
  const int64_t limit = static_cast<int64_t>(GameClock::kMaxShiftSeconds * 1000);
  struct Case {
    const char* what;
    std::vector<double> moves;
    int64_t shift;   // milliseconds from the start afterwards
    bool lastInFull;  // what the last Advance answered
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The total shift is what gets capped, and the excess is forgotten: after 9e15 the clock stands
  // at the limit, and going back a day lands exactly 86400000 ms below it. The last two rows keep
  // the 3600 s already made and answer false for the move that was not a number.
  const Case cases[] = {
      {"ordinary moves add up", {86400, -3600}, 82800000, true},
      {"a huge move stops at the limit", {1e300}, limit, false},
      {"repeated huge moves never wrap", {9e15, 9e15}, limit, false},
      {"back as far as it goes", {-9e15, -9e15}, -limit, false},
      {"back from the limit is ordinary again", {9e15, -86400}, limit - 86400000, true},
      {"not a number changes nothing", {3600, nan}, 3600000, false},
      {"nor does infinity", {3600, inf, -inf}, 3600000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pinning again for each row starts its shift from zero, so no row inherits the moves of the
    // one before.
    GameClock::Pin(start);
    bool inFull = true;
    // Overwritten on each move, so what remains is the answer to the last one, as the table
    // expects.
    for (double m : c.moves) inFull = GameClock::Advance(m);
    EXPECT_EQ(GameClock::LocalMillis() - base, c.shift);
    EXPECT_EQ(inFull, c.lastInFull);
    DateTime now = GameClock::LocalNow();
    // One year of slack, since a hundred years counted in seconds need not end in the same
    // calendar year as a hundred years on the calendar.
    EXPECT_GE(now.year, start.year - 101);
    EXPECT_LE(now.year, start.year + 101);
  }
  GameClock::Release();
}

TEST(ScriptUtilsTest, WeightedPick) {
  // A fixed seed repeats the same draws on each run, so the frequency check below can't fail by
  // chance.
  hr::Random::InitState(3);
  // With no weight at all there is nothing to choose by, and index 0 is the answer.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ScriptUtils::GetWeightRandom({0, 0}), 0);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ScriptUtils::GetWeightRandom({0, 5}), 1) << "only a weighted index can win";
  // The largest product wins, so a 3:1 weighting picks the first about 83% of the time, not 75%.
  int seen[2] = {0, 0};
  for (int i = 0; i < 4000; ++i) ++seen[ScriptUtils::GetWeightRandom({3, 1})];
  // With two even draws u and v, the second index wins when v exceeds 3u. That covers a triangle
  // of 1/3 × 1/2 = 1/6 of the unit square, leaving 5/6, or about 0.83, for the first.
  EXPECT_NEAR(seen[0] / 4000.0, 0.83, 0.03);
  EXPECT_GT(seen[1], 0);
}

TEST(ScriptUtilsTest, ChildLookupPrefersDirectPathsThenDepthFirst) {
  hr::Engine engine;
  hr::Node* root = hr::Node::Create("root");
  hr::Node* a = hr::Node::Create("a", root);
  // This one lies a level deeper than the other "btn" but under the first child, so it tells a
  // depth-first search from a search level by level.
  hr::Node* deep = hr::Node::Create("btn", hr::Node::Create("inner", a));
  hr::Node* b = hr::Node::Create("b", root);
  hr::Node* shallow = hr::Node::Create("btn", b);
  EXPECT_EQ(ScriptUtils::FindTheChildNode(root, "btn"), deep) << "depth first across branches";
  EXPECT_EQ(ScriptUtils::FindTheChildNode(root, "b/btn"), shallow);
  EXPECT_EQ(ScriptUtils::FindTheChildNode(root, "nothing"), nullptr);
  struct Tag : hr::Component {};
  a->AddComponent<Tag>();
  shallow->AddComponent<Tag>();
  b->AddComponent<Tag>();
  // The name is looked up first and the component second. The first "btn" found carries no Tag,
  // and the search does not go on to the other one, which does.
  EXPECT_EQ(ScriptUtils::GetChildComponetScript<Tag>(root, "btn"), nullptr);
  // Three nodes carry a Tag, but the one on the nested button is not counted: just the root's
  // direct children are looked at.
  EXPECT_EQ(ScriptUtils::GetChildNodeComponets<Tag>(root).size(), 2u);
}

}  // namespace
}  // namespace hayride

namespace hayride {
namespace {

TEST(Sprite2DHelperTest, ViewAndSpriteFits) {
  hr::Engine engine;
  auto* cam = hr::Node::Create("cam")->AddComponent<hr::Camera>();
  cam->size = 5;
  hr::Vec2 screen = Sprite2DHelper::CalcScreenRatio();
  hr::Vec2 view = Sprite2DHelper::CalcScreenWorldSize(cam);
  // The camera's size is half the height it sees, so 5 gives 10. The width follows from the shape
  // of the screen.
  EXPECT_FLOAT_EQ(view.y, 10);
  EXPECT_FLOAT_EQ(view.x, 10 * screen.x / screen.y);

  // A 4 m × 1 m strip (400 × 100 px at 100 px per unit).
  auto strip = hr::Sprite::Create(nullptr, hr::RectF{0, 0, 400, 100}, {400, 100}, 100);
  EXPECT_EQ(Sprite2DHelper::CalcWrodSize(strip.get()), (hr::Vec2{4, 1}));
  // Without the last flag each axis is scaled on its own: the width by view.x / 4 and the height
  // by 10 / 1, which distorts the picture.
  hr::Vec2 stretch = Sprite2DHelper::ScaleSpriteToScreenSize(cam, strip.get(), false);
  EXPECT_FLOAT_EQ(stretch.x, view.x / 4);
  EXPECT_FLOAT_EQ(stretch.y, 10);
  // The strip is wider than the view, so covering the view takes the height's scale.
  hr::Vec2 cover = Sprite2DHelper::ScaleSpriteToScreenSize(cam, strip.get(), true);
  EXPECT_FLOAT_EQ(cover.x, 10);
  EXPECT_FLOAT_EQ(cover.y, 10);
  // The target is a width: 2 m from a strip 4 m wide needs a scale of 0.5.
  EXPECT_FLOAT_EQ(Sprite2DHelper::ScaleSpriteToWorldSize(strip.get(), 2), 0.5f);

  auto* sr = hr::Node::Create("s")->AddComponent<hr::SpriteRenderer>(strip);
  sr->node()->SetLocalScale({2, 3, 1});
  // The node's scale counts here: 4 × 2 by 1 × 3.
  EXPECT_EQ(Sprite2DHelper::GetSprite2dSize(sr), (hr::Vec2{8, 3}));
}

}  // namespace
}  // namespace hayride

namespace hayride {
namespace {

TEST(ProjectHelperTest, ButtonShakeRunsOnRealTimeAndDoesNotStack) {
  hr::Engine engine;
  hr::Node* n = hr::Node::Create("btn");
  auto* button = n->AddComponent<hr::Button>();
  hr::Time::SetTimeScale(0.001f);  // the level pause: the shake must still finish
  ProjectHelper::BtnShake(button);
  // A few frames in, the button must be away from its place, which proves that the shake has
  // started before the second call comes.
  engine.StepFrames(3);
  EXPECT_NE(n->localPosition().x, 0.0f);
  EXPECT_EQ(n->localPosition().y, 0.0f) << "horizontal only";
  // A second shake started now would take the shifted position as its home and could leave the
  // button off its place.
  ProjectHelper::BtnShake(button);  // ignored while the first runs
  engine.RunFor(0.35);
  EXPECT_FALSE(hr::Tweens::IsTweening(n));
  EXPECT_FLOAT_EQ(n->localPosition().x, 0.0f) << "back where it started";
}

}  // namespace
}  // namespace hayride
