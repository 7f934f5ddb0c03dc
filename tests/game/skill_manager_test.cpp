// The weapon manager on a started game: a button weapon waits for its first use, ends on its
// timer or when stopped, carries its product's bonus exactly for its duration; every touch
// makes a new swipe; upgrades stop at their limit.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_boot.h"
#include "core/game_main.h"
#include "data/persistence_key.h"
#include "data/player_prefs_game.h"
#include "data/user_data.h"
#include "economy/attribute.h"
#include "economy/product.h"
#include "economy/store.h"
#include "engine/engine.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "gameplay/skills/button_skills.h"
#include "gameplay/skills/skill_manager.h"
#include "gameplay/skills/swipe_skill.h"

namespace fs = std::filesystem;

namespace hayride {
namespace {

class SkillManagerTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // The order matters: the asset root and the preferences are in place before the scene is built,
  // and one frame runs before the root object is read. Each test therefore begins on a started
  // game with its own empty save directory.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hayride-skills-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the buffer itself, so the string must be
    // writable and the path is copied from it only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    hr::Resources::SetRoot(fs::path(HAYRIDE_SOURCE_DIR) / "assets");
    ASSERT_TRUE(hr::PlayerPrefs::Open(dir_));
    engine = std::make_unique<hr::Engine>();
    ASSERT_TRUE(BuildGameScene(*engine, BootOptions{}));
    engine->StepFrames(1);
    root = GameMain::instance();
    ASSERT_NE(root, nullptr);
    skills = root->GetSkillManager();
  }
  // The engine goes first, while the preferences are still open and the recorder's vector still
  // exists. Member destruction alone would run in reverse order and drop that vector before the
  // engine. The error_code overload keeps a failed cleanup from throwing.
  void TearDown() override {
    engine.reset();
    hr::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Only the two final states are kept, so a test can compare the whole list without listing
  // starts or pauses. The callback holds the fixture's pointer, so it must not run after the
  // fixture is gone.
  TimerObj::Action Recorder() {
    return [this](TimerObj* t) {
      if (t->status() == TimerStatus::stop || t->status() == TimerStatus::ended) ends.push_back(t->status());
    };
  }
  float ScoreBonus() const { return root->AdditionalAttributes()->GameScoreBonudsMulti; }
  void Move(hr::Vec2 from, hr::Vec2 to) { skills->UseSkill(from, {hr::Vec3{to.x, to.y, 0}}); }

  fs::path dir_;
  std::unique_ptr<hr::Engine> engine;
  GameMain* root = nullptr;
  SkillManager* skills = nullptr;
  std::vector<TimerStatus> ends;
};

// Product 1 carries a score bonus and lasts 8 s at its first levels.
constexpr int kButtonWeapon = 1;

TEST_F(SkillManagerTest, AnActivatedWeaponWaitsForItsFirstUseWithItsFullDuration) {
  float before = ScoreBonus();
  TimerObj* timer = skills->ActiveSkill(kButtonWeapon, Recorder());
  // The reference turns false if the timer is destroyed, so the assertion after the wait guards
  // the raw pointer before it is read.
  hr::Ref<TimerObj> ref(timer);
  EXPECT_EQ(skills->curSkillProductId, kButtonWeapon);
  // Twenty seconds is well past the eight-second duration, so a countdown begun at activation
  // would already have ended.
  engine->RunFor(20);
  ASSERT_TRUE(ref);
  EXPECT_EQ(timer->status(), TimerStatus::prepared);
  EXPECT_FLOAT_EQ(ScoreBonus(), before) << "the bonus waits with the weapon";

  Move({0, 0}, {1, 0});
  EXPECT_EQ(timer->status(), TimerStatus::playing);
  engine->StepFrames(1);
  EXPECT_FLOAT_EQ(ScoreBonus(), before + 0.05f);
  // One frame plus 7.5 s stays below 8 s, and the further 0.6 s brings the total just above 8.1 s,
  // so the two checks bracket the end of the timer.
  engine->RunFor(7.5);
  EXPECT_TRUE(ends.empty()) << "eight seconds from the first use";
  engine->RunFor(0.6);
  EXPECT_EQ(ends, (std::vector<TimerStatus>{TimerStatus::ended}));
  EXPECT_EQ(skills->curSkillProductId, 0) << "the swipe is back";
  EXPECT_FLOAT_EQ(ScoreBonus(), before);
}

TEST_F(SkillManagerTest, StoppingEndsTheWeaponArmedOrActiveAndRemovesTheBonusOnce) {
  float before = ScoreBonus();
  skills->ActiveSkill(kButtonWeapon, Recorder());
  skills->StopSKill();
  EXPECT_EQ(ends, (std::vector<TimerStatus>{TimerStatus::stop})) << "armed and never used";
  EXPECT_EQ(skills->curSkillProductId, 0);
  EXPECT_FLOAT_EQ(ScoreBonus(), before);

  ends.clear();
  skills->ActiveSkill(kButtonWeapon, Recorder());
  Move({0, 0}, {1, 0});
  engine->StepFrames(2);
  // A second activation while the first runs ends the first; the bonus never doubles.
  skills->ActiveSkill(kButtonWeapon, Recorder());
  EXPECT_EQ(ends, (std::vector<TimerStatus>{TimerStatus::stop}));
  // The second weapon is armed but unused, so the score is back at its base: the first bonus has
  // gone and the next has not begun.
  EXPECT_FLOAT_EQ(ScoreBonus(), before);
  EXPECT_EQ(skills->curSkillProductId, kButtonWeapon) << "the old timer did not undo the new weapon";
  Move({0, 0}, {1, 0});
  engine->StepFrames(2);
  EXPECT_FLOAT_EQ(ScoreBonus(), before + 0.05f);
  skills->StopSKill();
  // The second stop finds the weapon already ended. If it took the bonus away again, the score
  // would fall below the starting value.
  skills->StopSKill();
  EXPECT_FLOAT_EQ(ScoreBonus(), before);
}

TEST_F(SkillManagerTest, APausedWeaponIgnoresMovements) {
  TimerObj* timer = skills->ActiveSkill(kButtonWeapon, Recorder());
  Move({0, 0}, {1, 0});
  auto* weapon = dynamic_cast<FingerSkill*>(skills->curSkill.Get());
  ASSERT_NE(weapon, nullptr);
  // The position is saved before the pause, so the comparison below would reveal a movement that
  // got through to the weapon.
  hr::Vec2 at = weapon->nextPos;
  skills->PauseSkill();
  Move({1, 0}, {2, 0});
  EXPECT_EQ(timer->status(), TimerStatus::pausing);
  EXPECT_EQ(weapon->nextPos, at) << "the paused weapon did not follow the finger";
  skills->RestoreSKill();
  EXPECT_EQ(timer->status(), TimerStatus::playing);
}

TEST_F(SkillManagerTest, EveryTouchMakesANewSwipe) {
  Move({0, 0}, {0.5f, 0});
  hr::Ref<AbstractSkill> first = skills->curSkill;
  ASSERT_TRUE(dynamic_cast<SwipeSkill*>(first.Get()));
  Move({0.5f, 0}, {1.0f, 0});
  EXPECT_EQ(skills->curSkill, first) << "the same touch keeps its swipe";
  // Resetting only lets go of the current swipe. The object lives on, which is why the reference
  // taken earlier still holds afterwards.
  skills->ResetSkill();
  EXPECT_FALSE(skills->curSkill);
  Move({2, 0}, {2.5f, 0});
  ASSERT_TRUE(skills->curSkill);
  EXPECT_NE(skills->curSkill, first);
  EXPECT_TRUE(first) << "the released swipe decays on its own";
  engine->RunFor(2);
  EXPECT_FALSE(first);
}

TEST_F(SkillManagerTest, UpgradesStopAtTheirLimitAndChargeOtherwise) {
  auto user = root->GetUserData();
  user->UnlockSkill(kButtonWeapon);
  // The balance is made large so that a lack of gold does not decide the result of the upgrades
  // below.
  user->AddGold(1'000'000'000);
  const SkillProduct& p = skills->GetSkill(kButtonWeapon);
  // The price is read before buying, because the check below compares it with the gold spent on
  // the step to level 2.
  int64_t price = skills->GetSkillSizePrice(kButtonWeapon);
  int64_t gold = user->Gold();
  EXPECT_EQ(skills->BuySkillSizeLv(kButtonWeapon), StoreReceipt::successed);
  EXPECT_EQ(user->SkillsLevel().Find(kButtonWeapon)->sizeLv, 2);
  EXPECT_EQ(user->Gold(), gold - price);
  // The first purchase already reached level 2, so the loop buys only the remaining steps: with a
  // limit of 5 it would run for 2, 3 and 4.
  for (int lv = 2; lv < p.sizeProduct.countMax; ++lv) ASSERT_EQ(skills->BuySkillSizeLv(kButtonWeapon), StoreReceipt::successed);
  gold = user->Gold();
  EXPECT_EQ(skills->BuySkillSizeLv(kButtonWeapon), StoreReceipt::limit);
  EXPECT_EQ(user->SkillsLevel().Find(kButtonWeapon)->sizeLv, p.sizeProduct.countMax);
  EXPECT_EQ(user->Gold(), gold);
  EXPECT_NE(skills->BuySkillDurationLv(2), StoreReceipt::successed) << "a weapon not owned";
}

TEST_F(SkillManagerTest, ASelectedWeaponTheStoreDoesNotKnowSelectsNothing) {
  EXPECT_EQ(skills->GetCurSkill(), nullptr) << "none selected on a new game";
  // The id goes straight into the stored preferences, past the user data, so the refresh that
  // follows is needed for the game to see it.
  PlayerPrefsGame::instance().SaveData(PersistenceKey::CurSkillId, int32_t{99});  // damaged data
  root->GetUserData(/*refresh=*/true);
  EXPECT_EQ(skills->GetCurSkill(), nullptr);
  auto user = root->GetUserData();
  user->UnlockSkill(kButtonWeapon);
  // A known, owned weapon is selected last, which shows that the null results above came from the
  // id and not from a lookup that finds nothing at all.
  ASSERT_TRUE(user->ApplySkill(kButtonWeapon));
  ASSERT_NE(skills->GetCurSkill(), nullptr);
  EXPECT_EQ(skills->GetCurSkill()->id, kButtonWeapon);
}

}  // namespace
}  // namespace hayride
