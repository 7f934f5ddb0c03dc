// The in-level screen on a booted game: the star bar at the grade thresholds, the hit-point bar's
// colours and its trailing red bar, the weapon button's one use and cool-down, the boss warning,
// the pause button, the next-level number, and opening over a running level. A level started by
// PlayLevel opens the screen, as the level chooser and the bot do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

#include "core/settings/game_setting.h"
#include "data/user_data.h"
#include "economy/product.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/render/svg_art.h"
#include "engine/ui/rect_transform.h"
#include "engine/time.h"
#include "gameplay/skills/skill_manager.h"
#include "gameplay/vfx/level_screen.h"
#include "bot_run_fixture.h"
#include "level_fixture_test.h"
#include "services/localization_manager.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"
#include "util/script_utils.h"

namespace hayride::testing {
namespace {

// Starts levels on a game booted by the fixture and checks what the in-level screen shows for
// them. The usual path is Play, which hands back the screen that the level start opened, then a
// level notification or a direct call to one of the screen's handlers, then some seconds of engine
// time for the animations, and last a look at the widgets. Where a test needs the weapon button,
// Equip comes before Play, so that the level starts with the weapon in hand. The layout tests add
// a renderer of a given window size, and the closing test plays a level by script.
class GamePanelTest : public LevelTest {
 protected:
  // Level `index` of the first city started as the level chooser starts it, with nothing
  // launched into it (the tests drive the level's notifications themselves).
  GamePanel* Play(int index, int totalTime = 600) {
    // A copy of the level's data, so the longer time stays out of the city's table. The default of
    // 600 keeps a level from running out of time while a test waits for animations.
    LevelData l = Cities().GetCurCityLevel(index);
    l.TotalTime = totalTime;
    level_->PlayLevel(l);
    // With both spawn points off, no enemy or prop can change score or hit points between a test's
    // own notifications.
    level_->GetEnemySpawnPoint()->SetEnabled(false);
    level_->GetPropSpawnPoint()->SetEnabled(false);
    GamePanel* hud = UIManager::Instance()->GetShowedPanel<GamePanel>();
    // An EXPECT, because ASSERT can't be used in a function that returns a value. A null therefore
    // reaches the caller, which must assert again before it uses the pointer.
    EXPECT_NE(hud, nullptr);
    return hud;
  }
  // Unlocking comes first, so the weapon being switched to is already owned. Call this before
  // Play: the tests expect the button to be ready as soon as the level has started.
  void Equip(int weaponId) {
    SkillManager* skills = root_->GetSkillManager();
    skills->UnlockSkill(weaponId);
    skills->ChangeSkill(weaponId);
  }
  // These seconds are real time, not level time: a level paused at time scale 0.001 still gets its
  // full wait here.
  void RealSeconds(double s) { engine_->RunFor(s); }
  // Reads the node's own active flag, not that of its parents. A missing image counts as not
  // shown.
  static bool Shown(const hr::Ref<hr::Image>& img) { return img && img->node()->IsActiveSelf(); }
};

// --- the score bar and its stars --------------------------------------------------------------

// A score ratio named by the band it lies in and how far into it: band 0 is below B, 1 from B
// to A, 2 from A to S, 3 at S and beyond.
struct BandPoint {
  int band;
  double t;
};

struct StarCase {
  const char* name;
  std::vector<BandPoint> scores;  // reported in this order
  std::vector<bool> lit;          // stars 1, 2, 3 afterwards
  float fill;                     // the bar's fill; -1: the last ratio ÷ 3 (below B)
};

class StarBar : public GamePanelTest, public ::testing::WithParamInterface<StarCase> {};

// Each row replays its scores in order and then checks stars, star count and fill together. A
// report lights the star of the band it lands in and no lower one, so a jump from below B to above
// S leaves stars 1 and 2 dark, while a climb through the bands ends with three lit.
TEST_P(StarBar, LightsTheStarOfTheBandReachedAndFillsTheBar) {
  const StarCase& c = GetParam();
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  const ScoreGradeData& g = root_->GetGameSetting().ScoreGradeData;
  // The thresholds must rise strictly from above zero. With two of them equal a band would have no
  // width, and points meant to lie inside it would fall into the next one.
  ASSERT_GT(g.Grade_S, g.Grade_A);
  ASSERT_GT(g.Grade_A, g.Grade_B);
  ASSERT_GT(g.Grade_B, 0);
  const double expect = hud->curLevel.ExpectScore;
  ASSERT_GT(expect, 0);
  // Lower edges of bands 0 to 3. Band 3 has no upper edge to interpolate towards, so for it t is
  // the share beyond S: a t of 0.4 means 1.4 times the S ratio.
  const double edges[] = {0, g.Grade_B, g.Grade_A, g.Grade_S};
  double r = 0;
  for (const BandPoint& p : c.scores) {
    r = p.band == 3 ? g.Grade_S * (1 + p.t) : edges[p.band] + p.t * (edges[p.band + 1] - edges[p.band]);
    // Rounding up keeps a score meant to sit on a threshold from falling below it. With 333
    // expected and a ratio of 0.5 the product is 166.5: 167 reaches the threshold, while a
    // truncated 166 would miss it.
    level_->OnChange_TotalScore.Invoke(static_cast<int64_t>(std::ceil(r * expect)));
    // Gives the star and the bar time to finish before the next score arrives, so that the checks
    // below read end positions.
    RealSeconds(0.3);
  }
  EXPECT_EQ(Shown(hud->ImgStar_1), c.lit[0]);
  EXPECT_EQ(Shown(hud->ImgStar_2), c.lit[1]);
  EXPECT_EQ(Shown(hud->ImgStar_3), c.lit[2]);
  // Counts lit stars, not the highest one reached: landing straight on S gives 1, not 3.
  EXPECT_EQ(hud->StarsShown(), static_cast<int>(std::count(c.lit.begin(), c.lit.end(), true)));
  // Below B the expected fill is worked out from the ratio last sent, as it depends on the
  // thresholds in the settings. The tolerance also takes in the rounding up to a whole score.
  EXPECT_NEAR(hud->ImgScoreProgress->fillAmount(), c.fill < 0 ? r / 3 : c.fill, 0.01f);
  for (const auto& star : {hud->ImgStar_1, hud->ImgStar_2, hud->ImgStar_3})
    if (Shown(star)) {
      EXPECT_NEAR(star->node()->localScale().x, 1, 1e-3) << "a lit star has popped to full size";
    }
}

// Each band from B up to S fills one third of the bar, in proportion to the way covered. Halfway
// from B to A is 1/3 + 0.5/3 = 0.5, and 97% of the way from A to S is 2/3 + 0.97/3 = 0.99.
INSTANTIATE_TEST_SUITE_P(
    Table, StarBar,
    ::testing::Values(StarCase{"BelowB", {{0, 0.5}}, {false, false, false}, -1},
                      StarCase{"AtB", {{1, 0}}, {true, false, false}, 1.0f / 3},
                      StarCase{"HalfwayToA", {{1, 0.5}}, {true, false, false}, 0.5f},
                      StarCase{"AtA", {{2, 0}}, {false, true, false}, 2.0f / 3},
                      StarCase{"JustBelowS", {{2, 0.97}}, {false, true, false}, 0.99f},
                      StarCase{"AtS", {{3, 0}}, {false, false, true}, 1},
                      StarCase{"JumpFromBelowBToAboveS", {{0, 0.4}, {3, 0.4}}, {false, false, true}, 1},
                      StarCase{"ClimbingKeepsTheEarlierStars", {{1, 0.1}, {2, 0.2}, {3, 0.1}}, {true, true, true}, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(GamePanelTest, ALevelThatExpectsNoScoreIsMetAtOnce) {
  // Goes round Play, which offers no way to change the expected score. With zero expected, a score
  // of 5 has no finite ratio, yet it must read as S reached and a full bar.
  LevelData l = Cities().GetCurCityLevel(1);
  l.ExpectScore = 0;
  level_->PlayLevel(l);
  GamePanel* hud = UIManager::Instance()->GetShowedPanel<GamePanel>();
  ASSERT_NE(hud, nullptr);
  level_->OnChange_TotalScore.Invoke(5);
  RealSeconds(0.3);
  EXPECT_TRUE(Shown(hud->ImgStar_3));
  EXPECT_FLOAT_EQ(hud->ImgScoreProgress->fillAmount(), 1) << "no division by zero into the bar";
}

// --- hit points ---------------------------------------------------------------------------------

TEST(HpColour, SwitchesAtSixtyAndTwentyPercent) {
  struct Row {
    float v;
    // Both limits belong to the better colour: 0.6 still gives 0 and 0.2 still gives 1, and the
    // colour changes just below them.
    int colour;
  } rows[] = {{1, 0}, {0.6f, 0}, {0.59f, 1}, {0.2f, 1}, {0.19f, 2}, {0, 2}};
  for (const Row& row : rows) EXPECT_EQ(GamePanel::HpColour(row.v), row.colour) << "v = " << row.v;
}

TEST_F(GamePanelTest, LossesTurnTheBarYellowThenRedWithTheRedBarTrailing) {
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  GameScene& scene = Scene();
  const int hpMax = scene.hpMax;
  // The steps are cut to whole points, and a very small maximum could push them into the wrong
  // band. With 10 points, 59% becomes 5 (0.5, yellow) and 19% becomes 1 (0.1, red).
  ASSERT_GE(hpMax, 10);
  // Pointers to members name the one image that should be visible, so the same loop can check the
  // other two as hidden. The last step goes back up to 100%, which shows that the red bar trails a
  // gain as well as a loss.
  struct Step {
    int percent;
    hr::Ref<hr::Image> GamePanel::*shown;
  } steps[] = {{59, &GamePanel::ImageYel}, {19, &GamePanel::ImageRed}, {100, &GamePanel::ImageGreed}};
  for (const Step& s : steps) {
    int hp = hpMax * s.percent / 100;
    float v = static_cast<float>(hp) / hpMax;
    // Where the main bar stood before the change, which is where the red bar should still be when
    // the first check comes.
    float before = hud->SliderHp->value();
    // No real hit happens here, so the test sets the scene's value and sends the notification
    // itself, with the same number in both.
    scene.SetHpCurrent(hp);
    level_->OnChange_HP.Invoke(hp, 0, false);
    // This wait must fall in a narrow gap: the main bar has arrived and the red one has not yet
    // moved. A change to either animation's timing has to be matched here.
    RealSeconds(0.13);
    EXPECT_NEAR(hud->SliderHp->value(), v, 1e-3) << s.percent << "%";
    EXPECT_NEAR(hud->SliderHpRed->value(), before, 1e-3) << "the red bar waits 0.1 s behind the main bar";
    RealSeconds(0.3);
    EXPECT_NEAR(hud->SliderHpRed->value(), v, 1e-3) << s.percent << "%";
    EXPECT_EQ(hud->intHp, hp);
    EXPECT_EQ(hud->TxtCarHp->text(), std::to_string(hp));
    for (auto bar : {&GamePanel::ImageGreed, &GamePanel::ImageYel, &GamePanel::ImageRed})
      EXPECT_EQ(Shown(hud->*bar), bar == s.shown) << s.percent << "%";
    EXPECT_EQ(hud->SliderHp->fillRect.Get(), (hud->*s.shown)->rectTransform()) << "the shown colour is the bar's fill";
  }
}

// --- the weapon button --------------------------------------------------------------------------

TEST_F(GamePanelTest, WithoutAButtonWeaponTheButtonIsHidden) {
  // No weapon is equipped first, so the level starts without one for the button. The press must
  // then report false and start no timer.
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(std::string(hud->WeaponButtonState()), "hidden");
  EXPECT_FALSE(hud->PressWeaponButton());
  EXPECT_FALSE(root_->GetSkillManager()->activeTimer);
}

TEST_F(GamePanelTest, TheWeaponButtonActivatesOncePerLevelAndDrainsAsTheWeaponRuns) {
  Equip(1);
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  SkillManager* skills = root_->GetSkillManager();
  ASSERT_NE(hud->curSkill, nullptr);
  EXPECT_EQ(std::string(hud->WeaponButtonState()), "ready");
  EXPECT_FLOAT_EQ(hud->ImgSkillCD->fillAmount(), 1);

  EXPECT_TRUE(hud->PressWeaponButton());
  // Kept so that the second tap can be checked by identity: a replaced timer would be a different
  // object, even if it looked the same.
  hr::Ref<TimerObj> timer = skills->activeTimer;
  ASSERT_TRUE(timer);
  hud->BtnWeaponOnClick();  // a second tap, past the button's own check
  EXPECT_FALSE(hud->PressWeaponButton());
  EXPECT_EQ(hud->skillTimes, 1);
  EXPECT_EQ(skills->activeTimer.Get(), timer.Get()) << "the second tap activated nothing";
  RealSeconds(0.5);
  EXPECT_FLOAT_EQ(hud->ImgSkillCD->fillAmount(), 1) << "full while the weapon waits for its first use";

  // The first use is what starts the drain. Until then the weapon is active but its bar stays
  // full, as the half second above shows.
  skills->UseSkill({0, 0}, {hr::Vec3{0.5f, 0, 0}});
  const float duration = timer->duration;
  ASSERT_GT(duration, 1);
  RealSeconds(duration / 2);
  EXPECT_NEAR(hud->ImgSkillCD->fillAmount(), 0.5f, 0.1f);
  EXPECT_EQ(std::string(hud->WeaponButtonState()), "used");
  // Half a second past the end leaves room for the swap to the disabled picture, whose scale is
  // checked below.
  RealSeconds(duration / 2 + 0.5);
  EXPECT_EQ(std::string(hud->WeaponButtonState()), "disabled");
  EXPECT_FALSE(hud->BtnWeapon->IsInteractable());
  EXPECT_NEAR(hud->ImgWeapon->node()->localScale().x, 1, 1e-3) << "the disabled picture is back at full size";

  // The next level gives the button back.
  Play(2);
  EXPECT_EQ(std::string(hud->WeaponButtonState()), "ready");
  EXPECT_FLOAT_EQ(hud->ImgSkillCD->fillAmount(), 1);
}

TEST_F(GamePanelTest, TheBossWarningShowsForTwoAndAHalfSecondsAndEndsTheWeaponButton) {
  Equip(1);
  int bossIndex = -1;
  // Takes the first boss level of the city, wherever it lies, so the test does not depend on one
  // index.
  for (int i = 0; i < Cities().GetCurCityLevelCount() && bossIndex < 0; ++i)
    if (Cities().GetCurCityLevel(i).Boss) bossIndex = i;
  ASSERT_GE(bossIndex, 0);
  // Passes the level's own time in place of the default 600, so the moment of the warning is
  // worked out from the real length.
  GamePanel* hud = Play(bossIndex, Cities().GetCurCityLevel(bossIndex).TotalTime);
  ASSERT_NE(hud, nullptr);
  const GameSetting& s = root_->GetGameSetting();
  // The warning comes two seconds ahead of the boss. For a level of 60 with a boss time of 10 that
  // would be 60 - 10 - 2 = 48: nothing at 47.9, the warning at 48.
  const float warnAt = hud->curLevel.TotalTime - s.BossSetting.SpawnBossTime - 2;
  hud->ChangeGameProgress(0.5f, warnAt - 0.1f);
  EXPECT_FALSE(hud->isShowBoss);
  hud->ChangeGameProgress(0.5f, warnAt);
  EXPECT_TRUE(hud->isShowBoss);
  EXPECT_EQ(std::string(hud->WeaponButtonState()), "disabled");
  // The weapon was never used in this level, so it is the warning alone that closes the button.
  EXPECT_FALSE(hud->PressWeaponButton());
  EXPECT_FALSE(root_->GetSkillManager()->activeTimer) << "no weapon once the boss is announced";

  RealSeconds(0.35);
  EXPECT_NEAR(hud->ImgBoss_2->node()->localScale().x, 1, 1e-3) << "both pictures are in after 0.3 s";
  RealSeconds(1.9);  // 2.25 s in: still held
  EXPECT_NEAR(hud->ImgBoss_1->node()->localScale().x, 1, 1e-3);
  RealSeconds(0.3);  // 2.55 s: gone
  EXPECT_NEAR(hud->ImgBoss_1->node()->localScale().x, 0, 1e-3);
  EXPECT_NEAR(hud->ImgBoss_2->node()->localScale().x, 0, 1e-3);
  // A later time still lies past the limit, so only the remembered flag keeps the warning away.
  // The 0.4 s wait is longer than the 0.3 s the pictures need to come in, so a repeat would be
  // seen.
  hud->ChangeGameProgress(0.6f, warnAt + 1);
  RealSeconds(0.4);
  EXPECT_NEAR(hud->ImgBoss_1->node()->localScale().x, 0, 1e-3) << "the warning comes once per level";
}

// --- pause ----------------------------------------------------------------------------------------

TEST_F(GamePanelTest, ThePauseButtonHoldsAndResumesTheLevelAndNestsWithTheFocus) {
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  // Read before the pause, since resuming has to bring back this speed and not simply 1.
  const float speed = level_->CurrentTimeScale();
  hud->BtnPauseOnClick();
  EXPECT_TRUE(hud->isPause);
  EXPECT_EQ(level_->PauseDepth(), 1u);
  EXPECT_TRUE(hud->PauseCover->IsActiveSelf());
  const float clock = level_->GetGameTimer()->countdown();
  RealSeconds(1);
  EXPECT_FLOAT_EQ(level_->GetGameTimer()->countdown(), clock) << "the level clock stands";

  // The player leaves the app while paused and comes back: still paused.
  level_->OnApplicationFocus(false);
  level_->OnApplicationFocus(true);
  // Leaving and returning must cancel out and keep the button's own pause. If the return emptied
  // the whole stack, the depth would be 0 and the level would run on under the pause cover.
  EXPECT_EQ(level_->PauseDepth(), 1u);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 0.001f);

  hud->BtnPauseOnClick();
  EXPECT_FALSE(hud->isPause);
  EXPECT_EQ(level_->PauseDepth(), 0u);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), speed);
  EXPECT_FALSE(hud->PauseCover->IsActiveSelf());
  RealSeconds(1);
  EXPECT_LT(level_->GetGameTimer()->countdown(), clock) << "the clock runs again";
}

TEST_F(GamePanelTest, ALevelStartedWhilePausedStartsUnpausedAndItsPauseButtonPauses) {
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  hud->BtnPauseOnClick();
  Play(2);  // the level chooser empties the pause stack
  EXPECT_FALSE(hud->isPause);
  EXPECT_FALSE(hud->PauseCover->IsActiveSelf());
  // Checks more than the flag: if the screen still believed itself paused, this tap would count as
  // a resume and leave the depth at 0.
  hud->BtnPauseOnClick();
  EXPECT_EQ(level_->PauseDepth(), 1u) << "the first tap pauses the new level";
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 0.001f);
}

TEST_F(GamePanelTest, ASettledLevelIsNotPausedByTheButton) {
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  // Once the level is settled the tap must change nothing: no pause flag, no entry on the stack,
  // and the time scale stays at 1.
  level_->SettleGame(false);
  hud->BtnPauseOnClick();
  EXPECT_FALSE(hud->isPause);
  EXPECT_EQ(level_->PauseDepth(), 0u);
  EXPECT_FLOAT_EQ(hr::Time::TimeScale(), 1);
}

// --- level numbers, opening and closing ------------------------------------------------------------

TEST_F(GamePanelTest, TheLastLevelOfACityShowsMaxAsTheNextLevel) {
  // Chosen before the level starts because the test compares the English text for the missing next
  // level.
  LocalizationManager::instance().Language(GameLanguages::en);
  GamePanel* hud = Play(0);
  ASSERT_NE(hud, nullptr);
  // Levels are counted from 0 inside and from 1 on the screen, so index 0 reads "1" with "2" to
  // follow, and the last index reads as the city's level count.
  EXPECT_EQ(hud->TxtCurLevel->text(), "1");
  EXPECT_EQ(hud->TxtTargetLevel->text(), "2");
  Play(Cities().GetCurCityLevelCount() - 1);
  EXPECT_EQ(hud->TxtCurLevel->text(), std::to_string(Cities().GetCurCityLevelCount()));
  EXPECT_EQ(hud->TxtTargetLevel->text(), "Max");
}

TEST_F(GamePanelTest, OpenedTwiceOverALevelItListensOnceAndNotAtAllOnceClosed) {
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  // The menu opens the screen after its own start; the level start opened it already.
  UIManager::Instance()->OpenPanel(GamePanel::panelName);
  EXPECT_EQ(LevelScreen::Shown(), hud);
  // One close must undo both openings. Had the second opening subscribed again, a listener could
  // survive the close, and the two notifications below would change the score and hit points.
  UIManager::Instance()->ClosePanel(GamePanel::panelName);
  EXPECT_EQ(LevelScreen::Shown(), nullptr);
  level_->OnChange_TotalScore.Invoke(500);
  level_->OnChange_HP.Invoke(1, 5, false);
  RealSeconds(0.3);
  // The screen is read after it was closed, so closing must hide the panel and keep the object
  // alive.
  EXPECT_EQ(hud->gameScore, 0) << "a closed screen hears nothing";
  EXPECT_EQ(hud->intHp, Scene().hpMax);
}

TEST_F(GamePanelTest, TheScoreMultiplierBadgesFollowThePowerUp) {
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(LevelScreen::Shown(), nullptr);
  hud->ShowDoubleEffect(true);
  ASSERT_TRUE(hud->DoubleBonus1);
  EXPECT_TRUE(hud->DoubleBonus1->IsActiveSelf());
  EXPECT_TRUE(hud->DoubleBonus2->IsActiveSelf());
  // The badges were never switched off, so it is the new level's start that has to clear them.
  Play(2);
  EXPECT_FALSE(hud->DoubleBonus1->IsActiveSelf()) << "a new level starts without the badges";
}

// --- layout at the window shapes a phone or a desktop gives -------------------------------------

struct ScreenCase {
  const char* name;
  int width, height;
};

class GamePanelLayout : public GamePanelTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    // SDL reads this when its video starts, so it must be set before the renderer exists. The
    // dummy driver lets the test run without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    GamePanelTest::SetUp();
    renderer_ = std::make_unique<hr::Renderer>(GetParam().width, GetParam().height);
    hr::Art::SetEmojiRoot(std::string(HAYRIDE_SOURCE_DIR) + "/node_modules/@twemoji/svg");
  }
  void TearDown() override {
    // The renderer goes first, in reverse order of SetUp, while the engine whose scene it draws is
    // still there.
    renderer_.reset();
    GamePanelTest::TearDown();
  }
  std::unique_ptr<hr::Renderer> renderer_;
};

