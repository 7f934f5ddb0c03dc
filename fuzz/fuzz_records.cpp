// The stored player records: whatever an older or damaged version of the game left in the
// store, loading every record neither crashes nor loses a value. Each stored row is still there
// as it was after the load, or its value was copied to the rescue table before it changed; a
// second launch on what the first one left changes nothing more.
//
// Input: one row per line, "KIND KEY VALUE" with KIND i (int), f (float) or s (string); the
// value is the rest of the line, with \n and \\ standing for a line break and a backslash.
// Lines that do not fit are skipped.
#include <charconv>
#include <sqlite3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "data/persistent_data_mgr.h"
#include "data/user_defaults.h"
#include "engine/engine.h"
#include "engine/player_prefs.h"
#include "fuzz_support.h"
#include "util/game_clock.h"

using namespace hayride;
namespace fs = std::filesystem;

namespace {

struct Row {
  std::string kind;
  std::string value;
  bool operator==(const Row&) const = default;
};
using Rows = std::map<std::string, Row>;

fs::path g_dir;

// The whole prefs table, through a read-only connection of its own.
Rows ReadStore() {
  Rows rows;
  const std::string uri = "file:" + (g_dir / hr::PlayerPrefs::kFileName).string() + "?mode=ro";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
    fuzz::Broken("cannot open the store read-only");
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK)
    fuzz::Broken(std::string("cannot read the prefs table: ") + sqlite3_errmsg(db));
  auto text = [&](int col) {
    const unsigned char* t = sqlite3_column_text(stmt, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
             : std::string("NULL");
  };
  while (sqlite3_step(stmt) == SQLITE_ROW) rows[text(0)] = Row{text(1), text(2)};
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// Empties the rescue table, so each input is judged by what its own load kept.
void ClearRescued() {
  sqlite3* db = nullptr;
  const std::string file = (g_dir / hr::PlayerPrefs::kFileName).string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "DELETE FROM prefs_rescued", nullptr, nullptr, nullptr) != SQLITE_OK)
    fuzz::Broken(std::string("cannot empty the rescue table: ") + sqlite3_errmsg(db));
  sqlite3_close(db);
}

bool Rescued(const std::string& key, const Row& row) {
  for (const hr::PlayerPrefs::RescuedValue& r : hr::PlayerPrefs::Rescued())
    if (r.key == key && r.kind == row.kind && r.value == row.value) return true;
  return false;
}

// True when `after` is a JSON object holding every member of the JSON object `before` as it was:
// a collection that gained entries (a migration adds the default skin) lost nothing.
bool Extends(const Row& before, const Row& after) {
  if (before.kind != "string" || after.kind != "string") return false;
  const nlohmann::json old = nlohmann::json::parse(before.value, nullptr, false);
  const nlohmann::json now = nlohmann::json::parse(after.value, nullptr, false);
  if (!old.is_object() || !now.is_object()) return false;
  for (const auto& [member, value] : old.items()) {
    if (now.contains(member) && now[member] == value) continue;
    // The id maps read their keys as numbers: "017" is skin 17 and is written back as "17".
    int id = 0;
    const char* end = member.data() + member.size();
    auto [at, ec] = std::from_chars(member.data(), end, id);
    const std::string canonical = std::to_string(id);
    if (ec == std::errc() && at == end && canonical != member && now.contains(canonical) && now[canonical] == value)
      continue;
    return false;
  }
  return true;
}

// True when the legacy gold row `gold` now stands in NewGold as its whole units.
bool MovedGold(const Row& gold, const Rows& after) {
  auto it = after.find("NewGold");
  if (it == after.end()) return false;
  const double v = std::trunc(std::strtod(gold.value.c_str(), nullptr));
  if (std::isnan(v)) return false;
  if (v >= 9223372036854775808.0) return it->second.value == std::to_string(INT64_MAX);
  if (v < -9223372036854775808.0) return it->second.value == std::to_string(INT64_MIN);
  return it->second.value == std::to_string(static_cast<int64_t>(v));
}

