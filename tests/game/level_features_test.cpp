// The level features on a started level of a booted game: the fail streak's pricing, slow motion
// replaced by a second one, a score multiplier across a level pause, the combo's end, and the
// rescue's take-over and give-back of the enemy spawn point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/settings/game_setting.h"
#include "engine/time.h"
#include "gameplay/features/feature_manager.h"
#include "level_fixture_test.h"
#include "util/timer_obj.h"

namespace hayride::testing {
namespace {

using FT = FeatureManager::FeatureType;

// Features are measured against a neutral level: launches off and the bonus multipliers at zero,
// so that a change in score or hit points comes from the feature under test.
class FeatureTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    LevelData l = Prepare(1);
    l.Boss = false;
    // Ten minutes, far longer than any test here runs, so the end of the clock cannot settle the
    // level midway.
    l.TotalTime = 600;
    level_->StartGame(l);
    // A quiet field: nothing launched unless a test asks for it.
    level_->GetEnemySpawnPoint()->SetEnabled(false);
    // Switched off after StartGame, because starting the level is what sets the spawn points
    // running.
    level_->GetPropSpawnPoint()->SetEnabled(false);
    Scene().level.multiplier = 0;
    Scene().level.bonusMultiplier = 0;
    Attributes().GameScoreBonudsMulti = 0;
    Attributes().AnimalScoreBonudsMulti = 0;
    Attributes().GameHpPunishMulti = 0;
    // The maximum goes first since SetHpCurrent clamps to it. A million keeps even a long, dearly
    // priced streak from losing the level, which would stop later points from counting.
    Scene().hpMax = 1000000;
    Scene().SetHpCurrent(1000000);
  }
  FeatureManager& Features() { return level_->GetFeatureManager(); }
  const GameSetting& Setting() { return root_->GetGameSetting(); }
};

// --- fail streak -----------------------------------------------------------------------------

// Steps: F a failure, B a bomb loss, S a scoring hit. For every F and B, the factor its loss is
// priced with (loss / base loss).
struct StreakCase {
  const char* name;
  const char* steps;
  // Holds an entry for every F and B and none for S, because a scoring hit loses nothing and
  // reports no damage.
  std::vector<float> factors;
};

class FailStreak : public FeatureTest, public ::testing::WithParamInterface<StreakCase> {};

// The factor is not read from the feature but worked back from the damage the level reports, so
// the whole path from TakePoints to the hit-point event is covered.
TEST_P(FailStreak, PricesEachFailureWithTheOnesBeforeIt) {
  const StreakCase& c = GetParam();
  // Base 1.5 from the third earlier failure on. With n failures before it, a loss costs 1 + 1.5^(n
  // - 3) once n reaches 3, and its plain amount below that.
  Features().StartUpContinueFail(1.5f, 3);
  // At 100 points the factors 2.5 and 3.25 give the whole losses 250 and 325, so the integer
  // damage loses no fraction.
  constexpr int kPoint = 100;
  std::vector<float> seen;
  level_->AddOnChange_HP([&](int, int damage, bool) { seen.push_back(static_cast<float>(damage) / kPoint); });
  for (char step : std::string(c.steps)) {
    if (step == 'S')
      level_->BonudsPoints(1);
    else
      level_->TakePoints(kPoint, step == 'B');
  }
  // Fatal, because the loop reads both lists by the same index.
  ASSERT_EQ(seen.size(), c.factors.size());
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], c.factors[i]) << c.steps << " loss " << i;
}

// The fourth F has three before it: 1 + 1.5^0 = 2. The fifth gives 1 + 1.5 = 2.5 and the sixth 1 +
// 2.25 = 3.25. In FFFBBFB the two bombs leave the count at three, so the next F is priced at 2,
// and the last bomb still costs 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FailStreak,
    ::testing::Values(StreakCase{"GrowsFromTheFourth", "FFFFFF", {1, 1, 1, 2, 2.5f, 3.25f}},
                      StreakCase{"ScoringHitResets", "FFFFSFFFF", {1, 1, 1, 2, 1, 1, 1, 2}},
                      // A bomb costs its plain amount and does not lengthen the streak.
                      StreakCase{"BombsDoNotCount", "FFFBBFB", {1, 1, 1, 1, 1, 2, 1}}),
    [](const auto& info) { return info.param.name; });

