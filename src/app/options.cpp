/*
 * Turns the command line into an Options value, fills in the folders nobody named and builds the
 * help text. ParseOptions walks the arguments once: the table says whether a name exists and takes
 * a value, Apply converts and range-checks that value, and combinations are judged after the loop.
 * Work stops at the first error, which comes back as one line of text. ResolveDefaults is a second
 * step for after a successful parse and takes an empty path to mean "not given". The two number
 * parsers also serve the replay reader.
 */
#include "app/options.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "app/game_commands.h"
#include "app/script.h"
#include "engine/log.h"

namespace hayride {

namespace fs = std::filesystem;

// The number must fill the whole text: for "12x" parsing stops at the x, end is not the end of the
// text, and the result is false. from_chars accepts no leading space or plus, and no minus for an
// unsigned type. A value past 2^64-1 sets ec. On failure out keeps its old value.
bool ParseU64(std::string_view text, uint64_t& out) {
  if (text.empty()) return false;
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  double v = 0;
  // from_chars ignores the locale, so the decimal separator is a point on every machine. It also
  // accepts "inf" and "nan", which is why the result must still pass isfinite.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

namespace {

// A Flag refuses a value even in the `--opt=VALUE` form; a Value option refuses to go without one.
enum class Kind { Flag, Value };

struct Spec {
  std::string_view name;
  Kind kind;
};

// Decides which names are accepted and whether they consume a value; what they do is in Apply. A
// name listed here but absent from Apply's chain would be accepted and change nothing, so the two
// must be edited together. "-h" is not listed because ParseOptions rewrites it first.
constexpr Spec kSpecs[] = {
    {"--help", Kind::Flag},       {"--headless", Kind::Flag},   {"--data-dir", Kind::Value},
    {"--assets", Kind::Value},    {"--seed", Kind::Value},      {"--script", Kind::Value},
    {"--log", Kind::Flag},        {"--frame-time", Kind::Value}, {"--test-data", Kind::Flag},
    {"--all-unlock", Kind::Flag}, {"--autoplay", Kind::Flag},   {"--analytics-log", Kind::Value},
    {"--draw-every-frame", Kind::Flag}, {"--screen", Kind::Value},
    {"--record", Kind::Value},    {"--replay", Kind::Value},
};

// Null means the option is unknown. The result points into the static table, so it stays valid.
const Spec* FindSpec(std::string_view name) {
  for (auto& s : kSpecs)
    if (s.name == name) return &s;
  return nullptr;
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// Applies one option; returns an error text or empty.
std::string Apply(Options& o, std::string_view name, std::string_view value) {
  if (name == "--help") o.help = true;
  else if (name == "--headless") o.headless = true;
  else if (name == "--log") o.log = true;
  else if (name == "--test-data") o.testData = true;
  else if (name == "--all-unlock") o.allUnlock = true;
  else if (name == "--autoplay") o.autoplay = true;
  else if (name == "--draw-every-frame") o.drawEveryFrame = true;
  else if (name == "--data-dir") o.dataDir = fs::path(value);
  else if (name == "--assets") o.assetsDir = fs::path(value);
  else if (name == "--script") o.script = fs::path(value);
  else if (name == "--analytics-log") o.analyticsLog = fs::path(value);
  else if (name == "--record") o.record = fs::path(value);
  else if (name == "--replay") o.replay = fs::path(value);
  else if (name == "--seed") {
    uint64_t seed = 0;
    if (!ParseU64(value, seed))
      return "bad value for --seed: " + Quote(value) +
             " (expected a whole number from 0 to 18446744073709551615)";
    // Stored only after a successful parse. The optional keeps an explicit seed of 0 distinct from
    // no seed at all.
    o.seed = seed;
  } else if (name == "--frame-time") {
    double s = 0;
    // Below a millisecond a frame adds next to nothing to the clock (1e-300 becomes 0 as a
    // float, and `wait` would never end); above a second the game no longer runs like itself.
    if (!ParseDouble(value, s) || s < kMinFrameTime || s > kMaxFrameTime)
      return "bad value for --frame-time: " + Quote(value) + " (expected seconds per frame, from 0.001 to 1)";
    o.frameTime = s;
    // Kept apart from the value, because someone may type exactly the default and the checks in
    // ParseOptions must still see that the option was used.
    o.frameTimeGiven = true;
  } else if (name == "--screen") {
    // WIDTHxHEIGHT, each side 64 to 4096 pixels.
    const size_t x = value.find('x');
    uint64_t w = 0, h = 0;
    // The npos test has to come first, since npos + 1 wraps to 0. "1280x720" splits into "1280"
    // and "720"; "1280x720x2" is refused because "720x2" is not a whole number. The limits are
    // tested in 64 bits, before the casts to int below could cut anything off.
    if (x == std::string::npos || !ParseU64(std::string_view(value).substr(0, x), w) ||
        !ParseU64(std::string_view(value).substr(x + 1), h) || w < 64 || h < 64 || w > 4096 || h > 4096)
      return "bad value for --screen: " + Quote(value) + " (expected WIDTHxHEIGHT, each from 64 to 4096 pixels)";
    o.screenWidth = static_cast<int>(w);
    o.screenHeight = static_cast<int>(h);
  }
  // An empty text means success, here and in ResolveDefaults.
  return {};
}

}  // namespace

// An option given twice keeps its last value. After an error the options are only partly filled
// in, so the caller must look at ok() before using them.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "-h") arg = "--help";
    // The length test refuses a bare "--", which would otherwise be looked up as an option name.
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      r.error = "unexpected argument " + Quote(arg);
      return r;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only the first '=' splits, so "--script=a=b.txt" gives the value "a=b.txt".
    if (auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const Spec* spec = FindSpec(name);
    if (!spec) {
      r.error = "unknown option " + Quote(name);
      return r;
    }
    std::string_view value;
    if (spec->kind == Kind::Flag) {
      if (inlineValue) {
        r.error = "option " + Quote(name) + " takes no value";
        return r;
      }
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      // The next argument is consumed only if it does not begin with "--": "--seed --log" reports
      // a missing value instead of swallowing --log. A value that does begin that way has to be
      // written with '='.
      value = args[++i];
    }
    // Catches a value that is missing and one that is explicitly empty, as in "--seed=". Later
    // code can therefore read an empty path as "not given".
    if (spec->kind == Kind::Value && value.empty()) {
      r.error = "option " + Quote(name) + " needs a value";
      return r;
    }
    if (auto err = Apply(o, name, value); !err.empty()) {
      r.error = std::move(err);
      return r;
    }
    if (o.help) return r;  // --help wins over whatever follows
  }

  // Combinations are tested after the whole list is read, so the order in which options were typed
  // does not matter.
  if (!o.replay.empty()) {
    // A replay brings the run's own options and saved game, and plays headless without help.
    const std::pair<bool, const char*> clashes[] = {
        {!o.script.empty(), "--script"},   {o.autoplay, "--autoplay"},       {!o.record.empty(), "--record"},
        {o.seed.has_value(), "--seed"},    {o.frameTimeGiven, "--frame-time"}, {o.screenWidth > 0, "--screen"},
        {o.testData, "--test-data"},       {o.allUnlock, "--all-unlock"},     {!o.dataDir.empty(), "--data-dir"},
    };
    for (auto [given, name] : clashes)
      if (given) {
        r.error = std::string(name) + " does not go with --replay: the replay brings its own run";
        return r;
      }
    // Must be set before the headless-only checks below, so that "--replay FILE
    // --draw-every-frame" passes without a separate --headless.
    o.headless = true;
  }
  if (!o.record.empty() && !o.headless && !o.script.empty()) {
    r.error = "--record with a window records a player, not a script: add --headless";
    return r;
  }
  if (o.frameTimeGiven && !o.headless) {
    r.error = "--frame-time only applies with --headless";
    return r;
  }
  if (o.screenWidth > 0 && !o.headless) {
    r.error = "--screen only applies with --headless";
    return r;
  }
  if (o.drawEveryFrame && !o.headless) {
    r.error = "--draw-every-frame only applies with --headless";
    return r;
  }
  if (!o.script.empty()) {
    std::error_code ec;
    // With the error_code overload an unreadable path gives false instead of an exception. A
    // folder of that name is refused too.
    if (!fs::is_regular_file(o.script, ec)) {
      r.error = "script file not found: " + Quote(o.script.string());
      return r;
    }
  }
  return r;
}

fs::path ExecutableDir() {
  std::error_code ec;
  // On Linux this link names the running binary wherever it was started from. If it cannot be
  // read, SDL is asked instead.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) return exe.parent_path();
  if (char* base = SDL_GetBasePath()) {
    fs::path dir(base);
    // SDL hands over ownership of the string, so it is freed once the path has copied it.
    SDL_free(base);
    return dir;
  }
  return {};
}

// A folder the user named must exist, or an error text is returned. A missing default assets
// folder only logs a warning, and if no user data folder can be made, dataDir stays empty and the
// result is still success.
std::string ResolveDefaults(Options& o) {
  std::error_code ec;
  if (o.assetsDir.empty()) {
    fs::path dir = ExecutableDir();
    // Joined only when the folder is known: an empty path joined with "assets" would be relative
    // to the current directory.
    if (!dir.empty()) o.assetsDir = dir / "assets";
    if (o.assetsDir.empty() || !fs::is_directory(o.assetsDir, ec))
      hr::Log::Warning("no assets folder next to the executable (" + o.assetsDir.string() +
                       "); pass --assets DIR");
  } else if (!fs::is_directory(o.assetsDir, ec)) {
    return "assets folder not found: " + Quote(o.assetsDir.string());
  }
  if (o.dataDir.empty()) {
    if (char* pref = SDL_GetPrefPath("Hayride", "Hayride")) {
      o.dataDir = fs::path(pref);
      SDL_free(pref);
    } else {
      hr::Log::Error(std::string("cannot make the user data folder: ") + SDL_GetError());
    }
  }
  return {};
}

// The command list below comes from the registry, but the option list is written by hand: an
// option added to kSpecs shows up in the help only when it is added here too.
std::string UsageText() {
  // The game's own commands join the built-in ones before they are listed.
  RegisterGameCommands();
  std::string text = R"(Usage: hayride [options]

  --help            print this text and exit
  --headless        no window and no sound; time runs on a virtual clock
  --data-dir DIR    where the saved game (prefs.sqlite3) lives;
                    default: the user's data folder
  --assets DIR      the assets folder; default: assets/ next to the binary
  --seed N          fix the random numbers (0 to 2^64-1), so a run can be repeated;
                    without it every run draws a fresh seed
  --script FILE     run an automation script: headless on the virtual clock,
                    with a window on the real clock
  --frame-time S    seconds per frame of a headless run, 0.001 to 1 (default 1/60)
  --screen WxH      headless: the picture's size in pixels, 64 to 4096 each
                    (default 1280x720), to look at other window shapes
  --draw-every-frame
                    headless: draw every frame as a window does, not only the
                    frames a shot can show (slower; the pictures are the same)
  --log             verbose logging to the standard error
  --test-data       use the test settings
  --all-unlock      start with everything unlocked
  --autoplay        let the game play itself: the menu, the levels, the results
  --analytics-log FILE
                    write every analytics event to FILE, one JSON line each
  --record FILE     write a replay of the run to FILE: the seed, the settings'
                    digest, the saved game it started from and every input
  --replay FILE     play a replay back headless (no script, no bot) and print
                    the state it ends in; exit 2 if it was made with other
                    settings or is damaged, 3 if it ends another way

Script commands, one per line ('#' starts a comment):
)";
  // One line a command, the help texts in one column; a usage too long for the column puts its
  // help on the next line.
  constexpr size_t kColumn = 28;
  for (const std::string& name : ScriptCommands::Names()) {
    const ScriptCommand* c = ScriptCommands::Find(name);
    std::string line = "  " + (c->usage.empty() ? name : c->usage);
    if (!c->help.empty()) {
      // The 2 keeps at least two spaces between the columns. A line of 26 characters, its indent
      // included, is padded to 28; one of 27 moves its help to the next line.
      if (line.size() + 2 > kColumn) line += "\n" + std::string(kColumn, ' ');
      else line.resize(kColumn, ' ');
      line += c->help;
    }
    text += line + "\n";
  }
  text += R"(
Exit codes: 0 done, 1 run-time failure, 2 bad arguments, script, replay or settings,
3 a script expectation failed or a replay ended another way,
128 + N stopped by signal N (SIGINT, SIGTERM).
)";
  return text;
}

}  // namespace hayride
