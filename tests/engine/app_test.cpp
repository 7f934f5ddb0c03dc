// The game binary's command line, automation scripts and run loop: parser cases in process, and
// end-to-end runs of the built binary.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include "support/binary_runner.h"
#include "support/temp_folder.h"
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/time.h"

// Checks the command line and the automation scripts at three levels: parsing as plain function
// calls, scripts run against an engine inside the test process, and the built binary run as a
// child process. The in-process tests register their own commands and state fields, then read back
// the JSON lines that `state` prints. The binary tests pass a script path and judge the run by its
// exit code, output and files. Scripts are parsed whole before they run, so a bad line gives exit
// code 2 and no output; a failed expectation gives 3, and a stop signal 128 plus its number.
extern char** environ;

namespace hayride {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// --- options -----------------------------------------------------------------------------------

TEST(Options, DefaultsLeaveFoldersForLaterAndUseTheStandardFrameTime) {
  ParsedOptions p = ParseOptions({});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_FALSE(p.options.headless);
  // An unset seed differs from seed 0, which `--seed=0` sets explicitly, so callers must test for
  // a value and not for zero.
  EXPECT_FALSE(p.options.seed.has_value());
  EXPECT_TRUE(p.options.dataDir.empty());
  EXPECT_TRUE(p.options.assetsDir.empty());
  EXPECT_TRUE(p.options.script.empty());
  // With this step a headless `wait 0.5` takes 30 frames and `wait 1` takes 60, the counts the
  // script tests below rely on.
  EXPECT_DOUBLE_EQ(p.options.frameTime, 1.0 / 60.0);
}

// Each row carries its own check, which looks at the fields its arguments touch. Options with a
// value are accepted as two words or joined by '='.
TEST(Options, ParsesEveryOptionInBothSpellings) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(const Options&)> check;
  };
  const Case cases[] = {
      {{"--headless", "--seed", "18446744073709551615"},
       [](const Options& o) {
         EXPECT_TRUE(o.headless);
         // This is 2^64 - 1, the largest seed that fits; the rejection table tries the next number
         // up.
         EXPECT_EQ(o.seed, 18446744073709551615ull);
       }},
      {{"--seed=0"}, [](const Options& o) { EXPECT_EQ(o.seed, 0u); }},
      {{"--data-dir", "d 1", "--assets=a=b"},
       [](const Options& o) {
         // The arguments arrive already split, so a space inside one is an ordinary character of
         // the path.
         EXPECT_EQ(o.dataDir, fs::path("d 1"));
         EXPECT_EQ(o.assetsDir, fs::path("a=b"));  // only the first '=' splits
       }},
      {{"--log", "--test-data", "--all-unlock", "--autoplay"},
       [](const Options& o) {
         EXPECT_TRUE(o.log);
         EXPECT_TRUE(o.testData);
         EXPECT_TRUE(o.allUnlock);
         EXPECT_TRUE(o.autoplay);
         // None of these four flags implies headless, unlike --replay further down.
         EXPECT_FALSE(o.headless);
       }},
      {{"--frame-time", "0.05", "--headless"}, [](const Options& o) { EXPECT_DOUBLE_EQ(o.frameTime, 0.05); }},
      {{"--seed", "1", "--seed", "2"}, [](const Options& o) { EXPECT_EQ(o.seed, 2u); }},
      // A replay always plays headless; a window's run can be recorded.
      {{"--replay", "bug.replay", "--log"},
       [](const Options& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.replay, fs::path("bug.replay"));
       }},
      {{"--record=bug.replay", "--autoplay"},
       [](const Options& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_EQ(o.record, fs::path("bug.replay"));
       }},
      // --help answers at once, whatever follows it.
      {{"--help", "--bogus"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
      {{"-h"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
  };
  for (const Case& c : cases) {
    // The trace prints the row's arguments with a failure, including one raised inside its check
    // function, which could not otherwise be told apart by row.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ParsedOptions p = ParseOptions(c.args);
    // A failed parse ends the test here, so the check never looks at options from a rejected
    // command line.
    ASSERT_TRUE(p.ok()) << p.error;
    c.check(p.options);
  }
}

// Rows that stop short of the full message leave its tail open; rows for a range try values on
// both sides of it, such as 0.0009 and 2 for a frame time allowed from 0.001 to 1.
TEST(Options, RejectsBadArgumentsWithOneClearMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A following word that starts with two dashes is not taken as a value, so `--script --headless`
  // lacks one, while `--seed -1` gets as far as the number check. 18446744073709551616 is 2^64,
  // one more than the largest seed.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"game.txt"}, "unexpected argument 'game.txt'"},
      {{"--headless=yes"}, "option '--headless' takes no value"},
      {{"--seed"}, "option '--seed' needs a value"},
      {{"--script", "--headless"}, "option '--script' needs a value"},
      {{"--data-dir="}, "option '--data-dir' needs a value"},
      {{"--seed", "x"}, "bad value for --seed: 'x'"},
      {{"--seed", "-1"}, "bad value for --seed: '-1'"},
      {{"--seed", "18446744073709551616"}, "bad value for --seed"},
      {{"--seed", "12abc"}, "bad value for --seed"},
      {{"--headless", "--frame-time", "0"}, "bad value for --frame-time: '0'"},
      {{"--headless", "--frame-time", "nan"}, "bad value for --frame-time"},
      {{"--headless", "--frame-time", "2"}, "bad value for --frame-time"},
      {{"--headless", "--frame-time", "1e-300"}, "bad value for --frame-time: '1e-300' (expected seconds per frame, from 0.001 to 1)"},
      {{"--headless", "--frame-time", "0.0009"}, "bad value for --frame-time"},
      {{"--frame-time", "0.1"}, "--frame-time only applies with --headless"},
      {{"--draw-every-frame"}, "--draw-every-frame only applies with --headless"},
      {{"--script", "/no/such/dir/s.txt"}, "script file not found: '/no/such/dir/s.txt'"},
      // A replay brings its own saved game: it must never be pointed at the player's.
      {{"--replay", "r", "--data-dir", "d"}, "--data-dir does not go with --replay"},
      {{"--replay", "r", "--record", "r2"}, "--record does not go with --replay"},
      {{"--record", "r", "--script", "s.txt"}, "--record with a window records a player, not a script"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ParsedOptions p = ParseOptions(c.args);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An empty error fails it too, which catches a bad command line that was accepted.
    EXPECT_EQ(p.error.rfind(c.message, 0), 0u) << p.error;
  }
}

// --- script parsing ----------------------------------------------------------------------------

TEST(ScriptParse, SplitsWordsWithQuotesAndComments) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"wait 1", {"wait", "1"}},
      {"\t state \r", {"state"}},
      {"# a whole-line comment", {}},
      {"wait 1 # trailing comment", {"wait", "1"}},
      {"expect k a#b", {"expect", "k", "a#b"}},  // '#' inside a word is kept
      {"expect name \"Old Farm\"", {"expect", "name", "Old Farm"}},
      {"expect k \"#1\"", {"expect", "k", "#1"}},
      {R"(expect k "say \"hi\" \\ ok")", {"expect", "k", R"(say "hi" \ ok)"}},
      {"expect k \"\"", {"expect", "k", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The list starts with a leftover word, so a splitter that appended instead of replacing would
    // fail, most plainly on the comment row that expects no words.
    std::vector<std::string> words{"stale"};
    std::string error;
    ASSERT_TRUE(SplitScriptLine(c.line, words, error)) << error;
    EXPECT_EQ(words, c.words);
  }
  std::vector<std::string> words;
  std::string error;
  // The splitter's error has no file or line in it; in the Script::Parse test below, the same text
  // appears behind a prefix such as "s.txt:2: ".
  EXPECT_FALSE(SplitScriptLine("expect k \"open", words, error));
  EXPECT_EQ(error, "unterminated quote");
}

TEST(ScriptParse, KeepsFileLineNumbersAndSkipsBlankAndCommentLines) {
  std::string error;
  auto script = Script::Parse("\xEF\xBB\xBF\n# intro\nwait 0.5\r\n\n  state  \nquit", "run.txt", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->lines().size(), 3u);
  EXPECT_EQ(script->lines()[0].line, 3);
  EXPECT_EQ(script->lines()[0].name, "wait");
  // The argument must come out without the carriage return that ended its line in the file.
  EXPECT_EQ(script->lines()[0].args, std::vector<std::string>{"0.5"});
  EXPECT_EQ(script->lines()[1].line, 5);
  EXPECT_EQ(script->lines()[2].line, 6);
  EXPECT_EQ(script->lines()[2].name, "quit");

  // An empty script is valid and has no lines. That is a different result from a failed parse,
  // which converts to false.
  auto empty = Script::Parse("", "empty.txt", error);
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(empty->lines().empty());
}

TEST(ScriptParse, ReportsTheFirstBadLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Messages about the argument count end with the command's usage, and those about a value do
  // not. A word that is no number, an infinity and a number outside the range share one message,
  // so `wait` has a single rule to report.
  const Case cases[] = {
      {"wait 1\njump\n", "s.txt:2: unknown command 'jump'"},
      {"state now", "s.txt:1: state takes no arguments, got 1 (usage: state)"},
      {"\n\nwait", "s.txt:3: wait takes 1 argument, got 0 (usage: wait SECONDS)"},
      {"expect frame", "s.txt:1: expect takes 2 arguments, got 1 (usage: expect KEY VALUE)"},
      {"wait -1", "s.txt:1: wait: SECONDS must be a number from 0 to 86400, got '-1'"},
      {"wait soon", "s.txt:1: wait: SECONDS must be a number from 0 to 86400, got 'soon'"},
      {"wait inf", "s.txt:1: wait: SECONDS must be a number from 0 to 86400, got 'inf'"},
      {"wait 1\nwait 1e300", "s.txt:2: wait: SECONDS must be a number from 0 to 86400, got '1e300'"},
      {"wait-until gold 1 soon", "s.txt:1: wait-until: SECONDS must be a number from 0 to 86400, got 'soon'"},
      {"state\nexpect name \"Old", "s.txt:2: unterminated quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(Script::Parse(c.text, "s.txt", error));
    // The whole message is compared, so a second problem reported after the first would fail the
    // row.
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(Script::Load("/no/such/dir/s.txt", error));
  // The text in brackets is the system's own wording for a missing file, so the path must really
  // not exist.
  EXPECT_EQ(error, "/no/such/dir/s.txt: cannot read the script: cannot open (No such file or directory)");
  // A script that never ends is refused before it is read.
  EXPECT_FALSE(Script::Load("/dev/zero", error));
  EXPECT_EQ(error.rfind("/dev/zero: cannot read the script: is not a regular file", 0), 0u) << error;
}

// --- script running in process -----------------------------------------------------------------

// Commands and state fields registered the way other parts of the game will register theirs.
class ScriptRun : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // The handlers capture this fixture, so whatever is registered here must be removed in TearDown
  // before the fixture is destroyed.
  void SetUp() override {
    ScriptCommands::Register("give", {.minArgs = 1,
                                      .maxArgs = 1,
                                      .usage = "give GOLD",
                                      .handler = [this](const ScriptArgs& args, ScriptContext&) {
                                        // The sum goes into the fixture, where the "gold" field
                                        // reads it back. That lets a script change a value and
                                        // then check it.
                                        gold_ += std::stoi(args[0]);
                                      }});
    // kAnyCount lifts the upper limit on arguments; a test below passes four words that the
    // handler ignores.
    ScriptCommands::Register("stop", {.minArgs = 0,
                                      .maxArgs = ScriptCommand::kAnyCount,
                                      .usage = "stop [WORDS...]",
                                      .handler = [](const ScriptArgs&, ScriptContext& ctx) {
                                        ctx.engine().Quit();
                                      }});
    ScriptCommands::Register("explode", {.minArgs = 0,
                                         .maxArgs = 0,
                                         .usage = "explode",
                                         .handler = [](const ScriptArgs&, ScriptContext&) {
                                           throw std::runtime_error("boom");
                                         }});
    // The field is worked out again for each state line, so it shows the gold at that moment and
    // not at registration.
    StateFields::Register("gold", [this](nlohmann::ordered_json& v) { v = gold_; });
    StateFields::Register("city", [](nlohmann::ordered_json& v) {
      // The JSON library turns a braced list into an object when each item is a pair that starts
      // with a string. The outer list is therefore an object, while {"Shop", "Map"} stays an array
      // that scripts reach by index.
      v = {{"name", "Old Farm"}, {"level", 2}, {"panels", {"Shop", "Map"}}};
    });
  }
  // The registries outlive the fixture. An entry left behind would call into a destroyed object
  // and show up in the state of later tests.
  void TearDown() override {
    for (auto name : {"give", "stop", "explode"}) ScriptCommands::Unregister(name);
    StateFields::Unregister("gold");
    StateFields::Unregister("city");
  }

  // Parses the text as "t.txt", the name seen in expected errors, and runs it to its exit code.
  // The engine, the streams and the gold carry over from one call to the next within a test.
  int Run(const std::string& text) {
    std::string error;
    auto script = Script::Parse(text, "t.txt", error);
    EXPECT_TRUE(script) << error;
    // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value,
    // so a failed parse needs its own way out before the script is dereferenced.
    if (!script) return -1;
    ScriptContext ctx(engine_, out_);
    return script->Run(ctx, errors_);
  }
  // Reads a copy of the output, so it can be called repeatedly. A line that is not JSON throws and
  // fails the test.
  std::vector<json> StateLines() const {
    std::vector<json> lines;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }

  // One engine serves every Run call of a test, so its clock goes on from where the previous
  // script stopped.
  hr::Engine engine_;
  std::ostringstream out_, errors_;
  int gold_ = 0;
};

TEST_F(ScriptRun, StateCarriesTheClockThenRegisteredFieldsInOrder) {
  EXPECT_EQ(Run("give 5\nwait 0.5\nstate\ngive 2\nstate\n"), kExitOk) << errors_.str();
  auto lines = StateLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["frame"], 30);
  EXPECT_EQ(lines[0]["gold"], 5);
  // 5 given before the first state line and 2 more before the second.
  EXPECT_EQ(lines[1]["gold"], 7);
  std::vector<std::string> keys;
  // Parsed with the ordered type because the plain one sorts its keys, which would put "city"
  // before "gold" and hide the order being tested.
  auto first = nlohmann::ordered_json::parse(out_.str().substr(0, out_.str().find('\n')));
  for (auto& [k, v] : first.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "unscaledTime", "timeScale", "gold", "city"}));
}