// Only the extra part of the price is computed here, so no booted game is needed and the manager
// can do without a level.
TEST(FailStreakMultiple, ZeroBaseAndNegativeBase) {
  ContinueFailFeature* f = nullptr;
  FeatureManager m(nullptr);
  f = static_cast<ContinueFailFeature*>(m.PrepareFeature(FT::ContinueFail));
  // SetUp takes the base and the count at which the pricing starts. One failure is below the start
  // of 2 and adds 0; two give 0^0 = 1; three give 0^1 = 0.
  f->SetUp(0, 2);
  f->failCount = 1;
  EXPECT_FLOAT_EQ(f->CalcFailMulit(), 0);
  f->failCount = 2;
  EXPECT_FLOAT_EQ(f->CalcFailMulit(), 1);  // 0^0
  f->failCount = 3;
  EXPECT_FLOAT_EQ(f->CalcFailMulit(), 0);
  // (-2)^1 would be -2 and would turn a failure into a gain, so the result has to stop at 0.
  f->SetUp(-2, 0);
  f->failCount = 1;
  EXPECT_GE(f->CalcFailMulit(), 0);  // never cheaper than a plain failure
  // 10^200 is far beyond the largest float, about 3.4 × 10^38. The result must stay finite, since
  // an infinite price cannot be turned into an integer loss.
  f->SetUp(10, 0);
  f->failCount = 200;
  float big = f->CalcFailMulit();
  EXPECT_TRUE(std::isfinite(big));
  EXPECT_GT(big, 1e6f);
}

// --- slow motion -------------------------------------------------------------------------------

TEST_F(FeatureTest, SlowMotionEndsAfterItsRealTimeAndRestoresTheGameSpeed) {
  std::vector<TimerStatus> seen;
  // The callback reports the same status again and again while the timer runs, so only changes are
  // kept.
  Features().StartUpTimeSpeed(0.3f, 5, [&](TimerObj* t) {
    if (seen.empty() || seen.back() != t->status()) seen.push_back(t->status());
  });
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 0.3f);
  // Five seconds measured at the 0.3 scale would last more than 16 real ones. Still slow at 4.8
  // and over at 5.2 shows that the length is counted in real time.
  engine_->RunFor(4.8);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 0.3f);
  engine_->RunFor(0.4);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), Setting().GameSpeed);
  EXPECT_FALSE(Features().GetFeatureObj(FT::TimeScale)->enable);
  // A slow motion that runs out reports ended and then stop as the feature closes. One that is cut
  // short reports stop without ended, as the next test shows.
  EXPECT_EQ(seen, (std::vector<TimerStatus>{TimerStatus::playing, TimerStatus::ended, TimerStatus::stop}));
}

TEST_F(FeatureTest, SecondSlowMotionClosesTheFirstAndRunsItsFullLength) {
  std::vector<TimerStatus> first;
  Features().StartUpTimeSpeed(0.3f, 5, [&](TimerObj* t) { first.push_back(t->status()); });
  engine_->RunFor(3);
  // Starts at 3 seconds and so should last until 8. The first would have ended at 5, and its end
  // must not restore the speed under the second: at 7.5 the scale is still 0.5, and at 8.5 it is
  // the game speed.
  Features().StartUpTimeSpeed(0.5f, 5);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), TimerStatus::stop);
  EXPECT_EQ(std::count(first.begin(), first.end(), TimerStatus::ended), 0);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 0.5f);
  // Taken after the replacement, so any later growth means that the old callback is still
  // attached.
  size_t firstReports = first.size();
  engine_->RunFor(4.5);  // past the end the first one would have had
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 0.5f);
  EXPECT_EQ(first.size(), firstReports) << "the replaced slow motion still reports";
  engine_->RunFor(1);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), Setting().GameSpeed);
}

// --- pause and restore -----------------------------------------------------------------------