// The cards along the top, the pause button and the weapon button stay whole on the screen and
// clear of each other, from 4:3 to 21:9; a picture of each shape goes to HAYRIDE_HUD_SHOT_DIR
// (or the temporary folder) for the eye.
TEST_P(GamePanelLayout, TheCornersStayOnScreenAndApart) {
  Equip(1);
  GamePanel* hud = Play(1);
  ASSERT_NE(hud, nullptr);
  // Brings up the screen's passing extras as well, so that the picture shows it at its fullest.
  // The double-score badge has to be on, as it is among the parts measured below.
  for (int i = 0; i < 6; ++i) level_->BonudsPoints(5);
  hud->ShowDoubleEffect(true);
  hud->PerfectShow(4);
  RealSeconds(0.5);
  renderer_->RenderFrame(engine_->scene());
  const char* dir = std::getenv("HAYRIDE_HUD_SHOT_DIR");
  std::filesystem::path out = dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  EXPECT_TRUE(renderer_->SaveScreenshot((out / (std::string("hud_") + GetParam().name + ".png")).string()));

  const hr::RectF screen(0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
  std::vector<std::pair<std::string, hr::RectF>> parts;
  // The order matters: the exception for the badge further down expects ScoreCard to come before
  // DoubleBonus1.
  for (const char* name : {"HpCard", "ScoreCard", "DoubleBonus1", "LevelCard", "BtnPause", "WeaponSlot"}) {
    hr::Node* n = ScriptUtils::FindTheChildNode(hud->node(), name);
    ASSERT_NE(n, nullptr) << name;
    auto* rect = n->GetComponent<hr::RectTransform>();
    ASSERT_NE(rect, nullptr) << name;
    parts.emplace_back(name, rect->ScreenRect());
  }
  for (const auto& [name, r] : parts) {
    EXPECT_GE(r.x, screen.x) << name;
    EXPECT_GE(r.y, screen.y) << name;
    EXPECT_LE(r.Right(), screen.Right()) << name;
    EXPECT_LE(r.Bottom(), screen.Bottom()) << name;
  }
  // Starting j after i compares each pair once and never a part with itself: six parts make 15
  // pairs, of which 14 are checked.
  for (size_t i = 0; i < parts.size(); ++i)
    for (size_t j = i + 1; j < parts.size(); ++j) {
      // The badge sits on the score card's corner on purpose.
      if (parts[i].first == "ScoreCard" && parts[j].first == "DoubleBonus1") continue;
      EXPECT_FALSE(parts[i].second.Overlaps(parts[j].second)) << parts[i].first << " and " << parts[j].first;
    }
}

// The names serve twice, as the test's suffix and in the picture's file name (hud_4x3.png), so
// they must be unique and fit both.
INSTANTIATE_TEST_SUITE_P(Shapes, GamePanelLayout,
                         ::testing::Values(ScreenCase{"4x3", 1024, 768}, ScreenCase{"16x9", 1280, 720},
                                           ScreenCase{"21x9", 1680, 720}, ScreenCase{"phone_19x9", 1520, 720}),
                         [](const auto& info) { return info.param.name; });

// --- end to end, driven by a script as a player's fingers would ----------------------------------

TEST(GamePanelRun, TheBotPlaysALevelUnderTheScreenAndThePauseButtonHoldsIt) {
  BotRun run(5);
  // The weapon is chosen before the level starts, as in the tests above. The level gets six
  // seconds of play before the pause, and the resume goes through a button of its own.
  run.Script(
      "weapon 1\n"
      "level 0 1\n"
      "autoplay on\n"
      "wait 6\n"
      "expect-panel GamePanel\n"
      "tap BtnPause\n"
      "expect hud.paused true\n"
      "wait 2\n"
      "tap BtnResume\n"
      "expect hud.paused false\n");
  EXPECT_EQ(run.Level().PauseDepth(), 0u);
  // The check runs while the level is played, not just at its end. ADD_FAILURE records the loss
  // and lets the run go on.
  ASSERT_TRUE(run.UntilSettled(120, [&] {
    if (!UIManager::Instance()->IsShowed(GamePanel::panelName)) ADD_FAILURE() << "the screen left during the level";
  }));
  GamePanel* hud = UIManager::Instance()->GetShowedPanel<GamePanel>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(LevelBot::instance()->weaponsUsed(), 1) << "the bot used the weapon through the button";
  // The level may settle while the weapon still runs or after it has ended, so either later state
  // will do.
  EXPECT_NE(std::string(hud->WeaponButtonState()), "ready");
  EXPECT_EQ(hud->gameScore, run.Level().CalcTotalScore()) << "the shown score caught up with the level's";
}

}  // namespace
}  // namespace hayride::testing
