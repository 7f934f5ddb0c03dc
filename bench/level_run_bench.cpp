// A whole level played by the bot, headless and without drawing: the settings, the root scene
// and the first level of the first city on a fresh store, then frames of 1/60 s until the level
// settles. Counter x_realtime: seconds of level time per second of wall time (the target is 300
// or more, so bots, soak runs and the level tools can play many levels quickly).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "core/game_boot.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/game_scene.h"
#include "economy/game_city.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "gameplay/bot/level_bot.h"
#include "ui/new_tutorial_panel.h"

namespace hayride {
namespace {

namespace fs = std::filesystem;

void BM_LevelRun(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  hr::Log::SetMinLevel(hr::LogLevel::Error);
  // The build links the assets next to the binary.
  fs::path assets = ExecutableDir() / "assets";
  hr::Resources::SetRoot(assets);
  double levelSeconds = 0, wallSeconds = 0;
  int levels = 0;
  uint64_t seed = 1;
  // A level as it is played after the first one: the first-run guide would pause it for tip
  // pages that only a tap passes, and the level bot does not tap.
  NewTutorialPanel::SetEnabled(false);
  for (auto _ : state) {
    state.PauseTiming();
    std::string pattern = (fs::temp_directory_path() / "hayride-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      state.SkipWithError("no temp folder");
      return;
    }
    fs::path dir = pattern;
    hr::PlayerPrefs::Open(dir);
    {
      hr::EngineConfig config;
      config.seed = seed++;
      hr::Engine engine(config);
      if (!BuildGameScene(engine, BootOptions{})) {
        state.SkipWithError("the game could not start");
        return;
      }
      engine.StepFrames(1);
      GameMain* root = GameMain::instance();
      GameLogicController* level = root->GetLogicController();
      level->PlayLevel(root->GetGameCityMgr()->GetCurCityLevel(0));
      LevelBot::SetAutoplay(true);
      double startTime = hr::Time::UnscaledTime();
      state.ResumeTiming();

      auto t0 = std::chrono::steady_clock::now();
      // A generous cap, so a level that never settles ends the run instead of hanging it.
      for (int frame = 0; frame < 60 * 600 && !level->GetGameScene().AlreadySettle(); ++frame) engine.StepFrames(1);
      auto t1 = std::chrono::steady_clock::now();

      state.PauseTiming();
      if (!level->GetGameScene().AlreadySettle()) {
        state.SkipWithError("the level did not settle in ten minutes");
        LevelBot::SetAutoplay(false);
        hr::PlayerPrefs::Close();
        NewTutorialPanel::SetEnabled(true);
        return;
      }
      levelSeconds += hr::Time::UnscaledTime() - startTime;
      wallSeconds += std::chrono::duration<double>(t1 - t0).count();
      ++levels;
      LevelBot::SetAutoplay(false);
    }
    hr::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.ResumeTiming();
  }
  NewTutorialPanel::SetEnabled(true);
  state.counters["x_realtime"] = wallSeconds > 0 ? levelSeconds / wallSeconds : 0;
  state.counters["level_s"] = levels ? levelSeconds / levels : 0;
}
BENCHMARK(BM_LevelRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hayride
