/*
 * Records a run as a text file of frame-stamped events and plays such a file back, comparing the
 * state it ends in. For recording, Begin copies the saved game, Attach writes the header and
 * installs observers that write one line per event, and Finish adds the end frame and the final
 * state. For playback, Parse validates the whole file, Prepare checks the settings digest and
 * overrides the options, Attach takes over the clock and the input hooks, and Run steps the
 * engine. Three cursors walk the same event list, because events take effect at three different
 * points of a frame.
 */
#include "app/replay.h"

#include <stdlib.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <system_error>

#include "core/game_main.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/json_reader.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/player_prefs.h"
#include "engine/render/renderer.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "gameplay/bot/level_bot.h"
#include "gameplay/skills/skill_manager.h"
#include "gameplay/vfx/level_screen.h"
#include "util/game_clock.h"

namespace hayride {

namespace fs = std::filesystem;
using Kind = ReplayEvent::Kind;

namespace {

// The longest run a file may ask for: a day at 1000 frames a second.
constexpr uint64_t kMaxFrames = 86'400'000;
// The saved game copied into a file, at most.
constexpr uint64_t kMaxStoreBytes = 64ull << 20;
// Leaves room beyond the saved game, whose 64 MiB grow to about 86 MiB as base64.
constexpr uint64_t kMaxReplayBytes = 512ull << 20;

// --- base64 ----------------------------------------------------------------------------------

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become 24 bits and then four letters of 6 bits each. A shorter tail is filled with
// zero bits and marked with '=': the two bytes of "Hi" give the values 18, 6 and 36, so "SGk=".
std::string Base64(const std::string& in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // The casts matter where char is signed: a byte above 127 would otherwise extend its sign over
    // the bits of its neighbours.
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kB64[(v >> s) & 63];
  }
  if (i < in.size()) {
    uint32_t v = uint8_t(in[i]) << 16;
    if (i + 1 < in.size()) v |= uint8_t(in[i + 1]) << 8;
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += i + 1 < in.size() ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Strict reverse of Base64: the length must be a multiple of four and no spaces or foreign
// characters are allowed. On failure out may already hold part of the data.
bool FromBase64(std::string_view in, std::string& out) {
  if (in.size() % 4 != 0) return false;
  out.clear();
  out.reserve(in.size() / 4 * 3);
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  for (size_t i = 0; i < in.size(); i += 4) {
    int pad = 0;
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = in[i + k];
      int d = 0;
      // Padding counts only as the third or fourth character of the last group. A '=' elsewhere
      // goes to value(), which returns -1 for it, and the text is refused.
      if (c == '=' && i + 4 == in.size() && k >= 2) {
        ++pad;
      } else {
        if (pad) return false;  // data after padding
        d = value(c);
        if (d < 0) return false;
      }
      v = (v << 6) | static_cast<uint32_t>(d);
    }
    out += static_cast<char>((v >> 16) & 255);
    // Each '=' takes one byte off the group: "SGk=" has one and yields two bytes, a group ending
    // in "==" yields one.
    if (pad < 2) out += static_cast<char>((v >> 8) & 255);
    if (pad < 1) out += static_cast<char>(v & 255);
  }
  return true;
}

// --- numbers and words -----------------------------------------------------------------------

std::string Num(double v) {
  char buf[40];
  // Seventeen significant digits are enough for a double, and so for a float, to be read back as
  // exactly the same value. With fewer, a replay could drift away from its recording.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Quotes and backslashes get a backslash in front, so that Parse, which reads the words with
// SplitScriptLine, can tell them from the closing quote. The word a"b is written as "a\"b".
std::string QuoteWord(const std::string& w) {
  std::string out = "\"";
  for (char c : w) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// These words are part of the file format, and ParsePhase compares against the same function, so
// writing and reading cannot disagree. Changing one makes existing recordings unreadable.
const char* PhaseName(hr::PointerPhase p) {
  switch (p) {
    case hr::PointerPhase::Down: return "down";
    case hr::PointerPhase::Move: return "move";
    case hr::PointerPhase::Up: return "up";
    case hr::PointerPhase::Cancel: return "cancel";
    case hr::PointerPhase::Scroll: return "scroll";
  }
  return "move";
}

std::optional<hr::PointerPhase> ParsePhase(std::string_view s) {
  for (auto p : {hr::PointerPhase::Down, hr::PointerPhase::Move, hr::PointerPhase::Up, hr::PointerPhase::Cancel,
                 hr::PointerPhase::Scroll})
    if (s == PhaseName(p)) return p;
  return std::nullopt;
}

// Runs of spaces produce no empty words. The results are views into the line, so its text must
// outlive them.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string_view::npos) j = line.size();
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// The sign is taken off and the magnitude parsed as unsigned, so "--5" fails on its second minus.
// Magnitudes stop at INT64_MAX, which keeps the negation from overflowing and leaves the lowest
// int64 value out.
bool ParseI64(std::string_view s, int64_t& out) {
  bool neg = !s.empty() && s[0] == '-';
  uint64_t v = 0;
  if (!ParseU64(neg ? s.substr(1) : s, v) || v > static_cast<uint64_t>(INT64_MAX)) return false;
  out = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

// Accepts exactly "0" or "1"; "true" or "01" is an error.
bool ParseFlag(std::string_view s, bool& out) {
  if (s != "0" && s != "1") return false;
  out = s == "1";
  return true;
}

// A coordinate or a world point: finite and not absurd.
bool ParseCoord(std::string_view s, float& out) {
  double v = 0;
  if (!ParseDouble(s, v) || std::fabs(v) > 1e7) return false;
  out = static_cast<float>(v);
  return true;
}

// --- the settings digest ---------------------------------------------------------------------

struct Fnv {
  // The standard 64-bit FNV-1a start value; Add xors each byte in before multiplying by the
  // matching prime. Adding a text in pieces gives the same hash as adding it whole, so callers
  // must mark the borders between pieces themselves.
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
  }
};

// The size is tested before any memory is set aside, so an oversized file costs nothing. Exactly
// that many bytes must then arrive; a file that shrank in between counts as unreadable.
bool ReadWhole(const fs::path& file, uint64_t limit, std::string& out, std::string& error) {
  std::error_code ec;
  uint64_t size = fs::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return false;
  }
  if (size > limit) {
    error = file.string() + " is too large (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  out.assign(static_cast<size_t>(size), '\0');
  if (!in || !in.read(out.data(), static_cast<std::streamsize>(size))) {
    error = "cannot read " + file.string();
    return false;
  }
  return true;
}

// The hand that plays the level bot's recorded strokes, on the node the bot would have had, so
// it moves the finger at the same point of the frame.
class ReplayHand : public hr::Component {
 public:
  // Not owned. Replayer::Detach clears it, after which Update does nothing even if the node lives
  // on.
  Replayer* replayer = nullptr;
  void Update() override {
    if (replayer) replayer->PlayHand();
  }
};

// Both are set by a "bot on" event and cleared by "bot off".
hr::Ref<ReplayHand> g_hand;
hr::Node* g_menuPlace = nullptr;

}  // namespace

// An empty result means failure, with the reason in error. Otherwise it is 16 hex digits over the
// two flags and the name, size and bytes of each file under settings and prefabs, so a renamed
// file changes the digest as well as an edited one.
std::string SettingsDigest(const fs::path& assetsDir, bool testData, bool allUnlock, std::string& error) {
  std::vector<std::pair<std::string, fs::path>> files;
  for (const char* folder : {"settings", "prefabs"}) {
    fs::path root = assetsDir / folder;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
      error = "no folder " + root.string() + " in the assets";
      return {};
    }
    // Stepping with increment(ec) reports a failing folder through ec, where a range-based loop
    // would throw.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec)) files.emplace_back(fs::relative(it->path(), assetsDir, ec).generic_string(), it->path());
    if (ec) {
      error = "cannot list " + root.string() + ": " + ec.message();
      return {};
    }
  }
  // The file system lists entries in no fixed order, and the hash depends on order. Sorting by the
  // path relative to the assets makes equal assets give equal digests on different machines.
  std::sort(files.begin(), files.end());
  Fnv fnv;
  fnv.Add(testData ? "test-data 1\n" : "test-data 0\n");
  fnv.Add(allUnlock ? "all-unlock 1\n" : "all-unlock 0\n");
  for (const auto& [name, path] : files) {
    std::string bytes;
    if (!ReadWhole(path, hr::Resources::kMaxFileBytes, bytes, error)) return {};
    fnv.Add(name);
    // The explicit length is needed, as "\0" read as a C string is empty. The zero bytes and the
    // size fix where name and content end, so a file "ab" holding "c" does not hash like a file
    // "a" holding "bc".
    fnv.Add(std::string_view("\0", 1));
    fnv.Add(std::to_string(bytes.size()));
    fnv.Add(std::string_view("\0", 1));
    fnv.Add(bytes);
  }
  // Sixteen digits and the closing zero. The padding to full width matters, since Parse accepts
  // only a digest of exactly 16 characters.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, fnv.h);
  return buf;
}

// --- reading a file --------------------------------------------------------------------------

std::optional<ReplayFile> ReplayFile::Load(const fs::path& file, std::string& error) {
  std::string text;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = "replay file not found: '" + file.string() + "'";
    return std::nullopt;
  }
  if (std::string why; !ReadWhole(file, kMaxReplayBytes, text, why)) {
    error = why;
    return std::nullopt;
  }
  auto r = Parse(text, error);
  // Parse starts its message with the line number, so this gives the usual "file:12: reason" form.
  if (!r) error = file.string() + ":" + error;
  return r;
}

// Accepts one fixed order: the format line, the header, the saved game, "events", the events,
// "end" and "final". Event values and command arguments are checked here, so a bad file is refused
// before the game starts and the playing code need not test them again. Script commands must be
// registered before this is called, or "cmd" lines are refused as unknown.
std::optional<ReplayFile> ReplayFile::Parse(std::string_view text, std::string& error) {
  ReplayFile f;
  std::vector<std::string_view> lines;
  for (size_t i = 0; i < text.size();) {
    size_t j = text.find('\n', i);
    if (j == std::string_view::npos) j = text.size();
    lines.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  size_t n = 0;
  // n is captured by reference, so the message names the line being read at the moment of failure,
  // counted from one.
  auto fail = [&](const std::string& why) {
    error = std::to_string(n + 1) + ": " + why;
    return std::nullopt;
  };
  // Past the end this reads as an empty line, so a file cut off in its header fails with a normal
  // "expected" message.
  auto at = [&](size_t i) { return i < lines.size() ? lines[i] : std::string_view(); };

  // The first line says what the file is.
  {
    auto w = Split(at(0));
    if (w.size() != 2 || w[0] != kReplayMagic) return fail("not a replay file (it does not start with 'hayride-replay')");
    uint64_t v = 0;
    if (!ParseU64(w[1], v) || v != kReplayVersion)
      return fail("replay format version " + std::string(w[1]) + "; this game reads version " +
                  std::to_string(kReplayVersion));
  }
  // The header: every field once, in this order.
  const char* kFields[] = {"seed", "frame-time", "headless", "screen", "test-data", "all-unlock", "settings", "wall"};
  n = 1;
  for (const char* field : kFields) {
    auto w = Split(at(n));
    if (w.empty() || w[0] != field) return fail(std::string("expected the '") + field + "' line");
    // "screen" carries a width and a height; the other fields have one value.
    size_t want = std::string_view(field) == "screen" ? 3 : 2;
    if (w.size() != want) return fail(std::string("bad '") + field + "' line");
    std::string_view f0 = field;
    bool ok = true;
    if (f0 == "seed") ok = ParseU64(w[1], f.seed);
    else if (f0 == "frame-time")
      ok = ParseDouble(w[1], f.frameTime) && f.frameTime >= kMinFrameTime && f.frameTime <= kMaxFrameTime;
    else if (f0 == "headless") ok = ParseFlag(w[1], f.headless);
    else if (f0 == "screen") {
      uint64_t x = 0, y = 0;
      ok = ParseU64(w[1], x) && ParseU64(w[2], y) && x >= 64 && y >= 64 && x <= 4096 && y <= 4096;
      f.screenWidth = static_cast<int>(x);
      f.screenHeight = static_cast<int>(y);
    } else if (f0 == "test-data") ok = ParseFlag(w[1], f.testData);
    else if (f0 == "all-unlock") ok = ParseFlag(w[1], f.allUnlock);
    else if (f0 == "settings") {
      f.settings = std::string(w[1]);
      // Must match what SettingsDigest writes, lower case included, because Prepare compares the
      // two as text.
      ok = f.settings.size() == 16 && f.settings.find_first_not_of("0123456789abcdef") == std::string::npos;
    } else if (f0 == "wall") ok = ParseI64(w[1], f.wall);
    if (!ok) return fail(std::string("bad value in the '") + field + "' line");
    ++n;
  }
  // The saved game, then the events.
  uint64_t storeBytes = 0;
  for (;; ++n) {
    auto w = Split(at(n));
    // Tested before the words, since at() gives an empty line past the end and the message would
    // otherwise ask for a 'store' line that cannot come.
    if (n >= lines.size()) return fail("the file ends before its events");
    if (w.size() == 1 && w[0] == "events") break;
    if (w.size() == 2 && w[0] == "store" && w[1] == "none") continue;
    uint64_t size = 0;
    if (w.size() != 4 || w[0] != "store" || !ParseU64(w[2], size)) return fail("expected a 'store' or the 'events' line");
    std::string name(w[1]);
    // Only the two names the Recorder writes are accepted, so Prepare can join them to its own
    // folder as they are.
    if (name != hr::PlayerPrefs::kFileName && name != std::string(hr::PlayerPrefs::kFileName) + "-wal")
      return fail("the saved game has no file named '" + name + "'");
    ReplayStoreFile s{name, {}};
    // The size is stored beside the data because a copy that lost whole groups of four letters is
    // still valid base64.
    if (!FromBase64(w[3], s.bytes) || s.bytes.size() != size) return fail("the copy of " + name + " is damaged");
    storeBytes += size;
    if (storeBytes > kMaxStoreBytes) return fail("the saved game is too large");
    f.store.push_back(std::move(s));
  }
  ++n;
  bool ended = false;
  // Frames may repeat but not go back. Each playback cursor stops at the first event of a later
  // frame, so an earlier one behind it would be played too late.
  uint64_t last = 0;
  for (; n < lines.size(); ++n) {
    std::string_view line = lines[n];
    if (line.empty() && n + 1 == lines.size()) break;  // the newline that ends the file
    auto w = Split(line);
    if (ended) {
      // "final " takes six characters, so a line of fewer than seven holds no state.
      if (w.empty() || w[0] != "final" || line.size() < 7) return fail("expected the 'final' line after 'end'");
      std::string state(line.substr(6));
      auto parsed = nlohmann::ordered_json::parse(state, nullptr, false);
      if (parsed.is_discarded() || !parsed.is_object()) return fail("the final state is not a JSON object");
      // Parsing and dumping again gives the text the same spacing as a fresh snapshot's dump, so
      // that Run can compare plain strings. The ordered type keeps the keys in their recorded
      // order.
      f.finalState = parsed.dump();
      if (n + 1 < lines.size() && !(n + 2 == lines.size() && lines[n + 1].empty()))
        return (++n, fail("nothing may follow the 'final' line"));
      return f;
    }
    ReplayEvent e;
    if (w.size() < 2 || !ParseU64(w[0], e.frame)) return fail("expected FRAME KIND ... ");
    if (e.frame < last) return fail("frame " + std::string(w[0]) + " comes after frame " + std::to_string(last));
    if (e.frame > kMaxFrames) return fail("frame " + std::string(w[0]) + " is beyond the longest run");
    last = e.frame;
    std::string_view kind = w[1];
    // Counts the words after the frame and the kind: a "ptr" line with its seven arguments has
    // nine words.
    auto args = [&](size_t count) { return w.size() == count + 2; };
    bool ok = false;
    if (kind == "end" && args(0)) {
      // This frame has passed the order check above, so the end cannot lie before the last event.
      f.endFrame = e.frame;
      ended = true;
      continue;
    } else if (kind == "ptr" && args(7)) {
      e.kind = Kind::Pointer;
      auto phase = ParsePhase(w[2]);
      int64_t id = 0;
      // The id is parsed in 64 bits and compared with the int range before it is narrowed further
      // down.
      ok = phase && ParseI64(w[3], id) && id >= INT32_MIN && id <= INT32_MAX && ParseFlag(w[4], e.pointer.touch) &&
           ParseCoord(w[5], e.pointer.position.x) && ParseCoord(w[6], e.pointer.position.y) &&
           ParseCoord(w[7], e.pointer.scroll.x) && ParseCoord(w[8], e.pointer.scroll.y);
      if (ok) {
        e.pointer.phase = *phase;
        e.pointer.pointerId = static_cast<int>(id);
      }
    } else if (kind == "cmd" && w.size() >= 3) {
      e.kind = Kind::Command;
      std::string why;
      // Taken from the raw line and not from w, because a quoted argument may contain spaces. The
      // first "cmd " is the kind itself, as only a number stands before it.
      size_t start = line.find("cmd ") + 4;
      ok = SplitScriptLine(line.substr(start), e.words, why) && !e.words.empty();
      if (ok) {
        const ScriptCommand* c = ScriptCommands::Find(e.words[0]);
        int count = static_cast<int>(e.words.size()) - 1;
        // A command must still exist and be marked as replayed; a recording that names one the
        // game has since dropped is refused here.
        if (!c || !c->replayed) return fail("the game has no command '" + e.words[0] + "' to replay");
        if (count < c->minArgs || (c->maxArgs != ScriptCommand::kAnyCount && count > c->maxArgs))
          return fail("bad arguments for '" + e.words[0] + "'");
        if (c->check) {
          ScriptArgs a(e.words.begin() + 1, e.words.end());
          if (std::string bad = c->check(a); !bad.empty()) return fail(e.words[0] + ": " + bad);
        }
      }
    } else if (kind == "focus" && args(1)) {
      e.kind = Kind::Focus;
      ok = ParseFlag(w[2], e.on);
    } else if (kind == "clock" && args(1)) {
      e.kind = Kind::Clock;
      ok = ParseDouble(w[2], e.number);
    } else if (kind == "wall" && args(1)) {
      e.kind = Kind::Wall;
      ok = ParseI64(w[2], e.millis);
    } else if (kind == "dt" && args(1)) {
      e.kind = Kind::FrameTime;
      // Zero is allowed here, unlike in the header: a window's frame can be measured as lasting no
      // time.
      ok = ParseDouble(w[2], e.number) && e.number >= 0 && e.number <= 3600;
    } else if (kind == "screen" && args(2)) {
      e.kind = Kind::Screen;
      uint64_t x = 0, y = 0;
      ok = ParseU64(w[2], x) && ParseU64(w[3], y) && x >= 1 && y >= 1 && x <= 8192 && y <= 8192;
      e.width = static_cast<int>(x);
      e.height = static_cast<int>(y);
    } else if (kind == "bot" && args(1) && (w[2] == "on" || w[2] == "off")) {
      e.kind = w[2] == "on" ? Kind::BotOn : Kind::BotOff;
      ok = true;
    } else if (kind == "move" && args(4)) {
      e.kind = Kind::Move;
      ok = ParseCoord(w[2], e.from.x) && ParseCoord(w[3], e.from.y) && ParseCoord(w[4], e.to.x) &&
           ParseCoord(w[5], e.to.y);
    } else if (kind == "lift" && args(0)) {
      e.kind = Kind::Lift;
      ok = true;
    } else if (kind == "weapon" && args(0)) {
      e.kind = Kind::Weapon;
      ok = true;
    } else if (kind == "quit" && args(0)) {
      e.kind = Kind::Quit;
      ok = true;
    } else {
      // A known kind with the wrong number of words also ends up here, because each branch tests
      // its count together with the name.
      return fail("unknown event '" + std::string(kind) + "'");
    }
    if (!ok) return fail("bad '" + std::string(kind) + "' event");
    f.events.push_back(std::move(e));
  }
  // Reached only when the lines run out; a complete file returns from inside the loop at its
  // 'final' line.
  return fail(ended ? "the file ends before its final state" : "the file ends before the recorded run did (no 'end' line)");
}

// --- recording -------------------------------------------------------------------------------

Recorder::~Recorder() { Detach(); }

// Has to run before the game changes its saved game, since the files are copied as they are at
// this moment. The copies wait in memory until Attach writes them. An existing file at the target
// path is emptied.
bool Recorder::Begin(const fs::path& file, const Options& options, uint64_t seed, std::string& error) {
  options_ = options;
  seed_ = seed;
  path_ = file;
  uint64_t total = 0;
  // SQLite keeps recent commits in the "-wal" file until they are moved into the main one, so the
  // main file alone could be out of date.
  for (std::string name : {std::string(hr::PlayerPrefs::kFileName), std::string(hr::PlayerPrefs::kFileName) + "-wal"}) {
    fs::path p = options.dataDir / name;
    std::error_code ec;
    // A missing file is no error: a new player has none, and Attach then writes "store none".
    if (!fs::is_regular_file(p, ec)) continue;
    ReplayStoreFile s{name, {}};
    if (!ReadWhole(p, kMaxStoreBytes, s.bytes, error)) return false;
    total += s.bytes.size();
    // The limit is the same as in Parse and counts both files together, so a saved game is not
    // recorded that the reader would find too large.
    if (total > kMaxStoreBytes) {
      error = "the saved game is too large to record";
      return false;
    }
    store_.push_back(std::move(s));
  }
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "cannot write the replay file '" + file.string() + "'";
    return false;
  }
  return true;
}

// Does nothing after Finish, because Parse allows no lines behind the final state.
void Recorder::Line(const std::string& text) {
  if (finished_) return;
  out_ << text << '\n';
}

// Needs Begin first, for the options, the seed and the open file. The header lines must keep the
// order of kFields in Parse.
bool Recorder::Attach(hr::Engine& engine, std::string& error) {
  std::string digest = SettingsDigest(options_.assetsDir, options_.testData, options_.allUnlock, error);
  // Computed before engine_ is set or a hook installed, so after this failure there is nothing for
  // Detach to undo.
  if (digest.empty()) return false;
  engine_ = &engine;
  hr::Vec2 size = hr::UiScreen::OutputSize();
  // The size, the frame time and the wall clock are remembered as last written; the frame hook
  // writes a line only when one of them differs.
  width_ = static_cast<int>(std::lround(size.x));
  height_ = static_cast<int>(std::lround(size.y));
  frameTime_ = static_cast<float>(options_.frameTime);
  wall_ = GameClock::SystemLocalMillis();
  Line(std::string(kReplayMagic) + " " + std::to_string(kReplayVersion));
  Line("seed " + std::to_string(seed_));
  Line("frame-time " + Num(options_.frameTime));
  Line(std::string("headless ") + (options_.headless ? "1" : "0"));
  Line("screen " + std::to_string(width_) + " " + std::to_string(height_));
  Line(std::string("test-data ") + (options_.testData ? "1" : "0"));
  Line(std::string("all-unlock ") + (options_.allUnlock ? "1" : "0"));
  Line("settings " + digest);
  Line("wall " + std::to_string(wall_));
  if (store_.empty()) Line("store none");
  for (const auto& s : store_) Line("store " + s.name + " " + std::to_string(s.bytes.size()) + " " + Base64(s.bytes));
  store_.clear();
  Line("events");
  out_.flush();
  if (!out_) {
    error = "cannot write the replay file '" + path_.string() + "'";
    return false;
  }

  // Captures nothing and is copied into each observer, since this local is gone by the time they
  // run.
  auto frame = [] { return std::to_string(hr::Time::FrameCount()) + " "; };
  // From here on the game reads the wall time that was written to the file and not the system's.
  // It changes only in the frame hook below, so every reading within one frame agrees and a replay
  // can give the same answers.
  GameClock::SetRealTimeSource([this] { return wall_; });
  GameClock::SetMoveObserver([this, frame](double s) { Line(frame() + "clock " + Num(s)); });
  engine.focusDelivered = [this, frame](bool on) { Line(frame() + "focus " + (on ? "1" : "0")); };
  LevelBot::SetObserver([this, frame](const BotHandEvent& e) {
    switch (e.kind) {
      case BotHandEvent::Kind::On: Line(frame() + "bot on"); break;
      case BotHandEvent::Kind::Off: Line(frame() + "bot off"); break;
      case BotHandEvent::Kind::Move:
        Line(frame() + "move " + Num(e.from.x) + " " + Num(e.from.y) + " " + Num(e.to.x) + " " + Num(e.to.y));
        break;
      case BotHandEvent::Kind::Lift: Line(frame() + "lift"); break;
      case BotHandEvent::Kind::Weapon: Line(frame() + "weapon"); break;
    }
  });
  // The first hook also flushes, so a run that dies suddenly keeps the lines of its earlier
  // frames. The second writes each pointer input with its phase, id, touch flag, position and
  // scroll, in the order Parse reads them.
  hr::Input::SetFrameHooks(
      [this, frame] {
        // Once a frame, before anything in it can look: the wall clock, the frame's length (a
        // window's frames differ) and the picture's size.
        out_.flush();
        int64_t now = GameClock::SystemLocalMillis();
        if (now != wall_) {
          wall_ = now;
          Line(frame() + "wall " + std::to_string(now));
        }
        // A headless run keeps the frame time given in the header, so it needs no "dt" lines.
        if (!options_.headless) {
          float dt = hr::Time::UnscaledDeltaTime();
          // An exact comparison is intended: even the smallest difference in frame length has to
          // reach the replay.
          if (dt != frameTime_) {
            frameTime_ = dt;
            Line(frame() + "dt " + Num(dt));
          }
        }
        hr::Vec2 size = hr::UiScreen::OutputSize();
        int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
        if (w != width_ || h != height_) {
          width_ = w;
          height_ = h;
          Line(frame() + "screen " + std::to_string(w) + " " + std::to_string(h));
        }
      },
      [this, frame](const hr::PointerInput& in) {
        Line(frame() + "ptr " + PhaseName(in.phase) + " " + std::to_string(in.pointerId) + " " + (in.touch ? "1" : "0") +
             " " + Num(in.position.x) + " " + Num(in.position.y) + " " + Num(in.scroll.x) + " " + Num(in.scroll.y));
      });
  return true;
}

// Writes commands marked as replayed and ignores the others. Call it before the handler runs, so
// that the line carries the frame the command began in and stands ahead of the events it sets off.
// A command at frame 120 gives: 120 cmd "name" "argument".
void Recorder::CommandStarting(const std::string& name, const ScriptArgs& args) {
  const ScriptCommand* c = ScriptCommands::Find(name);
  if (!c || !c->replayed) return;
  std::string line = std::to_string(hr::Time::FrameCount()) + " cmd " + QuoteWord(name);
  for (const auto& a : args) line += " " + QuoteWord(a);
  Line(line);
}

// Does nothing the second time, or if Attach never succeeded. The engine must still be alive, as
// the frame, the quit request and the final state are read here.
void Recorder::Finish() {
  if (finished_ || !engine_) return;
  // A run that was closed (a signal, the window, the game itself) ends in the state after the
  // close, and its replay closes at the same frame.
  if (engine_->IsQuitRequested()) Line(std::to_string(hr::Time::FrameCount()) + " quit");
  Line(std::to_string(hr::Time::FrameCount()) + " end");
  Line("final " + StateFields::Snapshot().dump());
  out_.flush();
  // A stream that has failed stays failed, so this one test covers every line written since
  // Attach.
  if (!out_) hr::Log::Error("the replay file '" + path_.string() + "' could not be written in full");
  finished_ = true;
  Detach();
}

// The hooks hold a pointer to this object and must be gone before it is. Clearing engine_ makes a
// second call harmless, so both Finish and the destructor can call it.
void Recorder::Detach() {
  if (!engine_) return;
  GameClock::SetRealTimeSource(nullptr);
  GameClock::SetMoveObserver(nullptr);
  LevelBot::SetObserver(nullptr);
  hr::Input::SetFrameHooks(nullptr, nullptr);
  engine_->focusDelivered = nullptr;
  engine_ = nullptr;
}

// --- playing back ----------------------------------------------------------------------------

Replayer::~Replayer() {
  // The hooks go first; then the temporary folder is removed. dataDir_ is empty unless Prepare
  // made a folder, and a failed removal is ignored.
  Detach();
  if (!dataDir_.empty()) {
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
}

// Returns an error text, or an empty one when ready. The assets folder must be known by now, and
// the game must open its saved game only afterwards, because dataDir is replaced here. The digest
// uses the flags from the file, not those in o.
std::string Replayer::Prepare(Options& o) {
  std::string error;
  std::string digest = SettingsDigest(o.assetsDir, file_.testData, file_.allUnlock, error);
  if (digest.empty()) return error;
  if (digest != file_.settings)
    return "this replay was recorded with other settings (digest " + file_.settings + ", these are " + digest +
           "): play it with the game and the assets it was made with";
  o.seed = file_.seed;
  o.frameTime = file_.frameTime;
  o.headless = true;
  o.screenWidth = file_.screenWidth;
  o.screenHeight = file_.screenHeight;
  o.testData = file_.testData;
  o.allUnlock = file_.allUnlock;
  // A folder of its own, so the player's saved game is never touched.
  std::string pattern = (fs::temp_directory_path() / "hayride-replay-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs a writable string. dataDir_ is set only once
  // the folder exists, which keeps the destructor from removing something else.
  if (!mkdtemp(pattern.data())) return "cannot make a folder for the replay's saved game";
  dataDir_ = pattern;
  for (const auto& s : file_.store) {
    std::ofstream out(dataDir_ / s.name, std::ios::binary | std::ios::trunc);
    out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
    if (!out) return "cannot write the replay's saved game in " + dataDir_.string();
  }
  o.dataDir = dataDir_;
  // Starting values for the wall clock and the frame length; "wall" and "dt" events change them
  // later.
  wall_ = file_.wall;
  dt_ = static_cast<float>(file_.frameTime);
  return {};
}

// The second input hook stays empty, as nothing is being recorded. The lambdas hold this object,
// so Detach has to run before it goes.
void Replayer::Attach(hr::Engine& engine) {
  engine_ = &engine;
  GameClock::SetRealTimeSource([this] { return wall_; });
  hr::Input::SetFrameHooks([this] { PlayFrameStart(); }, nullptr);
  // No bot runs in a replay: the fields about the bots themselves (not about the game) read as
  // the recorded run's did; every other field is the replay's own.
  auto recorded = nlohmann::ordered_json::parse(file_.finalState, nullptr, false);
  for (const char* field : {"autoplay", "loopBot"})
    if (recorded.is_object() && recorded.contains(field))
      StateFields::Register(field, [value = recorded[field]](nlohmann::ordered_json& out) { out = value; });
}

void Replayer::Detach() {
  if (!engine_) return;
  GameClock::SetRealTimeSource(nullptr);
  hr::Input::SetFrameHooks(nullptr, nullptr);
  // The hand sits on a persistent node and can outlive this object, so its pointer back is
  // cleared.
  if (ReplayHand* h = g_hand.Get()) h->replayer = nullptr;
  engine_ = nullptr;
}

namespace {
// Each event kind belongs to one of these three groups, and each cursor skips the kinds of the
// other two. A new kind must be added to one of them, or it is read and never played. FrameTime
// belongs here because Step takes the frame length as its argument, so it must be known before the
// frame begins.
bool BetweenFrames(Kind k) {
  return k == Kind::Command || k == Kind::Focus || k == Kind::Clock || k == Kind::FrameTime || k == Kind::BotOn ||
         k == Kind::BotOff || k == Kind::Screen || k == Kind::Quit;
}
bool AtFrameStart(Kind k) { return k == Kind::Pointer || k == Kind::Wall; }
bool InHand(Kind k) { return k == Kind::Move || k == Kind::Lift || k == Kind::Weapon; }
}  // namespace

// Plays what was recorded at the start of a frame: the wall clock and the pointer. Events of one
// frame keep their order in the file, so a "wall" line before a "ptr" line takes effect first.
void Replayer::PlayFrameStart() {
  const uint64_t now = hr::Time::FrameCount();
  auto& ev = file_.events;
  for (; frame_ < ev.size() && ev[frame_].frame <= now; ++frame_) {
    const ReplayEvent& e = ev[frame_];
    if (!AtFrameStart(e.kind)) continue;
    if (e.kind == Kind::Wall) wall_ = e.millis;
    else hr::Input::Push(e.pointer);
  }
}

// Called from ReplayHand::Update during the frame and directly when the bot is switched off. hand_
// moves past each event it sees, so no stroke is played twice.
void Replayer::PlayHand() {
  const uint64_t now = hr::Time::FrameCount();
  auto& ev = file_.events;
  for (; hand_ < ev.size() && ev[hand_].frame <= now; ++hand_) {
    const ReplayEvent& e = ev[hand_];
    if (!InHand(e.kind)) continue;
    GameMain* root = GameMain::instance();
    // The event is still used up when there is no game root; it is not kept for a later frame.
    if (!root) continue;
    if (e.kind == Kind::Move) root->GetSkillManager()->UseSkill(e.from, {hr::Vec3{e.to.x, e.to.y, 0}});
    else if (e.kind == Kind::Lift) root->GetSkillManager()->ResetSkill();
    else if (LevelScreen* hud = LevelScreen::Shown()) hud->PressWeaponButton();
  }
}

// Plays what happened outside the engine's step, and runs before each step of Run. The frame
// number is read once on entry, so an event for a later frame waits for the next call.
void Replayer::PlayBetweenFrames(hr::Engine& engine, std::ostream& out, std::ostream& errors) {
  const uint64_t now = hr::Time::FrameCount();
  auto& ev = file_.events;
  for (; outer_ < ev.size() && ev[outer_].frame <= now; ++outer_) {
    const ReplayEvent& e = ev[outer_];
    if (!BetweenFrames(e.kind)) continue;
    switch (e.kind) {
      case Kind::Command: {
        const ScriptCommand* c = ScriptCommands::Find(e.words[0]);
        ScriptArgs args(e.words.begin() + 1, e.words.end());
        ScriptContext ctx(engine, out);
        ctx.advance = advance_;
        ctx.advanceUntil = advanceUntil_;
        // Parse has already found this command and checked its arguments, so neither is tested
        // again.
        c->handler(args, ctx);
        // The recorded run stopped at a failed command; the end of the file says where.
        if (ctx.failed())
          errors << "hayride: replay: " << e.words[0] << " at frame " << e.frame << ": " << ctx.failure() << '\n';
        break;
      }
      case Kind::Focus: engine.SetFocus(e.on); break;
      case Kind::Quit: engine.Quit(); break;
      case Kind::Clock: GameClock::Advance(e.number); break;
      case Kind::FrameTime: dt_ = static_cast<float>(e.number); break;
      case Kind::Screen:
        // Without a current renderer there is no picture to resize, and the event is passed over.
        if (hr::Renderer::HasCurrent()) hr::Renderer::Current().Resize(e.width, e.height);
        break;
      case Kind::BotOn:
        // A repeated "bot on" keeps the hand that is already there.
        if (!g_hand.IsAlive()) {
          // The same nodes the bots would have, in the same order, with nobody thinking in them.
          hr::Node* n = hr::Node::Create("LevelBot");
          n->MarkPersistent();
          g_hand = n->AddComponent<ReplayHand>();
          g_hand.Get()->replayer = this;
          g_menuPlace = hr::Node::Create("MenuBot");
          g_menuPlace->MarkPersistent();
        }
        break;
      case Kind::BotOff:
        // The bot lifts its finger as it goes, between frames.
        PlayHand();
        if (ReplayHand* h = g_hand.Get()) {
          // Cleared before the node is destroyed, so the hand can play nothing more whenever its
          // last update comes.
          h->replayer = nullptr;
          hr::Node::Destroy(h->node());
          if (g_menuPlace) hr::Node::Destroy(g_menuPlace);
        }
        // Forgetting both nodes lets a later "bot on" create new ones.
        g_hand = nullptr;
        g_menuPlace = nullptr;
        break;
      default: break;
    }
  }
}

// Returns the process exit code. With an end frame of 600, the events stamped 600 are still
// played, a "quit" among them, and the loop then leaves before another step. Both streams must
// last for the whole call.
int Replayer::Run(hr::Engine& engine, const std::function<void(double)>& advance, const AdvanceUntil& advanceUntil,
                  std::ostream& out, std::ostream& errors) {
  advance_ = advance;
  advanceUntil_ = advanceUntil;
  while (!engine.IsQuitRequested()) {
    PlayBetweenFrames(engine, out, errors);
    if (hr::Time::FrameCount() >= file_.endFrame) break;
    engine.Step(dt_);
  }
  // Taken before Detach, while the recorded wall clock is still the one the game reads.
  std::string state = StateFields::Snapshot().dump();
  out << state << '\n';
  out.flush();
  // Tested before the state, since a run that stopped at another frame would normally differ there
  // too, and the frame is the more useful message.
  if (hr::Time::FrameCount() != file_.endFrame) {
    errors << "hayride: replay: the game stopped at frame " << hr::Time::FrameCount() << ", the recorded run went on to frame "
           << file_.endFrame << '\n';
    Detach();
    return kExitExpectation;
  }
  // A plain text comparison, so the order of the keys counts as well as their values.
  if (state != file_.finalState) {
    errors << "hayride: replay: the run did not end in the recorded state; recorded:\n" << file_.finalState << '\n';
    Detach();
    return kExitExpectation;
  }
  Detach();
  return kExitOk;
}

}  // namespace hayride