// Every row of `before` is unchanged in `after`, grown (see Extends), an empty text given a
// value, moved by a migration, or kept in the rescue table.
void CheckNothingLost(const Rows& before, const Rows& after, const char* when) {
  for (const auto& [key, row] : before) {
    auto it = after.find(key);
    if (it != after.end() && (it->second == row || Extends(row, it->second))) continue;
    // An empty text holds nothing to lose: the records read it as absent (a time stamp starts now).
    if (row.kind == "string" && row.value.empty() && it != after.end()) continue;
    // Gold of the oldest stores (a float) moves to the 64-bit key, whole units, once.
    if (key == "Gold" && it == after.end() && row.kind == "float" && MovedGold(row, after)) continue;
    if (key == "NewGold" && before.contains("Gold") && before.at("Gold").kind == "float") continue;
    if (Rescued(key, row)) continue;
    fuzz::Broken(std::string(when) + ": stored value \"" + key + "\" (" + row.kind + " " + row.value + ") became " +
                 (it == after.end() ? std::string("nothing") : it->second.kind + " " + it->second.value) +
                 " without being rescued");
  }
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      out += s[i] == 'n' ? '\n' : s[i];
    } else {
      out += s[i];
    }
  }
  return out;
}

void PutRows(std::string_view text) {
  hr::PlayerPrefs::Batch batch;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.size() < 3 || line[1] != ' ') continue;
    const char kind = line[0];
    line.remove_prefix(2);
    const size_t space = line.find(' ');
    const std::string key(line.substr(0, space));
    const std::string value = Unescape(space == std::string_view::npos ? std::string_view{} : line.substr(space + 1));
    if (key.empty()) continue;
    if (kind == 's') {
      hr::PlayerPrefs::SetString(key, value);
    } else if (kind == 'i') {
      char* stop = nullptr;
      const long long v = std::strtoll(value.c_str(), &stop, 10);
      if (stop == value.c_str() || v < INT32_MIN || v > INT32_MAX) continue;
      hr::PlayerPrefs::SetInt(key, static_cast<int>(v));
    } else if (kind == 'f') {
      char* stop = nullptr;
      const float v = std::strtof(value.c_str(), &stop);
      if (stop == value.c_str()) continue;
      hr::PlayerPrefs::SetFloat(key, v);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  static hr::Engine engine;
  // The store is written on every set; keep it in memory-backed files where there are some.
  if (fs::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  g_dir = fuzz::ScratchFolder("records");
  std::string error;
  if (!hr::PlayerPrefs::Open(g_dir, error)) fuzz::Broken("cannot open the store: " + error);
  SetDefaultsProvider([] {
    UserDefaultSetting d;
    d.carLvId = 2;
    d.carSkinId = 3;
    d.CharacterSkinId = 4;
    d.gold = 1500;
    d.diamond = 25;
    d.language = GameLanguages::zh_tw;
    return d;
  });
  GameClock::Pin(DateTime{.year = 2026, .month = 12, .day = 25, .hour = 9});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hr::PlayerPrefs::DeleteAll();
  ClearRescued();
  PutRows(fuzz::AsText(data, size));
  const Rows before = ReadStore();
  {
    PersistentDataMgr mgr;
    EnsureFirstLaunchRecords(mgr);
  }
  const Rows first = ReadStore();
  CheckNothingLost(before, first, "first launch");
  {
    PersistentDataMgr mgr;
    EnsureFirstLaunchRecords(mgr);
  }
  const Rows second = ReadStore();
  if (second != first) {
    for (const auto& [key, row] : second) {
      auto it = first.find(key);
      if (it == first.end() || it->second != row)
        fuzz::Broken("the second launch changed \"" + key + "\" to " + row.kind + " " + row.value);
    }
    fuzz::Broken("the second launch removed a stored value");
  }
  return 0;
}
