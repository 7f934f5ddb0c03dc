#include "app/app.h"

#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <csignal>
#include <exception>
#include <functional>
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
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "app/menu_bot.h"
#include "app/replay.h"
#include "gameplay/bot/level_bot.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "services/analytics/json_lines_tracker.h"

namespace hayride {

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

// --- stopping on a signal ---------------------------------------------------------------------
//
// SIGTERM and SIGINT only set a flag; the frame loops and the script runner look at it between
// frames and commands, so the run ends the ordinary way: OnApplicationQuit, the scene torn down,
// the store closed. The exit status is then 128 + the signal, as a shell expects. Each handler
// fires once: a second signal while shutting down ends the process at once.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int sig) { g_stopSignal = sig; }

void InstallStopSignals() {
  // SDL would turn the signals into a quit event that a headless run never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGTERM, SIGINT}) sigaction(sig, &sa, nullptr);
  // A write past the file size limit fails like one on a full disk, which the saved game
  // survives, instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
}

bool StopSignalled() { return g_stopSignal != 0; }

// Asks the engine to quit once a stop signal came; true when it did.
bool QuitOnStopSignal(hr::Engine& engine) {
  if (!StopSignalled()) return false;
  if (!engine.IsQuitRequested()) engine.Quit();
  return true;
}

// --- the headless frame loop ------------------------------------------------------------------
//
// Drawing in software is most of a headless frame's cost, and nobody sees the picture but a
// `shot`. So a headless run draws only the last frame of each stretch of frames it is asked to
// run (a `wait`, one frame of a tap or a drag), inside that frame where a window would draw it:
// the shot that follows then shows exactly the picture the window would show. Frames that are not
// drawn still lay out the interface at the same point of the frame, so nothing but the pixels
// depends on whether a frame was drawn. `--draw-every-frame` draws them all.
class HeadlessLoop {
 public:
  HeadlessLoop(hr::Engine& engine, hr::Renderer& renderer, bool drawEveryFrame)
      : engine_(engine), renderer_(renderer), drawEveryFrame_(drawEveryFrame) {
    engine_.render = [this] {
      if (drawThisFrame_) renderer_.RenderFrame(engine_.scene());
      else hr::Canvas::UpdateLayouts();
    };
  }
  HeadlessLoop(const HeadlessLoop&) = delete;
  HeadlessLoop& operator=(const HeadlessLoop&) = delete;

  // Runs whole frames until `seconds` of unscaled time have passed, the game quits or a stop
  // signal comes (the same frames as Engine::RunFor).
  void RunFor(double seconds) {
    const float frame = engine_.config().headlessFrameTime;
    double end = hr::Time::UnscaledTime() + seconds - 1e-9;
    while (hr::Time::UnscaledTime() < end && !engine_.IsQuitRequested()) {
      if (QuitOnStopSignal(engine_)) break;
      // The clock after this frame, computed as Engine::Step computes it.
      float step = std::clamp(frame, 0.0f, hr::Time::MaximumDeltaTime());
      drawThisFrame_ = drawEveryFrame_ || !(hr::Time::UnscaledTime() + step < end);
      engine_.Step(frame);
    }
    drawThisFrame_ = drawEveryFrame_;
  }

  // Runs whole frames, undrawn, until `done` answers true after one or `seconds` have passed;
  // then draws the state that frame ended in, so a shot that follows shows it.
  bool RunUntil(double seconds, const std::function<bool()>& done) {
    const float frame = engine_.config().headlessFrameTime;
    bool met = done();
    for (double waited = 0; !met && waited < seconds && !engine_.IsQuitRequested(); waited += frame) {
      if (QuitOnStopSignal(engine_)) break;
      drawThisFrame_ = drawEveryFrame_;
      engine_.Step(frame);
      met = done();
    }
    drawThisFrame_ = drawEveryFrame_;
    if (!drawEveryFrame_) renderer_.RenderFrame(engine_.scene());
    return met;
  }

