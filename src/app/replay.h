// Recording a run (--record FILE) and playing it back headless (--replay FILE).
//
// A recording keeps everything that reached the game, each with the frame it came on: the pointer
// input the frame took (a player's touches, a script's taps and drags, the loop bot's taps), the
// level bot's strokes and weapon presses, the script commands that act on the game directly
// (`level`, `open`, `wallet` ...), focus reports, moves of the wall clock and the wall clock
// itself (read once a frame while recording), and, for a window, each frame's length. With the
// seed, the options that shape the run and a digest of the settings, a replay needs no script and
// no bot: it runs the same frames with the same inputs and ends in the same state.
//
// The saved game the run started from is copied into the file, so a replay never depends on (or
// touches) the player's own data folder: it plays in a fresh folder of its own, removed after.
//
// The file is text, one record a line:
//
//   hayride-replay 1
//   seed 42
//   frame-time 0.016666666666666666
//   headless 1
//   screen 1280 720
//   test-data 0
//   all-unlock 0
//   settings 9f0c2a1b3d4e5f60
//   wall 1798195200000
//   store prefs.sqlite3 8192 U1FMaXRl...        (base64; none for a fresh folder)
//   events
//   0 bot on
//   12 ptr down 1000 0 640 360 0 0
//   30 cmd "level" "0" "0"
//   31 move 1.5 2.25 1.75 2.5
//   ...
//   900 quit                                    (when the run was closed)
//   900 end
//   final {"frame":900,...}
//
// A replay made with other settings, or a file that is damaged, cut short or of another version,
// is refused with one line saying why (exit code 2).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "engine/math.h"
#include "engine/ui/event_system.h"

namespace hr {
class Engine;
}

namespace hayride {

inline constexpr int kReplayVersion = 1;
inline constexpr std::string_view kReplayMagic = "hayride-replay";

// A digest (16 hex digits) of every file the game's rules come from (assets/settings and
// assets/prefabs) and of the flags that pick among them. Empty with `error` set when a file
// cannot be read.
std::string SettingsDigest(const std::filesystem::path& assetsDir, bool testData, bool allUnlock,
                           std::string& error);

// What a replay file holds.
struct ReplayEvent {
  enum class Kind { Pointer, Command, Focus, Clock, Wall, FrameTime, Screen, BotOn, BotOff, Move, Lift, Weapon, Quit };
  uint64_t frame = 0;
  Kind kind = Kind::Pointer;
  hr::PointerInput pointer{};
  std::vector<std::string> words;  // Command: the name, then the arguments
  bool on = false;                 // Focus
  double number = 0;               // Clock (seconds), FrameTime (seconds)
  int64_t millis = 0;              // Wall
  int width = 0, height = 0;       // Screen
  hr::Vec2 from{}, to{};           // Move
};

struct ReplayStoreFile {
  std::string name;
  std::string bytes;
};

struct ReplayFile {
  uint64_t seed = 0;
  double frameTime = 1.0 / 60.0;
  bool headless = true;
  int screenWidth = 0, screenHeight = 0;
  bool testData = false;
  bool allUnlock = false;
  std::string settings;
  int64_t wall = 0;
  std::vector<ReplayStoreFile> store;
  std::vector<ReplayEvent> events;
  uint64_t endFrame = 0;
  std::string finalState;

  // Reads and checks a whole file; on failure returns nothing with `error` saying what is wrong
  // and on which line.
  static std::optional<ReplayFile> Parse(std::string_view text, std::string& error);
  static std::optional<ReplayFile> Load(const std::filesystem::path& file, std::string& error);
};

// Writes a recording while the run goes on.
class Recorder {
 public:
  Recorder() = default;
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Before the saved game is opened: takes a copy of it and opens the file.
  bool Begin(const std::filesystem::path& file, const Options& options, uint64_t seed, std::string& error);
  // Once the picture's size is known, before the first scene is built: writes the header and
  // starts listening.
  bool Attach(hr::Engine& engine, std::string& error);
  // What a script runs (ScriptContext::commandStarting).
  void CommandStarting(const std::string& name, const ScriptArgs& args);
  // At the end of the run, before the scene goes: the last frame and the state it ended in.
  void Finish();

 private:
  void Line(const std::string& text);
  void Detach();

  std::ofstream out_;
  std::filesystem::path path_;
  Options options_;
  uint64_t seed_ = 0;
  std::vector<ReplayStoreFile> store_;
  hr::Engine* engine_ = nullptr;
  int64_t wall_ = 0;
  float frameTime_ = 0;
  int width_ = 0, height_ = 0;
  bool finished_ = false;
};

// Plays a recording back.
class Replayer {
 public:
  explicit Replayer(ReplayFile file) : file_(std::move(file)) {}
  ~Replayer();
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  // Checks the settings against the file and takes the run's options from it; makes a fresh data
  // folder with the recorded saved game. Returns an error text (empty when fine).
  std::string Prepare(Options& options);
  // Before the first scene is built: installs the inputs' sources.
  void Attach(hr::Engine& engine);
  // Runs the recorded frames; prints the final state line to `out`. `advance` and
  // `advanceUntil` run frames as the recorded run's script did (for the commands that run frames
  // themselves). Returns the exit
  // code: kExitExpectation when the run did not end in the recorded state.
  using AdvanceUntil = std::function<bool(double seconds, const std::function<bool()>& done)>;
  int Run(hr::Engine& engine, const std::function<void(double)>& advance, const AdvanceUntil& advanceUntil,
          std::ostream& out, std::ostream& errors);

  // Used by the hand that plays the bot's strokes.
  void PlayHand();

 private:
  void PlayBetweenFrames(hr::Engine& engine, std::ostream& out, std::ostream& errors);
  void PlayFrameStart();
  void Detach();

  ReplayFile file_;
  std::filesystem::path dataDir_;
  size_t outer_ = 0, frame_ = 0, hand_ = 0;  // cursors of the three places events are played
  int64_t wall_ = 0;
  float dt_ = 0;
  hr::Engine* engine_ = nullptr;
  std::function<void(double)> advance_;
  AdvanceUntil advanceUntil_;
};

}  // namespace hayride
