// End to end on a booted game, driven by script commands as a designer would: the bot plays a
// level to its settlement and on to the next, a scripted drag knocks a flying animal, and the
// same seed and script give the same game. In process and without drawing, so a whole level
// takes a fraction of a second.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_commands.h"
#include "app/script.h"
#include "core/game_boot.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/game_scene.h"
#include "data/user_data.h"
#include "economy/game_city.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/resources.h"
#include "engine/ui/input.h"
#include "gameplay/bot/level_bot.h"
#include "bot_run_fixture.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/skills/skill_manager.h"
#include "gameplay/spawn/game_item_factory.h"
#include "app/menu_bot.h"
#include "ui/settlement_panel.h"
#include "ui/ui_manager.h"

namespace hayride {
namespace {

TEST(LevelRunBot, PlaysTheFirstLevelToASettlementThatStoresGradeUnlocksAndPays) {
  BotRun run(11);
  int diamondsBefore = run.Root().GetUserData()->Diamond();
  // The bots' own rounds: the first-run guide, which has its own walk, is kept away.
  run.Script("tutorial off\nlevel 0 0\nautoplay on\n");
  ASSERT_TRUE(run.Level().IsInPlayGame());
  ASSERT_TRUE(run.RunUntilSettled(120)) << "the clock runs out and the field empties";

  GameLogicController& level = run.Level();
  const GameScene& scene = level.GetGameScene();
  EXPECT_TRUE(scene.isPass) << "the bot keeps the truck alive on the first level";
  EXPECT_GT(level.CalcTotalScore(), 0) << "and scores";
  ScoreGrade grade = level.CalcScoreGrade();
  IntMap<ScoreGrade> grades = run.Cities().GetCurCityLevelData();
  const ScoreGrade* stored = grades.Find(0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(*stored, grade);
  EXPECT_EQ(run.Cities().GetCurCityLevelId(), 1) << "the next level is unlocked";
  // The result screen pays when the player collects, not before.
  const int earned = level.CalcDiamond();
  EXPECT_GT(earned, 0);
  EXPECT_TRUE(UIManager::Instance()->IsShowed(SettlementPanel::panelName));
  EXPECT_EQ(run.Root().GetUserData()->Diamond(), diamondsBefore);

  // The bot collects on the result screen, follows the guide's truck and farm steps, and moves
  // on by itself to the level it unlocked.
  run.engine->RunFor(30.0);
  EXPECT_EQ(run.Root().GetUserData()->Diamond(), diamondsBefore + earned);
  EXPECT_FALSE(UIManager::Instance()->IsShowed(SettlementPanel::panelName));
  EXPECT_TRUE(level.IsInPlayGame());
  EXPECT_EQ(level.GetGameScene().level.id, 1);
  ASSERT_NE(MenuBot::instance(), nullptr);
  EXPECT_EQ(MenuBot::instance()->collects(), 1);
  EXPECT_EQ(MenuBot::instance()->starts(), 1) << "from the menu's Play button";
}

// The player quits on the result screen of a passed level: the level is stored as passed, so the
// diamonds are paid on the way out, once, and a collect that was made first is not paid again.
TEST(LevelRunBot, QuittingOnTheResultScreenPaysTheUncollectedDiamondsOnce) {
  for (bool collectFirst : {false, true}) {
    SCOPED_TRACE(collectFirst ? "collected, then quit" : "quit before collecting");
    BotRun run(11);
    const int before = run.Root().GetUserData()->Diamond();
    run.Script("level 0 0\nautoplay on\n");
    ASSERT_TRUE(run.RunUntilSettled(120));
    run.Script("autoplay off\nwait 3\n");
    const int earned = run.Level().CalcDiamond();
    ASSERT_GT(earned, 0);
    if (collectFirst) run.Script("tap BtnPickGold\nwait 0.1\n");
    run.engine->Quit();
    EXPECT_EQ(run.Root().GetUserData()->Diamond(), before + earned);
    EXPECT_EQ(hr::PlayerPrefs::GetInt("Diamond", -1), before + earned) << "and stored";
  }
}

TEST(LevelRunBot, AnInterstitialOverTheResultScreenIsClosedAndTheLoopGoesOn) {
  BotRun run(11);
  // This run's third leave of a result screen shows an interstitial before the menu.
  SettlementPanel::settleTimes = 3;
  run.Script("level 0 0\nautoplay on\n");
  ASSERT_TRUE(run.RunUntilSettled(120));
  run.engine->RunFor(25.0);
  SettlementPanel::settleTimes = 0;
  EXPECT_FALSE(UIManager::Instance()->IsShowed(SettlementPanel::panelName)) << "the result screen was left";
  EXPECT_TRUE(run.Level().IsInPlayGame()) << "and the bot started the next level";
  ASSERT_NE(MenuBot::instance(), nullptr);
  EXPECT_EQ(MenuBot::instance()->starts(), 1);
}

TEST(LevelRunBot, TheSameSeedAndScriptGiveTheSameGame) {
  std::string first, second;
  for (std::string* out : {&first, &second}) {
    BotRun run(23);
    *out = run.Script("level 0 0\nautoplay on\nwait 25\nstate\n");
  }
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST(LevelRunBot, AutoplayOffStopsTheBotAndNothingIsSwipedAnyMore) {
  BotRun run(5);
  run.Script("level 0 0\nautoplay on\nwait 3\nautoplay off\n");
  EXPECT_FALSE(LevelBot::IsAutoplay());
  EXPECT_FALSE(run.Root().GetSkillManager()->curSkill) << "the finger was lifted";
}

TEST(LevelRunBot, ThePausedOrBackgroundedLevelIsNotPlayed) {
  BotRun run(8);
  // The first-run guide's pause is the bot's to answer (below): here only the player's counts.
  run.Script("tutorial off\nlevel 0 0\nautoplay on\nwait 4\n");
  LevelBot* bot = LevelBot::instance();
  ASSERT_NE(bot, nullptr);
  ASSERT_GT(bot->strokes(), 0);
  run.Level().PasueGame();
  int before = bot->strokes();
  run.Script("wait 3\n");
  EXPECT_EQ(bot->strokes(), before) << "paused";
  run.Level().RestoreGame();
  run.Script("focus lost\nwait 3\n");
  EXPECT_EQ(bot->strokes(), before) << "in the background";
  run.Script("focus gained\nwait 4\n");
  EXPECT_GT(bot->strokes(), before) << "back to play";
}

TEST(LevelRunBot, AScriptedDragAcrossAFlyingAnimalHitsIt) {
  BotRun run(3);
  run.Script("tutorial off\nlevel 0 0\n");  // no guide shielding the animal
  auto* enemy = dynamic_cast<EnemyItem*>(GameItemFactory::CreateItem(GameItemType::Enemy1));
  ASSERT_NE(enemy, nullptr);
  enemy->node()->SetPosition({-1, 1, 0});
  enemy->GetRigidbody()->SetGravityScale(0);
  run.engine->StepFrames(1);
  enemy->GetRigidbody()->SetVelocity({0, 0.05f});  // drifting, as animals in flight do
  enemy->leftSpawnPoint = true;  // out of the spawn area, in mid-air
  hr::Camera* camera = run.Root().GameCamera();
  ASSERT_NE(camera, nullptr);
  // Screen pixels of the output to reference coordinates.
  hr::Vec2 out = hr::Camera::DefaultOutputSize();
  auto ref = [&](hr::Vec2 world) {
    hr::Vec3 s = camera->WorldToScreen({world.x, world.y, 0});
    return hr::Vec2{s.x * 1920 / out.x, s.y * 1080 / out.y};
  };
  hr::Vec2 a = ref({-4, 0}), b = ref({2, 2});
  std::ostringstream drag;
  drag << "drag " << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << " 0.25\n";
  run.Script(drag.str());
  EXPECT_TRUE(enemy->canSuccessTrigger) << "the hit makes it count at the truck";
  hr::Vec2 v = enemy->GetRigidbody()->velocity();
  EXPECT_GT(v.x, 0) << "knocked along the stroke, to the right";
  EXPECT_GT(v.y, 0);
}

}  // namespace
}  // namespace hayride