TEST_F(FeatureTest, PausedScoreMultiplierCountsNothingAndResumesWithItsTimeLeft) {
  // A multiple of 2 for 4 seconds. After one second 3 are left, and the ten seconds run during the
  // pause must not use them up.
  Features().StartUpMultiScore(2, 4);
  engine_->RunFor(1);
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), 2);
  level_->PasueGame();
  // A paused feature counts as 0 although its multiple is kept, so the restore can bring back 2
  // without starting it afresh.
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), 0);
  engine_->RunFor(10);  // frames go on while paused
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), 0);
  level_->RestoreGame();
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), 2);
  float left = Features().GetFeatureObj(FT::MultiScore)->Remaining();
  EXPECT_NEAR(left, 3, 0.1);
  int before = Scene().gameScore;
  level_->BonudsPoints(10);
  // The multiple is added to the plain score: 10 × (1 + 2) = 30.
  EXPECT_EQ(Scene().gameScore - before, 30);
  engine_->RunFor(left + 0.2);
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), 0);
}

TEST_F(FeatureTest, RestoreResumesOnlyWhatThePauseStopped) {
  Features().StartUpMultiScore(1, 0.5f);
  // The multiplier lasts half a second, so it has closed by now. RestoreAll must not wake a
  // feature that the pause did not stop.
  engine_->RunFor(1);  // over before the pause
  level_->BonudsPoints(1);
  level_->BonudsPoints(1);  // a running combo of 2
  level_->PasueGame();
  level_->RestoreGame();
  EXPECT_FALSE(Features().GetFeatureObj(FT::MultiScore)->enable);
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), 0);
  // The combo goes on with its count instead of starting over.
  ContinueScoreFeature* combo = Features().GetComboFeature();
  ASSERT_TRUE(combo->enable);
  EXPECT_EQ(combo->continueCount(), 2);
  level_->BonudsPoints(1);
  EXPECT_EQ(combo->continueCount(), 3);
  // The longest combo follows the running one to 3; a combo restarted by the restore would have
  // left it at 2.
  EXPECT_EQ(combo->ComboCounter_2(), 3);
}

// --- combo -----------------------------------------------------------------------------------

struct ComboEvent {
  int count;
  TimerStatus status;
  // Lets whole event lists be compared with EXPECT_EQ, count and status together.
  bool operator==(const ComboEvent&) const = default;
};

TEST_F(FeatureTest, ComboEventsFromTheSecondHitAndAtTheEnd) {
  const float hold = Setting().comboSetting.holdTime;
  std::vector<ComboEvent> events;
  Features().AddContinueScoreEvent([&](int n, TimerObj* t) { events.push_back({n, t->status()}); });
  ContinueScoreFeature* combo = Features().GetComboFeature();

  level_->BonudsPoints(1);  // one hit: announced only when it ends, and not recorded
  EXPECT_TRUE(events.empty());
  engine_->RunFor(hold + 0.2);
  // A single hit sends no playing event; its end is the first the listener hears of it. It is also
  // left out of the counter, which begins with combos of two.
  EXPECT_EQ(events, (std::vector<ComboEvent>{{1, TimerStatus::ended}}));
  EXPECT_TRUE(combo->GetComboCounter().empty());

  events.clear();
  level_->BonudsPoints(1);
  // Half the hold time keeps the combo open, so the next hit makes it two instead of starting
  // another.
  engine_->RunFor(hold / 2);
  level_->BonudsPoints(1);
  engine_->RunFor(hold + 0.2);
  EXPECT_EQ(events, (std::vector<ComboEvent>{{2, TimerStatus::playing}, {2, TimerStatus::ended}}));
  // The counter maps a combo's length to how often it was reached: one combo of two.
  EXPECT_EQ(combo->GetComboCounter().at(2), 1);
}

TEST_F(FeatureTest, LosingHitPointsEndsTheComboAtOnce) {
  std::vector<ComboEvent> events;
  Features().AddContinueScoreEvent([&](int n, TimerObj* t) { events.push_back({n, t->status()}); });
  for (int i = 0; i < 5; ++i) level_->BonudsPoints(1);
  level_->TakePoints(1, true);  // a bomb ends it too
  ASSERT_FALSE(events.empty());
  // The status tells the two endings apart: stop when a loss breaks the combo, ended when the hold
  // time runs out.
  EXPECT_EQ(events.back(), (ComboEvent{5, TimerStatus::stop}));
  ContinueScoreFeature* combo = Features().GetComboFeature();
  EXPECT_EQ(combo->GetComboCounter().at(5), 1);
  EXPECT_EQ(combo->ComboCounter_2(), 5);
  EXPECT_EQ(combo->continueCount(), 0);
  level_->BonudsPoints(1);  // a new combo starts from one
  EXPECT_EQ(combo->continueCount(), 1);
  EXPECT_EQ(combo->ComboCounter_2(), 5);
  // The combo score is taken from the longest combo, 5, and not from the running one, which is
  // back at 1.
  EXPECT_EQ(level_->CalcComboScore(), static_cast<int>(Scene().level.comboMultiple * 5));
}

