// End to end on a booted game, driven by script commands: the bot plays a boss level through the
// boss fight to its settlement, and a level with each button weapon equipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/game_commands.h"
#include "app/script.h"
#include "core/game_boot.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/game_scene.h"
#include "core/settings/game_setting.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "engine/ui/input.h"
#include "gameplay/features/feature_manager.h"
#include "gameplay/bot/level_bot.h"
#include "bot_run_fixture.h"
#include "gameplay/items/boss_item.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/spawn/game_item_factory.h"
#include "gameplay/spawn/spawn_point.h"
#include "gameplay/skills/button_skills.h"
#include "gameplay/skills/skill_manager.h"

namespace hayride {
namespace {

TEST(BossRun, TheBotFightsTheBossOfAFifthLevelAndTheLevelPlaysToItsEnd) {
  BotRun run(17);
  // Levels count from zero here, so index 4 is the fifth level, the one with a boss.
  run.Script("level 0 4\nautoplay on\n");
  ASSERT_TRUE(run.Level().GetGameScene().level.Boss);
  // The fight is over by settlement and the boss list is empty, so what happened in it has to be
  // gathered while the level plays. The flags are sticky: once true, held, present-time lock and
  // combo sightings survive later calls.
  std::set<std::string> phases;
  bool held = false, present = false, scored = false, bossCombo = false;
  // The score must jump by at least this much as the boss leaves for it to count as landed in the
  // truck.
  int point = GameMain::instance()->GetGameSetting().gameitems.Bosses.at(0).point;
  int scoreBefore = 0;
  ASSERT_TRUE(run.UntilSettled(150, [&] {
    const GameScene& scene = run.Level().GetGameScene();
    bool now = false;
    for (const auto& ref : scene.Bosses)
      if (auto* boss = dynamic_cast<BossItem*>(ref.Get())) {
        now = true;
        phases.insert(boss->PhaseName());
        held = held || run.Level().IsLockProgress();
        if (const ContinueScoreFeature* combo = run.Level().GetFeatureManager().GetComboFeature())
          bossCombo = bossCombo || combo->BossCombo;
      }
    // The frame the boss leaves: did it land in the truck?
    if (present && !now) scored = scene.gameScore - scoreBefore >= point;
    // Updated last, so the next call compares itself with this one. If the score was 500 with the
    // boss present and is 620 once it has gone, the jump of 120 is tested against point; the
    // frames after that skip the test because present is false.
    present = now;
    scoreBefore = scene.gameScore;
  }));
  EXPECT_TRUE(run.Level().GetGameScene().AlreadySpawnBoss);
  EXPECT_TRUE(held) << "the clock waits while the boss lives";
  EXPECT_TRUE(bossCombo) << "the launch started the boss combo";
  EXPECT_TRUE(phases.count("attack")) << "the bot's slashes started the attack";
  EXPECT_TRUE(phases.count("flung")) << "and it finished the boss off";
  EXPECT_TRUE(scored) << "flung into the truck";
  EXPECT_GT(LevelBot::instance()->bossStrokes(), 0);
  EXPECT_TRUE(run.Level().GetGameScene().Bosses.empty());
  // The lock only pauses the level clock, so playTime still has to reach the full TotalTime.
  EXPECT_NEAR(run.Level().GetGameScene().playTime, run.Level().GetGameScene().level.TotalTime, 0.1)
      << "the clock ran on to the end after the fight";
}

// Once the boss has its hits, more slashes only feed the boss combo while the countdown runs
// out; an animal flying meanwhile would fall. The bot turns to it, then comes back for the
// finishing blow.
TEST(BossRun, WithItsHitsInTheBotSavesAnAnimalInTheAirBeforeTheFinishingBlow) {
  BotRun run(17);
  run.Script("level 0 4\nautoplay on\n");
  BossItem* boss = nullptr;
  // At most 9000 frames, 150 seconds at 60 a second, ending early when the boss is found or the
  // level settles.
  for (int f = 0; f < 150 * 60 && !boss && !run.Level().GetGameScene().AlreadySettle(); ++f) {
    run.engine->StepFrames(1);
    // This picks the window between the last needed hit and the end of the countdown, when further
    // slashes at the boss are no longer urgent.
    for (const auto& ref : run.Level().GetGameScene().Bosses)
      if (auto* b = dynamic_cast<BossItem*>(ref.Get()); b && b->Attacking && b->HitsLeft() == 0) boss = b;
  }
  ASSERT_NE(boss, nullptr) << "the bot got the hits in";
  ASSERT_FALSE(boss->BeBeat) << "with the countdown still running";

  auto* enemy = dynamic_cast<EnemyItem*>(GameItemFactory::CreateItem(GameItemType::Enemy1));
  ASSERT_NE(enemy, nullptr);
  enemy->node()->SetPosition({-2, 0, 0});
  // Without gravity the animal stays within reach, moving only at the velocity given below: 0.05
  // units a second, about 0.2 units over the four seconds watched.
  enemy->GetRigidbody()->SetGravityScale(0);
  run.engine->StepFrames(1);
  enemy->GetRigidbody()->SetVelocity({0, -0.05f});
  enemy->leftSpawnPoint = true;
  // The animal may be destroyed during the loop, so it is watched through a Ref and not the raw
  // pointer. A Ref that has become empty counts as a hit, as does canSuccessTrigger.
  hr::Ref<EnemyItem> watched(enemy);
  bool hit = false;
  // Stops once the boss is beaten, so a stroke that comes only after the countdown does not pass.
  for (int f = 0; f < 4 * 60 && !hit && !boss->BeBeat; ++f) {
    run.engine->StepFrames(1);
    hit = !watched || watched->canSuccessTrigger;
  }
  EXPECT_TRUE(hit) << "struck while the boss waited out its countdown";
}

TEST(BossRun, EachButtonWeaponWorksInALevel) {
  struct Case {
    int id;
    const char* name;
    bool (*isIt)(const AbstractSkill*);
  };
  const Case cases[] = {
      {1, "pat", [](const AbstractSkill* s) { return dynamic_cast<const PatSkill*>(s) != nullptr; }},
      {2, "basket", [](const AbstractSkill* s) { return dynamic_cast<const BasketSill*>(s) != nullptr; }},
      {3, "gravity gun", [](const AbstractSkill* s) { return dynamic_cast<const GravityGunSKill*>(s) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BotRun run(29);
    // The weapon is chosen before the level starts. Each one gets its own BotRun with the same
    // seed, so the cases differ only in the weapon.
    run.Script("weapon " + std::to_string(c.id) + "\nlevel 0 1\nautoplay on\n");
    SkillManager* skills = GameMain::instance()->GetSkillManager();
    bool seen = false;
    // The weapon holds curSkill only for a while, so it is looked for during play and remembered
    // in seen. An empty curSkill is harmless: dynamic_cast of a null pointer gives null, which
    // reads as not seen.
    ASSERT_TRUE(run.UntilSettled(120, [&] { seen = seen || c.isIt(skills->curSkill.Get()); }));
    EXPECT_EQ(LevelBot::instance()->weaponsUsed(), 1) << "once in the level";
    EXPECT_TRUE(seen) << "the weapon took the field";
    // Product id 0 stands for the swipe, so this shows the button weapon had given up its place by
    // settlement.
    EXPECT_EQ(skills->curSkillProductId, 0) << "and the swipe came back after it";
    EXPECT_TRUE(run.Level().GetGameScene().isPass);
  }
}

}  // namespace
}  // namespace hayride
