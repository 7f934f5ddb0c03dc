// A booted game on a fresh data folder, driven by script commands, for the bot's end-to-end
// runs: in process and without drawing, so a whole level takes a fraction of a second.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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
#include "economy/game_city.h"
#include "engine/engine.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "engine/ui/input.h"
#include "gameplay/bot/level_bot.h"
#include "support/temp_folder.h"

namespace hayride {

class BotRun {
 public:
  explicit BotRun(uint64_t seed) : folder_("hayride-botrun"), dir(folder_.path()) {
    hr::Resources::SetRoot(std::filesystem::path(HAYRIDE_SOURCE_DIR) / "assets");
    EXPECT_TRUE(hr::PlayerPrefs::Open(dir));
    hr::EngineConfig config;
    config.seed = seed;
    engine = std::make_unique<hr::Engine>(config);
    hr::Input::Install(*engine);
    RegisterGameCommands();
    EXPECT_TRUE(BuildGameScene(*engine, BootOptions{}));
  }
  ~BotRun() {
    LevelBot::SetAutoplay(false);
    engine.reset();
    hr::PlayerPrefs::Close();
  }
  // Runs script lines; returns what they printed.
  std::string Script(const std::string& text) {
    std::string error;
    auto script = Script::Parse(text, "test", error);
    EXPECT_TRUE(script) << error;
    if (!script) return {};
    std::ostringstream out, err;
    ScriptContext ctx(*engine, out);
    EXPECT_EQ(script->Run(ctx, err), kExitOk) << err.str();
    return out.str();
  }
  GameMain& Root() { return *GameMain::instance(); }
  GameLogicController& Level() { return *Root().GetLogicController(); }
  GameCity& Cities() { return *Root().GetGameCityMgr(); }
  // Frames until the level settles, calling `watch` after each; false after `seconds` without.
  template <class F>
  bool UntilSettled(double seconds, F&& watch) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      if (Level().GetGameScene().AlreadySettle()) return true;
      engine->StepFrames(1);
      watch();
    }
    return Level().GetGameScene().AlreadySettle();
  }
  bool RunUntilSettled(double seconds) {
    return UntilSettled(seconds, [] {});
  }

 private:
  testsupport::TempFolder folder_;  // before `dir`, which names it

 public:
  std::filesystem::path dir;
  std::unique_ptr<hr::Engine> engine;
};

}  // namespace hayride
