/*
 * Runs the line-based scripts that drive the game. Script::Parse splits each line into words and
 * checks them against a shared command table, so a bad line anywhere stops the script before its
 * first command runs. Script::Run then looks each command up again and calls its handler with a
 * ScriptContext, which runs frames and holds the first failure. A second shared table holds state
 * providers; Snapshot turns them into one JSON object that `state` prints and `expect` and
 * `wait-until` compare with. Commands must therefore be registered before Parse, while state
 * fields are only looked up during the run.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <ostream>
#include <sstream>
#include <utility>

#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/time.h"

namespace hayride {

// --- context ---------------------------------------------------------------------------------

void ScriptContext::Advance(double seconds) {
  // A caller that steps frames in its own way sets the hook, and then the engine isn't stepped
  // from here.
  if (advance) advance(seconds);
  else engine_.RunFor(seconds);
}

// Without the hook, `done` is asked before the first frame and again after each step, ahead of the
// time check, so a condition met right at the limit still counts. With a step of 0.5 and a limit
// of 1, it's asked at 0, 0.5 and 1 around two steps; with a limit of 0 it's asked once and nothing
// runs. False means the time ran out or the engine was asked to quit.
bool ScriptContext::AdvanceUntil(double seconds, const std::function<bool()>& done) {
  if (advanceUntil) return advanceUntil(seconds, done);
  const double step = engine_.config().headlessFrameTime;
  for (double waited = 0; !done(); waited += step) {
    if (waited >= seconds || engine_.IsQuitRequested()) return false;
    Advance(step);
  }
  return true;
}

// Only records the failure: the handler carries on until it returns, and Script::Run then stops
// the script.
void ScriptContext::Fail(std::string what) {
  if (failed_) return;  // the first failure is the one reported
  failed_ = true;
  failure_ = std::move(what);
}

// --- built-in commands -----------------------------------------------------------------------

namespace {

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// Reading args[0] relies on Parse having checked the argument count before it calls a command's
// check.
std::string CheckSeconds(const ScriptArgs& args) {
  double s = 0;
  return ParseScriptNumber(args[0], 0, kMaxWaitSeconds, "SECONDS", s);
}

void Wait(const ScriptArgs& args, ScriptContext& ctx) {
  double s = 0;
  ParseDouble(args[0], s);  // checked at parse time
  ctx.Advance(s);
}

// A number as people write it in a message: 86400, 0.5, 1e+30.
std::string NumberText(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

void State(const ScriptArgs&, ScriptContext& ctx) {
  ctx.out() << StateFields::Snapshot().dump() << '\n';
  ctx.out().flush();
}

// The tolerance is relative for large values and absolute below 1: around 1000000 it is 0.001,
// around 0.5 it is 1e-9. The floor of 1 keeps a comparison with 0 from demanding exact equality.
bool SameNumber(const nlohmann::ordered_json& field, std::string_view text) {
  if (!field.is_number()) return false;
  double want = 0;
  if (!ParseDouble(text, want)) return false;
  double have = field.get<double>();
  double scale = std::max({1.0, std::fabs(have), std::fabs(want)});
  return std::fabs(have - want) <= 1e-9 * scale;
}

// The field at a dotted path ("a.b", "list.0"), or null when there is none.
const nlohmann::ordered_json* FieldAt(const nlohmann::ordered_json& state, std::string_view path) {
  if (path.empty()) return nullptr;
  const nlohmann::ordered_json* node = &state;
  while (node) {
    // Each pass takes one part: "list.0" looks up "list" in the object, then item 0 of the array.
    // A key that itself contains a dot can't be reached this way.
    auto dot = path.find('.');
    std::string part(path.substr(0, dot));
    if (node->is_object()) {
      auto it = node->find(part);
      node = it == node->end() ? nullptr : &*it;
    } else if (node->is_array()) {
      uint64_t i = 0;
      // An index that isn't a number or is past the end counts as a missing field: "list.3" on
      // three items gives null.
      node = ParseU64(part, i) && i < node->size() ? &(*node)[i] : nullptr;
    } else {
      node = nullptr;
    }
    // Must come before the remove_prefix: npos + 1 wraps to 0, so nothing would be cut and the
    // last part would be looked up again inside its own value.
    if (dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return node;
}

// Compares a state field with the wanted text: "" when it matches, else what it is (or that
// there is no such field).
std::string Mismatch(std::string_view key, std::string_view want) {
  // FieldAt returns a pointer into this snapshot, so the snapshot has to stay in a local while
  // `field` is used.
  auto state = StateFields::Snapshot();
  const auto* field = FieldAt(state, key);
  if (!field) return "no field " + Quote(std::string(key)) + " in the state";
  std::string have = StateFieldText(state, key).value_or("");
  // Numbers also match by value, so `expect timeScale 1` accepts 1.0.
  if (have == want || SameNumber(*field, want)) return {};
  return std::string(key) + " is " + have + ", expected " + std::string(want);
}

void Expect(const ScriptArgs& args, ScriptContext& ctx) {
  if (std::string wrong = Mismatch(args[0], args[1]); !wrong.empty()) ctx.Fail(wrong);
}

// The state is built whole for each look, so a long wait looks every this many frames.
constexpr int kWaitUntilEvery = 30;

void WaitUntil(const ScriptArgs& args, ScriptContext& ctx) {
  double seconds = 0;
  ParseDouble(args[2], seconds);  // checked at parse time
  // Counts calls of the condition, not engine frames. AdvanceUntil's own loop asks once per step,
  // so the state is built on calls 0, 30, 60 and so on, and a value that shows only between two
  // looks can be missed.
  int frames = 0;  // looked at before the first frame, then every kWaitUntilEvery frames
  if (!ctx.AdvanceUntil(seconds, [&] { return frames++ % kWaitUntilEvery == 0 && Mismatch(args[0], args[1]).empty(); }))
    ctx.Fail(Mismatch(args[0], args[1]) + " after " + args[2] + " s");
}

struct Entry {
  std::string name;
  ScriptCommand command;
};

// Built on first use, so registering a command works however early it happens. The built-in
// commands come first, and others follow in the order they were registered.
std::vector<Entry>& Commands() {
  static std::vector<Entry> list = [] {
    std::vector<Entry> l;
    l.push_back({"wait",
                 {.minArgs = 1,
                  .maxArgs = 1,
                  .usage = "wait SECONDS",
                  .handler = Wait,
                  .check = CheckSeconds,
                  .help = "run frames until SECONDS (at most 86400) of unscaled time have passed",
                  .replayed = false}});
    l.push_back({"state",
                 {.minArgs = 0,
                  .maxArgs = 0,
                  .usage = "state",
                  .handler = State,
                  .help = "print one line of JSON describing the game",
                  .replayed = false}});
    l.push_back({"expect",
                 {.minArgs = 2,
                  .maxArgs = 2,
                  .usage = "expect KEY VALUE",
                  .handler = Expect,
                  .help = "check a field of the state (a.b for nested fields); exit 3 if it differs",
                  .replayed = false}});
    l.push_back({"wait-until",
                 {.minArgs = 3,
                  .maxArgs = 3,
                  .usage = "wait-until KEY VALUE SECONDS",
                  .handler = WaitUntil,
                  .check = [](const ScriptArgs& args) -> std::string {
                    // Only SECONDS can be judged here. A misspelt KEY shows up during the run, as
                    // a wait that uses up its whole time and then fails.
                    double s = 0;
                    return ParseScriptNumber(args[2], 0, kMaxWaitSeconds, "SECONDS", s);
                  },
                  .help = "run frames until a field of the state reads VALUE (looked at every 30 frames); exit 3 if "
                          "it does not within SECONDS",
                  .replayed = false}});
    l.push_back({"quit",
                 {.minArgs = 0,
                  .maxArgs = 0,
                  .usage = "quit",
                  .handler = [](const ScriptArgs&, ScriptContext& ctx) { ctx.Quit(); },
                  .help = "end the run (exit 0)",
                  .replayed = false}});
    return l;
  }();
  return list;
}

struct Field {
  std::string name;
  StateFields::Provider provider;
};

std::vector<Field>& Fields() {
  static std::vector<Field> list;
  return list;
}

// Six decimals hide the noise of summed frame times, but a script sees the rounded value: after
// one frame of 1/60 s, `expect time 0.016667` matches, and 0.0166666667 does not.
double Rounded(double v) { return std::round(v * 1e6) / 1e6; }

// kAnyCount is tested first because it marks an open end and isn't a count to print. A range of 1
// to 3 reads "1 to 3 arguments", and 0 to 0 reads "no arguments".
std::string ArgCountText(const ScriptCommand& c) {
  auto plural = [](int n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); };
  if (c.maxArgs == ScriptCommand::kAnyCount) return "at least " + plural(c.minArgs);
  if (c.minArgs == c.maxArgs) return c.minArgs == 0 ? "no arguments" : plural(c.minArgs);
  return std::to_string(c.minArgs) + " to " + plural(c.maxArgs);
}

}  // namespace

// A known name is replaced in place, built-in commands included, so names stay unique and the
// order doesn't change.
void ScriptCommands::Register(std::string name, ScriptCommand command) {
  auto& list = Commands();
  for (auto& e : list) {
    if (e.name == name) {
      e.command = std::move(command);
      return;
    }
  }
  list.push_back({std::move(name), std::move(command)});
}

bool ScriptCommands::Unregister(std::string_view name) {
  auto& list = Commands();
  auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.name == name; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// The pointer leads into the list itself, so adding or removing a command can invalidate it. Look
// the name up again instead of keeping it.
const ScriptCommand* ScriptCommands::Find(std::string_view name) {
  for (auto& e : Commands())
    if (e.name == name) return &e.command;
  return nullptr;
}

std::vector<std::string> ScriptCommands::Names() {
  std::vector<std::string> out;
  for (auto& e : Commands()) out.push_back(e.name);
  return out;
}

void StateFields::Register(std::string name, Provider provider) {
  auto& list = Fields();
  for (auto& f : list) {
    if (f.name == name) {
      f.provider = std::move(provider);
      return;
    }
  }
  list.push_back({std::move(name), std::move(provider)});
}

bool StateFields::Unregister(std::string_view name) {
  auto& list = Fields();
  auto it = std::find_if(list.begin(), list.end(), [&](const Field& f) { return f.name == name; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

std::vector<std::string> StateFields::Names() {
  std::vector<std::string> out;
  for (auto& f : Fields()) out.push_back(f.name);
  return out;
}

nlohmann::ordered_json StateFields::Snapshot() {
  nlohmann::ordered_json s = nlohmann::ordered_json::object();
  s["frame"] = hr::Time::FrameCount();
  s["time"] = Rounded(hr::Time::Now());
  s["unscaledTime"] = Rounded(hr::Time::UnscaledTime());
  s["timeScale"] = Rounded(hr::Time::TimeScale());
  // A provider may add or remove fields meanwhile; walk a copy.
  auto fields = Fields();
  for (auto& f : fields) {
    nlohmann::ordered_json value;
    // A field with an empty provider still appears, with the value null.
    if (f.provider) f.provider(value);
    s[f.name] = std::move(value);
  }
  return s;
}

// Strings come back without JSON quotes so they compare directly with a script word; other values
// come back as JSON text, such as 1.0 or true. A field holding null gives "null", while a missing
// one gives nullopt.
std::optional<std::string> StateFieldText(const nlohmann::ordered_json& state, std::string_view path) {
  const auto* field = FieldAt(state, path);
  if (!field) return std::nullopt;
  if (field->is_string()) return field->get<std::string>();
  return field->dump();
}

// --- parsing ---------------------------------------------------------------------------------

std::string ParseScriptNumber(std::string_view text, double min, double max, std::string_view what, double& out) {
  // Both ends of the range are allowed, and `out` is written only on success.
  double v = 0;
  if (!ParseDouble(text, v) || v < min || v > max)
    return std::string(what) + " must be a number from " + NumberText(min) + " to " + NumberText(max) + ", got " +
           Quote(text);
  out = v;
  return {};
}

bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  size_t i = 0, n = line.size();
  while (true) {
    while (i < n && space(line[i])) ++i;
    // A # starts a comment only where a word would begin: a#b is one word, and so is "#b" in
    // quotes. Blank and comment lines succeed with no words.
    if (i == n || line[i] == '#') return true;
    std::string word;
    bool inQuote = false;
    // Quotes may open in the middle of a word, so ab"c d"e becomes the single word abc de, and ""
    // gives an empty word.
    while (i < n && (inQuote || !space(line[i]))) {
      char c = line[i];
      if (c == '"') {
        inQuote = !inQuote;
        ++i;
      } else if (inQuote && c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        word += line[i + 1];
        i += 2;
      } else {
        word += c;
        ++i;
      }
    }
    if (inQuote) {
      error = "unterminated quote";
      return false;
    }
    words.push_back(std::move(word));
  }
}

std::optional<Script> Script::Parse(std::string_view text, std::string source, std::string& error) {
  Script script;
  script.source_ = std::move(source);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte-order mark
  int lineNo = 0;
  std::vector<std::string> words;
  auto fail = [&](const std::string& why) {
    error = script.source_ + ":" + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  // The lineNo test lets an empty text through once, giving an empty script. A newline at the very
  // end adds no extra line.
  while (!text.empty() || lineNo == 0) {
    ++lineNo;
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    std::string why;
    if (!SplitScriptLine(line, words, why)) return fail(why);
    if (words.empty()) continue;
    ScriptLine sl;
    sl.line = lineNo;
    sl.name = words[0];
    sl.args.assign(words.begin() + 1, words.end());
    const ScriptCommand* cmd = ScriptCommands::Find(sl.name);
    if (!cmd) return fail("unknown command " + Quote(sl.name));
    int count = static_cast<int>(sl.args.size());
    if (count < cmd->minArgs || (cmd->maxArgs != ScriptCommand::kAnyCount && count > cmd->maxArgs))
      return fail(sl.name + " takes " + ArgCountText(*cmd) + ", got " + std::to_string(count) +
                  " (usage: " + cmd->usage + ")");
    if (cmd->check) {
      if (auto bad = cmd->check(sl.args); !bad.empty()) return fail(sl.name + ": " + bad);
    }
    script.lines_.push_back(std::move(sl));
  }
  return script;
}

std::optional<Script> Script::Load(const std::filesystem::path& file, std::string& error) {
  std::string text;
  std::string name = file.string();
  if (std::string why = hr::ReadBoundedFile(file, name, hr::Resources::kMaxFileBytes, text); !why.empty()) {
    // Cuts the file name and two more characters off the front of the reason, as the name is
    // already in the message. The min keeps substr from throwing when the reason is shorter than
    // that.
    error = name + ": cannot read the script: " + why.substr(std::min(why.size(), name.size() + 2));
    return std::nullopt;
  }
  return Parse(text, name, error);
}

// --- running ---------------------------------------------------------------------------------

int Script::Run(ScriptContext& ctx, std::ostream& errors) const {
  for (const ScriptLine& line : lines_) {
    // Looked at before each command, so the rest of the script is skipped and the result is still
    // kExitOk.
    if (ctx.quitRequested() || ctx.engine().IsQuitRequested() || (ctx.interrupted && ctx.interrupted())) break;
    std::string where = source_ + ":" + std::to_string(line.line) + ": ";
    // Looked up anew because a command may have been unregistered since the script was parsed.
    const ScriptCommand* cmd = ScriptCommands::Find(line.name);
    if (!cmd || !cmd->handler) {
      errors << where << "command " << Quote(line.name) << " is no longer available\n";
      return kExitFailure;
    }
    try {
      // The listener hears of the command before any frame it runs. An exception thrown here is
      // reported like one from the handler.
      if (ctx.commandStarting) ctx.commandStarting(line.name, line.args);
      cmd->handler(line.args, ctx);
    } catch (const std::exception& e) {
      // Flushed first so that output already written comes before the error when both go to the
      // same place.
      ctx.out().flush();
      errors << where << line.name << " failed: " << e.what() << '\n';
      return kExitFailure;
    }
    ctx.out().flush();
    if (ctx.failed()) {
      errors << where << "expectation failed: " << ctx.failure() << '\n';
      return kExitExpectation;
    }
  }
  return kExitOk;
}

}  // namespace hayride