TEST_F(ScriptRun, ExpectComparesTextNumbersAndNestedFields) {
  // A number matches by value, so 3 and 3.0 both pass. Dots walk into objects, a number in the
  // path indexes an array from 0, and a whole array is compared with JSON text. After unquoting,
  // the last line's value reads ["Shop","Map"].
  EXPECT_EQ(Run("give 3\n"
                "expect gold 3\n"
                "expect gold 3.0\n"
                "expect timeScale 1\n"
                "expect city.name \"Old Farm\"\n"
                "expect city.level 2\n"
                "expect city.panels.1 Map\n"
                R"(expect city.panels "[\"Shop\",\"Map\"]")"),
            kExitOk)
      << errors_.str();
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(ScriptRun, FailedExpectationStopsWithItsLine) {
  struct Case {
    std::string script;
    std::string error;
  };
  // The array has two panels, so index 2 is one past the end and is reported as a missing field,
  // just like an unknown name. Text values are printed without JSON quotes.
  const Case cases[] = {
      {"give 3\nexpect gold 4\nstate\n", "t.txt:2: expectation failed: gold is 3, expected 4\n"},
      {"expect city.name Farm\n", "t.txt:1: expectation failed: city.name is Old Farm, expected Farm\n"},
      {"expect diamonds 1\n", "t.txt:1: expectation failed: no field 'diamonds' in the state\n"},
      {"expect city.panels.2 Shop\n", "t.txt:1: expectation failed: no field 'city.panels.2' in the state\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Both streams belong to the fixture, so output of the previous row has to be cleared before
    // exact comparison.
    out_.str("");
    errors_.str("");
    EXPECT_EQ(Run(c.script), kExitExpectation);
    EXPECT_EQ(errors_.str(), c.error);
    EXPECT_EQ(out_.str(), "");  // nothing after the failure ran
  }
}

TEST_F(ScriptRun, WaitUntilRunsFramesUntilTheFieldReadsTheValueOrFailsAtItsLimit) {
  // Gold already reads 2, so a limit of 0 seconds is enough. Frame 90 comes at 1.5 s, inside its 5
  // s limit, and the wait has to stop on exactly that frame.
  EXPECT_EQ(Run("give 2\nwait-until gold 2 0\nwait-until frame 90 5\nstate\n"), kExitOk) << errors_.str();
  auto lines = StateLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["frame"], 90) << "a field that already reads the value costs no frame";

  out_.str("");
  errors_.str("");
  // Nothing changes gold here. It is still 2 from the first script, which shows that the fixture's
  // values outlast a run.
  EXPECT_EQ(Run("wait-until gold 9 1\nstate\n"), kExitExpectation);
  EXPECT_EQ(errors_.str(), "t.txt:1: expectation failed: gold is 2, expected 9 after 1 s\n");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ScriptRun, EndsAtQuitWhenACommandThrowsOrWhenTheEngineQuits) {
  // `quit` is a normal end: the exit code is that of success, and the second `state` never prints.
  EXPECT_EQ(Run("state\nquit\nstate\n"), kExitOk);
  EXPECT_EQ(StateLines().size(), 1u);

  out_.str("");
  // An exception from a handler does not escape the run. It becomes an error line with the
  // command's name and its own exit code, and the rest of the script is dropped.
  EXPECT_EQ(Run("explode\nstate\n"), kExitFailure);
  EXPECT_EQ(errors_.str(), "t.txt:1: explode failed: boom\n");
  EXPECT_EQ(out_.str(), "");

  EXPECT_EQ(Run("stop any number of words\nwait 1\nstate\n"), kExitOk);
  EXPECT_EQ(out_.str(), "");
  // No earlier script in this test waited, so the count stays 0 only if `wait 1` ran no frame once
  // the engine had been told to quit.
  EXPECT_EQ(hr::Time::FrameCount(), 0u);
}

// --- the built binary --------------------------------------------------------------------------

using testsupport::RunResult;

// Starts the built binary as a child process. Each test gets a folder of its own for scripts,
// saved data and pictures, so nothing one test leaves behind reaches another.
class AppBinary : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Rewrites the same s.txt on each call, so only the latest script exists. The temporary stream
  // closes at the end of its statement, which puts the text on disk before the binary is started.
  fs::path WriteScript(const std::string& text) {
    fs::path p = dir_ / "s.txt";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    return p;
  }

  // The usual headless run of a script, with its saved game in the temp folder.
  RunResult RunScript(const std::string& text, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--data-dir", (dir_ / "data").string(), "--script",
                                  WriteScript(text).string()};
    // Extra options go last, so a repeated seed would win over an earlier one.
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }

  // Passes the arguments on untouched: unlike RunScript it adds no --headless, script or data
  // folder, so a caller that needs them must name them.
  RunResult Run(const std::vector<std::string>& args) {
    return testsupport::RunBinary(HAYRIDE_BINARY, args, dir_);
  }

  // A line that is not JSON is reported and left out, and the following lines are still read, so
  // the size counts the good lines.
  static std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      EXPECT_NO_THROW(lines.push_back(json::parse(line))) << line;
    }
    return lines;
  }

  // Must stay above dir_, because members are initialised in the order they are declared and dir_
  // takes its path from this one.
  testsupport::TempFolder temp_{"hayride-app"};
  const fs::path dir_ = temp_.path();
};