TEST_F(FeatureTest, BossComboHoldsUntilHitPointsChange) {
  ContinueScoreFeature* combo = Features().GetComboFeature();
  level_->BonudsPoints(1);
  combo->StartBossCombo();
  // Five seconds pass before each boss hit, and the combo stays open through all of them. One
  // ordinary hit and three boss hits make 4, and it is recorded under that length once the loss
  // ends it.
  for (int i = 0; i < 3; ++i) {
    engine_->RunFor(5);
    combo->DoBossCombo();
  }
  EXPECT_EQ(combo->continueCount(), 4);
  EXPECT_EQ(combo->BossComboCounter(), 3);
  EXPECT_EQ(combo->ComboCounter_2(), 1);  // boss hits do not lengthen the longest combo
  level_->TakePoints(1, false);
  EXPECT_EQ(combo->GetComboCounter().at(4), 1);
}

// --- rescue ----------------------------------------------------------------------------------

class RescueTest : public FeatureTest {
 protected:
  void SetUp() override {
    FeatureTest::SetUp();
    SpawnPoint* p = level_->GetEnemySpawnPoint();
    // A copy, not a reference, because the rescue replaces the spawn point's own list.
    original_ = p->itemData;
    // The list's first entry is used below and in the checks, so an empty one has to stop the test
    // here.
    ASSERT_FALSE(original_.empty());
    originInterval_ = p->intervalBase;
    originProbability_ = p->probability;
    // One entry of an existing kind: the list's length alone then tells the rescue's list from the
    // level's, provided the level has more than one.
    rush_ = {ItemData{original_.front().type, 0, 1, 1}};
  }
  // The values are chosen to be recognised on the spawn point later: time scale 0.6, point factor
  // 3, interval 0.125 and probability 0.75.
  void StartRescue(float duration) {
    Features().StartUpResuce(0.6f, 3, rush_, Setting().spawnSetting, 0.125f, 0.75f, CurveRange{}, duration);
  }
  void ExpectGivenBack() {
    SpawnPoint* p = level_->GetEnemySpawnPoint();
    EXPECT_EQ(p->intervalMode, SpawnIntervalMode::ProgressCurve);
    EXPECT_FLOAT_EQ(p->intervalBase, originInterval_);
    EXPECT_FLOAT_EQ(p->probability, originProbability_);
    ASSERT_EQ(p->itemData.size(), original_.size());
    EXPECT_EQ(p->itemData.front().type, original_.front().type);
    auto* e = dynamic_cast<EnemyItem*>(p->SpawnOne(original_.front()));
    ASSERT_NE(e, nullptr);
    // The rescue marks enemies as a listener of the spawn event. Raising the event by hand on a
    // new enemy shows whether that listener is gone; the values above could be back while it was
    // still attached.
    p->mSpawnEvent.Invoke(e);
    EXPECT_FLOAT_EQ(e->PointMulti, 1) << "the rescue still marks launched enemies";
  }
  std::vector<ItemData> original_;
  std::vector<ItemData> rush_;
  float originInterval_ = 0;
  float originProbability_ = 0;
};

TEST_F(RescueTest, TakesOverTheSpawnPointAndMarksItsEnemies) {
  StartRescue(4);
  SpawnPoint* p = level_->GetEnemySpawnPoint();
  EXPECT_EQ(p->intervalMode, SpawnIntervalMode::Normal);
  EXPECT_FLOAT_EQ(p->intervalBase, 0.125f);
  EXPECT_FLOAT_EQ(p->probability, 0.75f);
  EXPECT_EQ(p->itemData.size(), 1u);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 0.6f);
  // At 0.75 a launch can come to nothing. With 1 the draw cannot fail, and the rescue's value is
  // put back afterwards.
  p->probability = 1;
  auto* e = dynamic_cast<EnemyItem*>(p->Spawn());
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->PointMulti, 3);
  p->probability = 0.75f;
}

