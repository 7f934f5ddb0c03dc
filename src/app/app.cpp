#include "app/app.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/game_commands.h"
#include "app/script.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/player_prefs.h"
#include "engine/render/renderer.h"
#include "engine/ui/input.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "services/analytics/json_lines_tracker.h"

namespace hayride {

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

// SDL video and events, for the windowed run. Shut down when the last owner goes.
struct SdlVideo {
  bool ok = false;
  SdlVideo() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
  ~SdlVideo() {
    if (ok) SDL_Quit();
  }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// The game window and its frame loop on the real clock.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    if (window_) SDL_DestroyWindow(window_);
  }
  SDL_Window* sdl() const { return window_; }

  bool Open(std::string& error) {
    window_ = SDL_CreateWindow("Hayride", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                               kWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error = std::string("cannot open the window: ") + SDL_GetError();
      return false;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0) refreshRate_ = mode.refresh_rate;
    return true;
  }

  // Starts the real clock afresh, so set-up time does not count as a frame.
  void ResetClock() { last_ = SDL_GetPerformanceCounter(); }

  // One frame: events, then the engine step with the measured frame time.
  void Frame(hr::Engine& engine) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      hr::Input::HandleSdlEvent(ev);
      if (ev.type == SDL_QUIT) {
        engine.Quit();
      } else if (ev.type == SDL_WINDOWEVENT) {
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST: engine.SetFocus(false); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SetFocus(true); break;
          case SDL_WINDOWEVENT_CLOSE: engine.Quit(); break;
          default: break;
        }
      }
    }
    if (engine.QuitRequested()) return;

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t start = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(start - last_) / freq;
    last_ = start;
    engine.Step(static_cast<float>(dt));

    // Presenting normally waits for the display; when it does not (no vsync, a software or
    // headless video driver, a minimised window) keep to the frame rate instead of spinning.
    // The cap is never below the display's own rate, so it costs nothing when vsync works.
    int fps = std::max(hr::Time::TargetFrameRate(), refreshRate_);
    if (fps > 0) {
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
      double left = 1.0 / fps - spent;
      if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
  }

  // Runs frames until `seconds` of unscaled time have passed or the game quits.
  void RunFor(hr::Engine& engine, double seconds) {
    double end = hr::Time::UnscaledTime() + seconds - 1e-9;
    while (hr::Time::UnscaledTime() < end && !engine.QuitRequested()) Frame(engine);
  }

  void RunUntilQuit(hr::Engine& engine) {
    while (!engine.QuitRequested()) Frame(engine);
  }

 private:
  SDL_Window* window_ = nullptr;
  int refreshRate_ = 0;  // 0 when unknown
  uint64_t last_ = 0;
};

uint64_t FreshSeed() {
  std::random_device rd;
  return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}

void PrintUsageError(const std::string& message) {
  std::cerr << "hayride: " << message << '\n' << kUsageHint << '\n';
}

}  // namespace

int RunApp(Options options, const SceneBuilder& buildScene) {
  if (options.log) hr::Log::SetMinLevel(hr::LogLevel::Info);
  if (auto error = ResolveDefaults(options); !error.empty()) {
    PrintUsageError(error);
    return kExitUsage;
  }

  RegisterGameCommands();
  // The whole script is checked before anything starts.
  std::optional<Script> script;
  if (!options.script.empty()) {
    std::string error;
    script = Script::Load(options.script, error);
    if (!script) {
      std::cerr << error << '\n';
      return kExitUsage;
    }
  }

  uint64_t seed = options.seed ? *options.seed : FreshSeed();
  hr::Log::Info("seed " + std::to_string(seed) + (options.seed ? "" : " (pass --seed to repeat this run)"));

  if (!options.assetsDir.empty()) hr::Resources::SetRoot(options.assetsDir);
  hr::Log::Info("assets: " + options.assetsDir.string());

  if (options.dataDir.empty()) {
    hr::Log::Warning("no data folder: progress is not saved");
  } else if (!hr::PlayerPrefs::Open(options.dataDir)) {
    hr::Log::Warning("cannot open the saved game in " + options.dataDir.string() +
                     ": progress is not saved");
  }

  // Declared before the engine so the window outlives everything the scene owns.
  std::unique_ptr<SdlVideo> video;
  std::unique_ptr<Window> window;
  if (!options.headless) {
    video = std::make_unique<SdlVideo>();
    if (!video->ok) {
      std::cerr << "hayride: cannot start the video: " << SDL_GetError() << '\n';
      hr::PlayerPrefs::Close();
      return kExitFailure;
    }
    window = std::make_unique<Window>();
    std::string error;
    if (!window->Open(error)) {
      std::cerr << "hayride: " << error << '\n';
      window.reset();
      hr::PlayerPrefs::Close();
      return kExitFailure;
    }
  }

  // Sound: the dummy driver headless, so everything runs the same and nothing is heard.
  hr::AudioOptions audio;
  audio.headless = options.headless;
  hr::AudioSystem::Open(audio);

  if (!options.analyticsLog.empty()) {
    std::string error;
    if (!AttachAnalyticsLog(options.analyticsLog, &error)) {
      std::cerr << "hayride: " << error << '\n';
      hr::AudioSystem::Close();
      hr::PlayerPrefs::Close();
      return kExitUsage;
    }
  }

  int code = kExitOk;
  {
    hr::EngineConfig config;
    config.headless = options.headless;
    config.headlessFrameTime = static_cast<float>(options.frameTime);
    config.seed = seed;
    hr::Engine engine(config);
    // The same drawing path in both modes: a window's renderer, or a software one of the same
    // size whose pixels a script can save.
    std::unique_ptr<hr::Renderer> renderer =
        window ? std::make_unique<hr::Renderer>(window->sdl()) : std::make_unique<hr::Renderer>();
    renderer->Install(engine);
    hr::Input::Install(engine);

    if (buildScene && !buildScene(engine, options)) {
      std::cerr << "hayride: the game could not start\n";
      code = kExitUsage;
    } else if (script) {
      ScriptContext ctx(engine, std::cout);
      ctx.options = &options;
      if (window) {
        window->ResetClock();
        ctx.advance = [&engine, w = window.get()](double seconds) { w->RunFor(engine, seconds); };
      }
      code = script->Run(ctx, std::cerr);
    } else if (window) {
      window->ResetClock();
      window->RunUntilQuit(engine);
    } else {
      engine.RunFor(1.0);
    }
    engine.Quit();
    engine.render = nullptr;
  }
  hr::AudioSystem::Close();
  hr::PlayerPrefs::Close();
  return code;
}

int AppMain(int argc, char** argv, const SceneBuilder& buildScene) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  ParsedOptions parsed = ParseOptions(args);
  if (!parsed.ok()) {
    PrintUsageError(parsed.error);
    return kExitUsage;
  }
  if (parsed.options.help) {
    RegisterGameCommands();
    std::cout << UsageText();
    return kExitOk;
  }
  try {
    return RunApp(std::move(parsed.options), buildScene);
  } catch (const std::exception& e) {
    std::cerr << "hayride: " << e.what() << '\n';
    return kExitFailure;
  }
}

}  // namespace hayride
