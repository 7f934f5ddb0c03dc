// Automation scripts: a text file of commands run against the game, one per line.
//
//   # comments start with '#', at the start of a line or after a space
//   wait 1.5            # run frames until 1.5 s of unscaled time have passed
//   state               # print one line of JSON describing the game
//   expect frame 90     # compare a state field as text (numbers also compare as numbers)
//   quit
//
// Arguments are separated by spaces; double quotes keep spaces and '#' in one argument
// ("a b"), with \" and \\ inside quotes. The whole file is parsed and checked before anything
// runs, so a bad line never leaves a run half done.
//
// Commands come from a registry, so each part of the game adds its own:
//
//   ScriptCommands::Register("tap", {.minArgs = 1, .maxArgs = 1, .usage = "tap BUTTON",
//       .handler = [](const ScriptArgs& args, ScriptContext& ctx) { ... }});
//
// and the `state` snapshot collects fields from a registry of providers:
//
//   StateFields::Register("gold", [](nlohmann::ordered_json& out) { out = wallet.Gold(); });
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"

namespace hr {
class Engine;
}

namespace hayride {

using ScriptArgs = std::vector<std::string>;

// What a command sees while it runs.
class ScriptContext {
 public:
  ScriptContext(hr::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

  hr::Engine& engine() const { return engine_; }
  // Where commands print their results (the standard output in the game binary).
  std::ostream& out() const { return out_; }
  // The command line of the run, when there is one.
  const Options* options = nullptr;

  // Runs frames until `seconds` of unscaled time have passed (or the run was asked to stop).
  // Headless runs step the virtual clock; the windowed loop installs its own.
  std::function<void(double seconds)> advance;
  void Advance(double seconds);
  // Runs whole frames until `done` answers true after one (true) or `seconds` have passed
  // (false). Headless runs draw only the picture at the end, as for Advance; unset, it steps
  // with Advance one frame at a time.
  std::function<bool(double seconds, const std::function<bool()>& done)> advanceUntil;
  bool AdvanceUntil(double seconds, const std::function<bool()>& done);
  // True when the run has been asked to stop from outside (a signal): the runner stops before
  // the next command. Unset: never.
  std::function<bool()> interrupted;
  // Called with each command just before it runs (a recording of the run listens here).
  std::function<void(const std::string& name, const ScriptArgs& args)> commandStarting;

  // Marks an expectation as failed: the runner prints `FILE:LINE: expectation failed: WHAT`
  // and the run ends with exit code 3. The command should return right after.
  void Fail(std::string what);
  // Ends the run with exit code 0 after the current command.
  void Quit() { quit_ = true; }

  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }
  bool quitRequested() const { return quit_; }

 private:
  hr::Engine& engine_;
  std::ostream& out_;
  bool failed_ = false;
  bool quit_ = false;
  std::string failure_;
};

// Every member has a default, so registrations name only what they need:
// {.minArgs = 1, .maxArgs = 1, .usage = "wait SECONDS", .handler = ...}.
struct ScriptCommand {
  int minArgs = 0;
  int maxArgs = 0;  // kAnyCount: no upper limit
  // How the command is written, e.g. "wait SECONDS"; shown in error messages and --help.
  std::string usage{};
  std::function<void(const ScriptArgs& args, ScriptContext& ctx)> handler{};
  // Optional check of the arguments while the script is parsed; returns what is wrong with
  // them, or an empty text when they are fine.
  std::function<std::string(const ScriptArgs& args)> check{};
  // One line for --help.
  std::string help{};
  // Whether a recording of the run (--record) keeps the command, to run it again when the run is
  // played back. False for commands that only look or wait, and for those that act through the
  // pointer, the focus or the clock: the recording keeps those inputs by themselves.
  bool replayed = true;

  static constexpr int kAnyCount = -1;
};

class ScriptCommands {
 public:
  ScriptCommands() = delete;
  // Adds a command, or replaces the one of the same name. The built-in commands (wait, state,
  // expect, quit) are always there.
  static void Register(std::string name, ScriptCommand command);
  static bool Unregister(std::string_view name);
  static const ScriptCommand* Find(std::string_view name);
  // Names in the order they were first registered.
  static std::vector<std::string> Names();
};

// Fields of the `state` snapshot beyond the frame clock. A provider fills the value of its
// field; fields come out in the order they were first registered, after the clock fields.
class StateFields {
 public:
  StateFields() = delete;
  using Provider = std::function<void(nlohmann::ordered_json& value)>;
  // Adds a field, or replaces the provider of a field of that name.
  static void Register(std::string name, Provider provider);
  static bool Unregister(std::string_view name);
  static std::vector<std::string> Names();

  // The whole snapshot: {"frame","time","unscaledTime","timeScale", then the registered fields}.
  static nlohmann::ordered_json Snapshot();
};

struct ScriptLine {
  int line = 0;  // 1-based line number in the file
  std::string name;
  ScriptArgs args;
};

class Script {
 public:
  // Parses and checks every line against the command registry. On failure returns nothing and
  // sets `error` to `SOURCE:LINE: reason` (or `SOURCE: reason` when the file cannot be read).
  static std::optional<Script> Parse(std::string_view text, std::string source, std::string& error);
  static std::optional<Script> Load(const std::filesystem::path& file, std::string& error);

  const std::string& source() const { return source_; }
  const std::vector<ScriptLine>& lines() const { return lines_; }

  // Runs the commands in order until the end, a quit, a failed expectation or the engine being
  // asked to quit. Returns the exit code (kExitOk or kExitExpectation; kExitFailure when a
  // command threw). Messages go to `errors`.
  int Run(ScriptContext& ctx, std::ostream& errors) const;

 private:
  std::string source_;
  std::vector<ScriptLine> lines_;
};

// Numbers in scripts are checked while the script is parsed, so a run never starts with a value
// that would hang it or poison the game (a wait of 1e300 s, a drag point at nan).
// The longest `wait`: a day of game time per line.
inline constexpr double kMaxWaitSeconds = 86400;
// Reads `text` as a finite number from `min` to `max`; returns what is wrong with it, naming it
// `what` ("SECONDS must be a number from 0 to 86400, got 'inf'"), or an empty text.
std::string ParseScriptNumber(std::string_view text, double min, double max, std::string_view what, double& out);

// Splits a line into words (see the quoting rules above); a '#' outside quotes at the start of
// a word ends the line. Returns false with `error` set on an unterminated quote.
bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error);

// Text of a field of the state, looked up by a dotted path ("a.b", "list.0"); nothing when the
// field is missing. Strings give their text, anything else its JSON.
std::optional<std::string> StateFieldText(const nlohmann::ordered_json& state, std::string_view path);

}  // namespace hayride