TEST_F(RescueTest, GivesTheSpawnPointBackAtItsEnd) {
  StartRescue(2);
  engine_->RunFor(2.3);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), Setting().GameSpeed);
  ExpectGivenBack();
}

TEST_F(RescueTest, BossPhaseEndsARunningRescue) {
  StartRescue(30);
  engine_->RunFor(1);
  Features().CloseDownFeature(FT::Resuce);
  // The rescue's slow motion is a feature of its own, so closing the rescue early is paired with
  // closing the time scale.
  Features().CloseDownFeature(FT::TimeScale);
  ExpectGivenBack();
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), Setting().GameSpeed);
}

TEST_F(RescueTest, AnOldRescueClosedAgainLeavesTheNextLevelsSpawnValues) {
  StartRescue(1);
  engine_->RunFor(1.3);  // ended and given back
  SpawnPoint* p = level_->GetEnemySpawnPoint();
  // Values that differ from both the rescue's and the saved ones. If a second close wrote the
  // saved values back again, the next level would launch at the wrong rate.
  p->intervalBase = 7;  // the next level's own values
  p->probability = 0.25f;
  Features().CloseDownFeature(FT::Resuce);  // the boss phase closes it again
  EXPECT_FLOAT_EQ(p->intervalBase, 7);
  EXPECT_FLOAT_EQ(p->probability, 0.25f);
}

// --- manager ---------------------------------------------------------------------------------

TEST_F(FeatureTest, FeaturesNeverStartedCountAsNothing) {
  // A manager on which no feature has been started. Every call below has to cope with the feature
  // it looks for not being there.
  FeatureManager fresh(level_);
  EXPECT_FLOAT_EQ(fresh.CalcFeatureScoreMultiple(), 0);
  EXPECT_FLOAT_EQ(fresh.CalcFeatureFunishMultiple(), 0);
  EXPECT_EQ(fresh.GetComboFeature(), nullptr);
  fresh.AddContinueScoreEvent([](int, TimerObj*) {});
  fresh.AddZeroFailEvent([](bool, TimerObj*) {});
  fresh.CloseDownFeature(FT::Resuce);
  fresh.PauseAll();
  fresh.RestoreAll();
  fresh.CloseDownAll();
}

TEST_F(FeatureTest, ZeroFailAddsItsMultipleAfterAQuietStretch) {
  const float bonus = Setting().zeroFailSetting.mulitple;
  std::vector<bool> events;
  Features().StartUpZeroFail(2);
  Features().AddZeroFailEvent([&](bool z, TimerObj*) { events.push_back(z); });
  // A running multiple of 1 makes the sum visible: the quiet stretch must add its bonus to it, and
  // a loss must take away the bonus alone.
  Features().StartUpMultiScore(1, 60);
  engine_->RunFor(1);
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), 1);
  // The quiet stretch is 2 seconds: at 1 the bonus is not yet in, at 2.3 it is.
  engine_->RunFor(1.3);
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), bonus + 1);
  level_->TakePoints(1, false);
  EXPECT_FLOAT_EQ(Features().CalcFeatureScoreMultiple(), 1);
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST_F(FeatureTest, LevelCloseClosesEveryFeatureAndUnsubscribes) {
  Features().StartUpTimeSpeed(0.3f, 30);
  Features().StartUpMultiScore(1, 30);
  level_->CloseGameLogic();
  for (auto& [type, f] : Features().featuresDic) EXPECT_FALSE(f->enable) << FeatureTypeName(type);
  // The slow motion had most of its 30 seconds left, so closing has to restore the speed itself
  // and not leave it to the timer.
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), Setting().GameSpeed);
  ContinueScoreFeature* combo = Features().GetComboFeature();
  level_->BonudsPoints(1);
  EXPECT_EQ(combo->continueCount(), 0) << "a closed combo still listens";
}

}  // namespace
}  // namespace hayride::testing
