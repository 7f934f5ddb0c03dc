// The game binary's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hayride {

// Exit codes of the game binary.
enum ExitCode : int {
  kExitOk = 0,           // the run is done
  kExitFailure = 1,      // something broke at run time (no window, an uncaught error)
  kExitUsage = 2,        // bad arguments, a bad script or replay, or bad settings
  kExitExpectation = 3,  // a script expectation failed, or a replay ended another way
  // 128 + N: stopped by signal N (SIGINT, SIGTERM), after closing the game cleanly.
};

// The frame times a headless run accepts, in seconds.
inline constexpr double kMinFrameTime = 0.001;
inline constexpr double kMaxFrameTime = 1.0;

struct Options {
  bool help = false;
  bool headless = false;
  // Where prefs.sqlite3 lives; empty until ResolveDefaults() (or --data-dir) fills it in.
  std::filesystem::path dataDir;
  // The assets folder; empty until ResolveDefaults() (or --assets) fills it in.
  std::filesystem::path assetsDir;
  // Fixed random seed; without one every run draws a fresh seed (and logs it).
  std::optional<uint64_t> seed;
  std::filesystem::path script;  // empty: no script
  bool log = false;              // verbose logging
  // Virtual frame time of headless runs, in seconds.
  double frameTime = 1.0 / 60.0;
  bool frameTimeGiven = false;
  // Headless picture size (0: the default).
  int screenWidth = 0;
  int screenHeight = 0;
  // Headless: draw every frame, not only those a shot may show (slower; the pictures are the same).
  bool drawEveryFrame = false;
  // Used by the game layer.
  bool testData = false;
  bool allUnlock = false;
  bool autoplay = false;
  std::filesystem::path analyticsLog;  // --analytics-log: one JSON line per analytics event
  std::filesystem::path record;        // --record: write a replay of the run to this file
  std::filesystem::path replay;        // --replay: play this recording back headless
};

struct ParsedOptions {
  Options options;
  // Empty when the arguments were fine; otherwise one line saying what is wrong.
  std::string error;
  bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Both `--opt VALUE` and `--opt=VALUE` work.
// Checks that a given script file exists; does not touch anything else on disk.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// Fills in the folders that were not given: the user's data folder for prefs and the `assets`
// folder next to the executable. Returns an error text (empty when fine) when a folder that was
// asked for explicitly does not exist.
std::string ResolveDefaults(Options& options);

// The --help text.
std::string UsageText();
// Printed after an argument error.
inline constexpr std::string_view kUsageHint = "Try 'hayride --help' for the list of options.";

// Strict number parsing shared by the command line and the scripts: the whole text must be the
// number, no sign for unsigned values, finite values only.
bool ParseU64(std::string_view text, uint64_t& out);
bool ParseDouble(std::string_view text, double& out);

// Folder of the running executable (empty when it cannot be found).
std::filesystem::path ExecutableDir();

}  // namespace hayride
