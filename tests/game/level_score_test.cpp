// The level's arithmetic: hit-point losses, points, the perfect bonus, the total, the grade and
// the diamonds, each a table of cases over the controller of a booted game.
#include <gtest/gtest.h>

#include "core/settings/game_setting.h"
#include "data/user_data.h"
#include "level_fixture_test.h"

namespace hayride::testing {
namespace {

// hpMax is also the starting value. damage is what the HP listener is told, which a floor does not
// shorten: 9 points against 4 hit points report 9 and leave 0.
struct HpCase {
  const char* name;
  int levelIndex;
  float levelMultiplier;
  float hpPunishBonus;
  int hpMax;
  int point;
  bool isBomb;
  int damage;
  int hpAfter;
};

class HpLoss : public LevelTest, public ::testing::WithParamInterface<HpCase> {};

// Each multiplier is a share added to 1. The points are scaled by the level's factor and cut to a
// whole number, then scaled by the punish bonus and rounded, and only then taken off the hit
// points.
TEST_P(HpLoss, TruncatesThenRoundsHalfToEvenAndClamps) {
  const HpCase& c = GetParam();
  Prepare(c.levelIndex);
  Scene().level.multiplier = c.levelMultiplier;
  Scene().hpMax = c.hpMax;
  // Starting full makes hpAfter equal hpMax minus damage wherever no floor applies: 30 − 8 = 22.
  Scene().SetHpCurrent(c.hpMax);
  Attributes().GameHpPunishMulti = c.hpPunishBonus;
  // No case expects −1, so a listener that is not called fails the comparison.
  int seenDamage = -1;
  level_->AddOnChange_HP([&](int, int damage, bool) { seenDamage = damage; });
  level_->TakePoints(c.point, c.isBomb);
  EXPECT_EQ(seenDamage, c.damage);
  EXPECT_EQ(Scene().HpCurrent(), c.hpAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HpLoss,
    ::testing::Values(
        // raw = trunc(1.5 × 3) = 4; × 1.25 = 5
        HpCase{"TruncatedThenScaled", 1, 0.5f, 0.25f, 30, 3, false, 5, 25},
        // raw 5 × 1.5 = 7.5 → 8 (even); raw 3 × 1.5 = 4.5 → 4 (even)
        HpCase{"HalfUpToEven", 1, 0.0f, 0.5f, 30, 5, false, 8, 22},
        HpCase{"HalfDownToEven", 1, 0.0f, 0.5f, 30, 3, false, 4, 26},
        HpCase{"NeverBelowZero", 1, 0.0f, 0.0f, 4, 9, false, 9, 0},
        // The first level of the first city cannot drop under 10.
        HpCase{"FirstLevelFloor", 0, 0.0f, 0.0f, 30, 25, false, 25, 10},
        HpCase{"FirstLevelAboveFloor", 0, 0.0f, 0.0f, 30, 5, false, 5, 25},
        HpCase{"BombTakesTheSame", 1, 0.0f, 0.0f, 30, 2, true, 2, 28}),
    [](const auto& info) { return info.param.name; });

// Index 1 is used because the level at index 0 stops at 10 hit points and could not be lost this
// way. No frame is run after the hit, so settling, the end of play and the disabled spawn point
// all have to happen inside TakePoints.
TEST_F(LevelTest, HitPointsAtZeroSettleTheLevelAsLost) {
  LevelData l = Prepare(1);
  level_->StartGame(l);
  // Lowered after StartGame, so that nothing it sets up can replace the 3 hit points the blow
  // below is meant to use up exactly.
  Scene().hpMax = 3;
  Scene().SetHpCurrent(3);
  level_->TakePoints(3, false);
  EXPECT_TRUE(Scene().AlreadySettle());
  EXPECT_FALSE(Scene().isPass);
  EXPECT_FALSE(level_->IsInPlayGame());
  EXPECT_EQ(level_->CalcScoreGrade(), ScoreGrade::C);
  EXPECT_EQ(Cities().GetCityLevelId(0), 0) << "a lost level unlocks nothing";
  EXPECT_FALSE(level_->GetEnemySpawnPoint()->IsEnabled());
  EXPECT_EQ(level_->CalcDiamond(), 0);
}

// All three multipliers are shares added to 1, so zero leaves the points alone and 0.5 turns 10
// into 15. The two attribute bonuses are summed first: 10 × (1 + 0.1 + 0.2) = 13.
struct PointCase {
  const char* name;
  float bonusMultiplier;
  float scoreBonus;
  float animalBonus;
  int point;
  int added;
};

class Points : public LevelTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(Points, MultiplyAndRoundHalfToEven) {
  const PointCase& c = GetParam();
  Prepare(1);
  Scene().level.bonusMultiplier = c.bonusMultiplier;
  Attributes().GameScoreBonudsMulti = c.scoreBonus;
  Attributes().AnimalScoreBonudsMulti = c.animalBonus;
  // Neither −1 is an expected result, so each of the two listeners has to fire for the case to
  // pass.
  int64_t total = -1, added = -1;
  level_->AddOnChange_GameScore([&](int64_t, int64_t a) { added = a; });
  level_->AddOnChange_TotalScore([&](int64_t t) { total = t; });
  level_->BonudsPoints(c.point);
  EXPECT_EQ(added, c.added);
  EXPECT_EQ(Scene().gameScore, c.added);
  // The score starts at zero and no perfect bonus has been earned, so the amount added, the stored
  // score and the announced total are the same number here.
  EXPECT_EQ(total, c.added);
}

INSTANTIATE_TEST_SUITE_P(Table, Points,
                         ::testing::Values(PointCase{"Plain", 0, 0, 0, 10, 10},
                                           PointCase{"LevelFactor", 0.5f, 0, 0, 10, 15},
                                           // 5 × 1.5 = 7.5 → 8; 3 × 1.5 = 4.5 → 4
                                           PointCase{"HalfToEvenUp", 0, 0.25f, 0.25f, 5, 8},
                                           PointCase{"HalfToEvenDown", 0.5f, 0, 0, 3, 4},
                                           PointCase{"BonusesAdd", 0, 0.1f, 0.2f, 10, 13}),
                         [](const auto& info) { return info.param.name; });

// whichNum is the hit's place in the perfect run, counted from 1; zero or less pays nothing.
struct PerfectCase {
  const char* name;
  int whichNum;
  int point;
  int64_t bonus;
};

class Perfect : public LevelTest, public ::testing::WithParamInterface<PerfectCase> {};

// From the settings: PerfectNum 3, BaseMultiple 1, GrowMultiple 0.5.
TEST_P(Perfect, GrowsPastThePerfectCount) {
  const PerfectCase& c = GetParam();
  const PerfectAttackData& p = root_->GetGameSetting().perfectAttack;
  // The bonuses in the table are worked out from these three settings. Checking them first makes a
  // retuned setting stop the test here rather than show up as a wrong bonus.
  ASSERT_EQ(p.PerfectNum, 3);
  ASSERT_FLOAT_EQ(p.BaseMultiple, 1.0f);
  ASSERT_FLOAT_EQ(p.GrowMultiple, 0.5f);
  Prepare(1);
  // Gives a level factor of 1.5, so 10 points become 15 before the perfect multiple is applied.
  Scene().level.bonusMultiplier = 0.5f;
  level_->PerfectBonuds(c.point, c.whichNum);
  EXPECT_EQ(level_->CalcPerfectScore(), c.bonus);
}

// Hits up to PerfectNum pay the base multiple, so the first and the third both give 1 × 15. Growth
// counts only the hits beyond it: the fifth is 5 − 3 = 2 past. That row also pins the truncation,
// since 2 × 10.5 would pay 21.
INSTANTIATE_TEST_SUITE_P(Table, Perfect,
                         ::testing::Values(PerfectCase{"NotBurning", 0, 10, 0},
                                           PerfectCase{"Negative", -1, 10, 0},
                                           PerfectCase{"FirstOfRun", 1, 10, 15},
                                           PerfectCase{"AtPerfectNum", 3, 10, 15},
                                           // (1 + 0.5 × 2) × trunc(1.5 × 7 = 10.5) = 2 × 10
                                           PerfectCase{"TwoPast", 5, 7, 20}),
                         [](const auto& info) { return info.param.name; });

// The grade depends on score / expect, but only for a passed level: a loss is C even at 5000
// points against 100.
struct GradeCase {
  const char* name;
  bool pass;
  int score;
  float expect;
  ScoreGrade grade;
};

class Grade : public LevelTest, public ::testing::WithParamInterface<GradeCase> {};

// Thresholds from the settings: S 1.0, A 0.75, B 0.5, inclusive.
TEST_P(Grade, FromTheShareOfTheExpectedScore) {
  const GradeCase& c = GetParam();
  Prepare(1);
  Scene().level.ExpectScore = c.expect;
  Scene().gameScore = c.score;
  // The pass flag reaches the grade through the settled scene, so Settle has to come before
  // CalcScoreGrade.
  Scene().Settle(c.pass, true);
  EXPECT_EQ(level_->CalcScoreGrade(), c.grade);
}

// Scores on a threshold and just under it (75 and 74 of 100) fix the comparison as inclusive. With
// nothing expected there is no share to divide out, and the level counts as fully met, an S.
INSTANTIATE_TEST_SUITE_P(Table, Grade,
                         ::testing::Values(GradeCase{"LostIsC", false, 5000, 100, ScoreGrade::C},
                                           GradeCase{"ExactlyS", true, 100, 100, ScoreGrade::S},
                                           GradeCase{"ExactlyA", true, 75, 100, ScoreGrade::A},
                                           GradeCase{"JustUnderA", true, 74, 100, ScoreGrade::B},
                                           GradeCase{"ExactlyB", true, 50, 100, ScoreGrade::B},
                                           GradeCase{"Nothing", true, 0, 100, ScoreGrade::C},
                                           GradeCase{"NoExpectation", true, 0, 0, ScoreGrade::S}),
                         [](const auto& info) { return info.param.name; });

// The total has to be added in 64 bits: twice 2147483600 is 4294967200, past the 32-bit maximum of
// 2147483647. The points themselves stop at that maximum.
TEST_F(LevelTest, TotalIsPointsPlusPerfectAndDoesNotWrap) {
  Prepare(1);
  Scene().gameScore = 1000;
  Scene().PerfectBonudsSource = 200;
  EXPECT_EQ(level_->CalcTotalScore(), 1200);
  Scene().gameScore = 2147483600;
  Scene().PerfectBonudsSource = 2147483600;
  EXPECT_EQ(level_->CalcTotalScore(), 4294967200LL);
  // Only 47 below the maximum, so the 1000 points added next must be cut short.
  Scene().gameScore = 2147483600;
  level_->BonudsPoints(1000);
  EXPECT_EQ(Scene().gameScore, 2147483647) << "points saturate instead of wrapping";
}

// diamondBonus is a share added after the score share has been capped at 1: 200 of 100 pays 10,
// then × 1.2 makes 12. Capping last would hold it at 10.
struct DiamondCase {
  const char* name;
  bool pass;
  bool firstPass;
  int score;
  float diamondBonus;
  int diamonds;
};

class Diamonds : public LevelTest, public ::testing::WithParamInterface<DiamondCase> {};

// City 0 pays 10 for a full score; a repeated pass pays FightAgainDiamond (0.3) of that.
TEST_P(Diamonds, ShareOfTheCityAmountCapped) {
  const DiamondCase& c = GetParam();
  // The expected diamonds rest on these two settings, so a change to either stops the test before
  // any payout is compared.
  ASSERT_EQ(Cities().GetCityById(0).DiamondAmount, 10);
  ASSERT_FLOAT_EQ(root_->GetGameSetting().FightAgainDiamond, 0.3f);
  Prepare(1);
  Scene().level.ExpectScore = 100;
  Scene().gameScore = c.score;
  Scene().Settle(c.pass, c.firstPass);
  // Set after Settle, so the bonus has to be read when the diamonds are calculated, not when the
  // level settles.
  Attributes().GameDiamondBonudsMulti = c.diamondBonus;
  EXPECT_EQ(level_->CalcDiamond(), c.diamonds);
  // The balance is compared with its value before the pickup, so the test does not depend on what
  // the user starts with.
  int before = root_->GetUserData()->Diamond();
  // The argument multiplies the payout, and the amount returned must be the amount credited: a
  // full score picked up at 2 gives 20. A lost level credits nothing.
  EXPECT_EQ(level_->PickupSettleDiamond(2), 2 * c.diamonds);
  EXPECT_EQ(root_->GetUserData()->Diamond(), before + 2 * c.diamonds);
}

// 25 of 100 gives 2.5 and lands on 2, where rounding halves up would give 3.
INSTANTIATE_TEST_SUITE_P(Table, Diamonds,
                         ::testing::Values(DiamondCase{"Lost", false, true, 100, 0, 0},
                                           DiamondCase{"Full", true, true, 100, 0, 10},
                                           DiamondCase{"TwiceExpectedIsCapped", true, true, 200, 0, 10},
                                           DiamondCase{"CappedThenBonus", true, true, 200, 0.2f, 12},
                                           // 0.25 × 10 = 2.5 → 2 (even)
                                           DiamondCase{"HalfToEven", true, true, 25, 0, 2},
                                           // 10 × 0.3 = 3
                                           DiamondCase{"Again", true, false, 100, 0, 3}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace hayride::testing