 private:
  hr::Engine& engine_;
  hr::Renderer& renderer_;
  bool drawEveryFrame_;
  bool drawThisFrame_ = false;
};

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
          case SDL_WINDOWEVENT_FOCUS_LOST: ReportFocus(engine, false); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: ReportFocus(engine, true); break;
          case SDL_WINDOWEVENT_CLOSE: engine.Quit(); break;
          default: break;
        }
      }
    }
    if (QuitOnStopSignal(engine) || engine.IsQuitRequested()) return;

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t start = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(start - last_) / freq;
    last_ = start;
    engine.Step(static_cast<float>(dt));
    // A focus report that came with the window's opening reaches a started game.
    if (pendingFocus_) {
      engine.SetFocus(*pendingFocus_);
      pendingFocus_.reset();
    }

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
    while (hr::Time::UnscaledTime() < end && !engine.IsQuitRequested()) Frame(engine);
  }

  void RunUntilQuit(hr::Engine& engine) {
    while (!engine.IsQuitRequested()) Frame(engine);
  }

 private:
  // Focus reports before the first frame wait for it, so the game has started when it hears
  // them; the engine gives the launch report at the end of that frame.
  void ReportFocus(hr::Engine& engine, bool hasFocus) {
    if (hr::Time::FrameCount() == 0)
      pendingFocus_ = hasFocus;
    else
      engine.SetFocus(hasFocus);
  }

  SDL_Window* window_ = nullptr;
  int refreshRate_ = 0;  // 0 when unknown
  uint64_t last_ = 0;
  std::optional<bool> pendingFocus_;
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
  InstallStopSignals();
  if (options.log) hr::Log::SetMinLevel(hr::LogLevel::Info);
  if (auto error = ResolveDefaults(options); !error.empty()) {
    PrintUsageError(error);
    return kExitUsage;
  }

  RegisterGameCommands();
  // A replay is checked whole, and against these settings, before anything starts.
  std::unique_ptr<Replayer> replayer;
  if (!options.replay.empty()) {
    std::string error;
    auto file = ReplayFile::Load(options.replay, error);
    if (!file) {
      std::cerr << "hayride: bad replay: " << error << '\n';
      return kExitUsage;
    }
    replayer = std::make_unique<Replayer>(std::move(*file));
    if (error = replayer->Prepare(options); !error.empty()) {
      std::cerr << "hayride: " << options.replay.string() << ": " << error << '\n';
      return kExitUsage;
    }
  }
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

  // Without a store that can be written nothing the player does would be kept: stop before the
  // first screen rather than play on and lose it all.
  if (options.dataDir.empty()) {
    std::cerr << "hayride: there is no folder to keep the saved game in; pass --data-dir DIR\n";
    return kExitFailure;
  }
  // A recording starts from a copy of the saved game as it is before the game opens it.
  std::unique_ptr<Recorder> recorder;
  if (!options.record.empty()) {
    recorder = std::make_unique<Recorder>();
    if (std::string error; !recorder->Begin(options.record, options, seed, error)) {
      std::cerr << "hayride: " << error << '\n';
      return kExitUsage;
    }
  }
  if (std::string error; !hr::PlayerPrefs::Open(options.dataDir, error)) {
    std::cerr << "hayride: cannot open the saved game: " << error << '\n';
    // A player who started the game from an icon sees no terminal: say it in a box, in each of
    // the game's languages (the chosen one is in the save that could not be opened).
    if (!options.headless) {
      const std::string text =
          "Hayride cannot open your saved game, so it does not start. Nothing in it was changed.\n"
          "无法打开存档，游戏无法启动。存档没有任何改动。\n"
          "無法開啟存檔，遊戲無法啟動。存檔沒有任何更動。\n\n" +
          error;
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Hayride", text.c_str(), nullptr);
    }
    return kExitFailure;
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
    // Before anything is drawn: the art made for the old size would go with it.
    if (!window && options.screenWidth > 0 && !renderer->Resize(options.screenWidth, options.screenHeight)) {
      std::cerr << "hayride: cannot draw at --screen " << options.screenWidth << 'x' << options.screenHeight << '\n';
      code = kExitUsage;
    }
    std::unique_ptr<HeadlessLoop> headless;
    if (window) renderer->Install(engine);
    else headless = std::make_unique<HeadlessLoop>(engine, *renderer, options.drawEveryFrame);
    hr::Input::Install(engine);
    if (code == kExitOk && recorder) {
      if (std::string error; !recorder->Attach(engine, error)) {
        std::cerr << "hayride: " << error << '\n';
        code = kExitUsage;
      }
    }
    if (replayer) replayer->Attach(engine);

    if (code != kExitOk) {
      // The picture could not be made at the size asked for, or the recording could not start
      // (said above).
    } else if (buildScene && !buildScene(engine, options)) {
      std::cerr << "hayride: the game could not start\n";
      code = kExitUsage;
    } else if (replayer) {
      code = replayer->Run(
          engine, [h = headless.get()](double seconds) { h->RunFor(seconds); },
          [h = headless.get()](double seconds, const std::function<bool()>& done) { return h->RunUntil(seconds, done); },
          std::cout, std::cerr);
    } else if (options.autoplay && !script) {
      // A bot run is watched through its log: each level started and settled is a line.
      if (!options.log) hr::Log::SetMinLevel(hr::LogLevel::Info);
      SetLoopAutoplay(true);
      if (window) {
        window->ResetClock();
        window->RunUntilQuit(engine);
      } else {
        // The bot plays level after level until the run is stopped (Ctrl-C or a kill).
        while (!engine.IsQuitRequested() && !QuitOnStopSignal(engine)) engine.StepFrames(1);
      }
    } else if (script) {
      if (options.autoplay) SetLoopAutoplay(true);
      ScriptContext ctx(engine, std::cout);
      ctx.options = &options;
      // A stop signal seen between two commands closes the game as one seen mid-wait does.
      ctx.interrupted = [&engine] { return QuitOnStopSignal(engine); };
      if (recorder)
        ctx.commandStarting = [r = recorder.get()](const std::string& name, const ScriptArgs& args) {
          r->CommandStarting(name, args);
        };
      if (window) {
        window->ResetClock();
        ctx.advance = [&engine, w = window.get()](double seconds) { w->RunFor(engine, seconds); };
      } else {
        ctx.advance = [h = headless.get()](double seconds) { h->RunFor(seconds); };
        ctx.advanceUntil = [h = headless.get()](double seconds, const std::function<bool()>& done) {
          return h->RunUntil(seconds, done);
        };
      }
      code = script->Run(ctx, std::cerr);
    } else if (window) {
      window->ResetClock();
      window->RunUntilQuit(engine);
    } else {
      headless->RunFor(1.0);
    }
    if (recorder) recorder->Finish();
    engine.Quit();
    engine.render = nullptr;
  }
  hr::AudioSystem::Close();
  hr::PlayerPrefs::Close();
  // The replay's own saved game goes with it.
  replayer.reset();
  if (int sig = g_stopSignal; sig != 0) {
    hr::Log::Info(std::string("stopped by ") + (sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal") +
                  "; the game was saved and closed");
    return 128 + sig;
  }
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