TEST_F(AppBinary, SmokeScriptPrintsOneStateLineAndSavesInTheDataFolder) {
  std::vector<std::string> args{"--headless", "--data-dir", (dir_ / "data").string(), "--script",
                                std::string(HAYRIDE_SOURCE_DIR) + "/tools/smoke.txt", "--seed", "7"};
  RunResult r = Run(args);
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_NEAR(lines[0]["frame"].get<double>(), 60, 1);
  // Tighter than the frame check above: one frame fewer would read about 0.983 s and fail.
  EXPECT_NEAR(lines[0]["unscaledTime"].get<double>(), 1.0, 1e-3);
  EXPECT_NEAR(lines[0]["time"].get<double>(), 1.0, 1e-3);
  EXPECT_EQ(lines[0]["timeScale"], 1.0);
  EXPECT_TRUE(fs::exists(dir_ / "data" / "prefs.sqlite3"));
}

TEST_F(AppBinary, GoodRunsExitZero) {
  struct Case {
    std::string name;
    std::string script;  // empty: no --script
    std::vector<std::string> extra;
    // Compared as a whole list, so a missing or extra state line fails as surely as a wrong frame
    // number.
    std::vector<int> frames;  // frame of each state line
  };
  // One second at 0.1 s per frame is 10 frames. The row without a script expects an empty list, as
  // no `state` command prints anything.
  const Case cases[] = {
      {"no script runs one second", "", {}, {}},
      {"frame time sets the virtual clock", "wait 1\nstate\n", {"--frame-time", "0.1"}, {10}},
      {"comments, blank lines and a passing expect",
       "# warm up\n\nwait 0.5 # half\nstate\nwait 0.5\nstate\nexpect frame 60\n", {}, {30, 60}},
      {"nothing runs after quit", "state\nquit\nstate\n", {}, {0}},
      {"wait 0 runs no frame", "wait 0\nstate\n", {}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one data folder, so later rows start with what earlier ones saved. `extra`
    // reaches the scripted rows alone.
    RunResult r = c.script.empty() ? Run({"--headless", "--data-dir", (dir_ / "data").string()})
                                   : RunScript(c.script, c.extra);
    EXPECT_EQ(r.code, 0) << r.err;
    auto lines = JsonLines(r.out);
    std::vector<int> frames;
    for (auto& l : lines) frames.push_back(l["frame"].get<int>());
    EXPECT_EQ(frames, c.frames);
  }
}

TEST_F(AppBinary, BadArgumentsAndScriptsExitTwoBeforeRunning) {
  struct Case {
    std::string name;
    std::vector<std::string> args;  // used when `script` is empty
    std::string script;
    std::string message;
  };
  const std::string missing = (dir_ / "missing.txt").string();
  // The path WriteScript will use, needed here because script errors start with the script's full
  // path.
  const std::string s = (dir_ / "s.txt").string();
  // Each script opens with a good line, so the error must name a later one and nothing may run
  // before it is found. Limits belong to the argument: up to 86400 s for `wait`, 60 s for `drag`,
  // and 100000 either way for a coordinate.
  const Case cases[] = {
      {"unknown option", {"--bogus"}, "", "hayride: unknown option '--bogus'\nTry 'hayride --help'"},
      {"seed not a number", {"--headless", "--seed", "x"}, "", "hayride: bad value for --seed: 'x'"},
      {"seed without value", {"--headless", "--seed"}, "", "hayride: option '--seed' needs a value"},
      {"missing script file", {"--headless", "--script", missing}, "",
       "hayride: script file not found: '" + missing + "'"},
      {"missing assets folder", {"--headless", "--assets", missing}, "",
       "hayride: assets folder not found: '" + missing + "'"},
      {"unknown command", {}, "wait 1\njump high\n", s + ":2: unknown command 'jump'"},
      {"wrong argument count", {}, "state\nwait\n", s + ":2: wait takes 1 argument, got 0 (usage: wait SECONDS)"},
      {"negative wait", {}, "state\n\nwait -1\n", s + ":3: wait: SECONDS must be a number from 0 to 86400, got '-1'"},
      {"endless wait", {}, "state\nwait 1e300\n", s + ":2: wait: SECONDS must be a number from 0 to 86400, got '1e300'"},
      {"endless drag", {}, "state\ndrag 0 0 10 10 1e30\n",
       s + ":2: drag: SECONDS must be a number from 0 to 60, got '1e30'"},
      {"tap at nan", {}, "state\ntap-at nan 5\n", s + ":2: tap-at: X must be a number from -100000 to 100000, got 'nan'"},
      {"drag to inf", {}, "state\ndrag 0 0 10 inf 1\n",
       s + ":2: drag: Y must be a number from -100000 to 100000, got 'inf'"},
      {"hex is not a number here", {}, "state\ntap-at 0x10 5\n", s + ":2: tap-at: X must be a number"},
      {"clock to infinity", {}, "state\nclock +inf\n", s + ":2: clock: SECONDS must be a number from 0 to"},
      {"clock by nan", {}, "state\nclock +nan\n", s + ":2: clock: SECONDS must be a number from 0 to"},
      {"clock past a century", {}, "state\nclock +1e300\n", s + ":2: clock: SECONDS must be a number from 0 to"},
      {"clock back past a century", {}, "state\nclock -4e9\n", s + ":2: clock: SECONDS must be a number from 0 to"},
      {"clock without sign", {}, "state\nclock 60\n", s + ":2: clock: expected +SECONDS or -SECONDS, got '60'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = c.script.empty() ? Run(c.args) : RunScript(c.script);
    EXPECT_EQ(r.code, 2);
    // Looks anywhere in the error output, so other lines around the message do not matter.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // the bad line was found before `state` ran
  }
}

TEST_F(AppBinary, FailedExpectationExitsThree) {
  RunResult r = RunScript("wait 1\nstate\nexpect frame 61\nstate\n");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find((dir_ / "s.txt").string() + ":3: expectation failed: frame is 60, expected 61"),
            std::string::npos)
      << r.err;
  // The `state` before the failure printed its line and the one after it did not.
  EXPECT_EQ(JsonLines(r.out).size(), 1u);
}

TEST_F(AppBinary, HelpPrintsUsageAndExitsZero) {
  RunResult r = Run({"--help"});
  EXPECT_EQ(r.code, 0) << r.err;
  for (const char* word : {"Usage: hayride", "--headless", "--data-dir", "--seed", "--script", "wait SECONDS",
                           "expect KEY VALUE"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(AppBinary, StopSignalsEndTheRunCleanlyWithTheirExitStatus) {
  struct Case {
    const char* what;
    int sig;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"SIGTERM headless", SIGTERM, {"--headless"}},
      {"SIGINT headless", SIGINT, {"--headless"}},
      {"SIGTERM in the window", SIGTERM, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path data = dir_ / "data";
    // A run that would take hours: the signal comes once the first state line is out.
    fs::path script = WriteScript("state\nwait 80000\nstate\n");
    std::vector<std::string> args{"--data-dir", data.string(), "--script", script.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    bool sent = false;
    auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point signalled;
    RunResult r = testsupport::RunBinary(HAYRIDE_BINARY, args, dir_, [&](pid_t pid, const std::string& out) {
      // The callback sees the output so far and may be called many times. A complete line means
      // the script has started, and the flag keeps it to one signal per run.
      if (sent || out.find('\n') == std::string::npos) return;
      sent = true;
      signalled = std::chrono::steady_clock::now();
      kill(pid, c.sig);
    });
    ASSERT_TRUE(sent) << r.err;
    // SIGTERM is 15 and SIGINT is 2, giving 143 and 130.
    EXPECT_EQ(r.code, 128 + c.sig) << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5)) << "the run stopped promptly";
    // This wider limit also covers start-up, which the check above leaves out by counting from the
    // signal.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
    EXPECT_EQ(JsonLines(r.out).size(), 1u) << "nothing after the signal ran";
    // Closed, not killed: the store's write-ahead log was folded back and removed.
    EXPECT_TRUE(fs::exists(data / "prefs.sqlite3"));
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite3-wal"));
    // Without this the next row would find the old database and pass its existence check without
    // having written one.
    fs::remove_all(data);
  }
}

TEST_F(AppBinary, HeadlessShotsMatchDrawingEveryFrame) {
  // Moving menu art, a widget screen opened mid-run, a drag over it: the pictures of a run that
  // draws only what shots need equal those of a run that draws every frame.
  auto script = [&](const std::string& tag) {
    // Both runs get the same commands and differ only in the picture names, so a difference in the
    // results can come only from how frames are drawn.
    std::string s;
    s += "wait 0.6\nshot " + (dir_ / (tag + "1.png")).string() + "\n";
    s += "gallery\nwait 0.25\ndrag 900 700 900 300 0.2\nshot " + (dir_ / (tag + "2.png")).string() + "\n";
    s += "wait 0.3\nshot " + (dir_ / (tag + "3.png")).string() + "\nstate\n";
    return s;
  };
  // Few frames, so drawing them all stays cheap in a sanitized build too.
  const std::vector<std::string> common{"--seed", "11", "--frame-time", "0.05"};
  RunResult fast = RunScript(script("fast"), common);
  ASSERT_EQ(fast.code, 0) << fast.err;
  // The second run must start from the same empty data folder as the first, or saved progress
  // could change what it shows.
  fs::remove_all(dir_ / "data");
  std::vector<std::string> everyFrame = common;
  everyFrame.push_back("--draw-every-frame");
  RunResult every = RunScript(script("every"), everyFrame);
  ASSERT_EQ(every.code, 0) << every.err;
  // The final state line must agree as well: drawing may not move the clock or the game's fields.
  EXPECT_EQ(fast.out, every.out);
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const char* n : {"1", "2", "3"}) {
    SCOPED_TRACE(n);
    std::string a = bytes(dir_ / (std::string("fast") + n + ".png"));
    // A missing file reads as an empty string, so without this check two missing pictures would
    // count as equal.
    ASSERT_FALSE(a.empty());
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not the bytes of
    // two pictures.
    EXPECT_TRUE(a == bytes(dir_ / (std::string("every") + n + ".png"))) << "the pictures differ";
  }
  // And the pictures are not all the same one: the run moved on between them.
  EXPECT_NE(bytes(dir_ / "fast1.png"), bytes(dir_ / "fast3.png"));
}

TEST_F(AppBinary, WindowedScriptRunsOnTheRealClock) {
  fs::path script = WriteScript("wait 0.1\nstate\nquit\n");
  RunResult r = Run({"--data-dir", (dir_ / "data").string(), "--script", script.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  // Real time gives no exact frame count, so only lower bounds are checked; the small allowance
  // covers rounding.
  EXPECT_GE(lines[0]["unscaledTime"].get<double>(), 0.1 - 1e-6);
  EXPECT_GE(lines[0]["frame"].get<int>(), 1);
}

}  // namespace
}  // namespace hayride
