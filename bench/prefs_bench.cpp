// Cost of one PlayerPrefs save against SQLite doing the same work by hand.
//
// A "set" is what a player record does when it saves: an int, a float and a string (a JSON
// record of about 1 KB), each its own committed write. The raw side opens its own file with the
// same pragmas (WAL, synchronous=FULL) and steps the same prepared upsert. Both sides run in
// short alternating blocks in the same process, so a slow disk moment falls on both; the counter
// `ratio` is the median over the blocks of PlayerPrefs time over raw time, and `prefs_us` and
// `raw_us` are the mean times of one set.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/player_prefs.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// A stored record of the size the farm and the city records reach.
std::string RecordJson() {
  std::string json = "{";
  for (int i = 0; json.size() < 1000; ++i) {
    if (i > 0) json += ',';
    json += "\"" + std::to_string(i) + "\":{\"count\":" + std::to_string(i % 20) +
            ",\"lastTimeStamp\":\"17669" + std::to_string(10000 + i) + "\"}";
  }
  json += '}';
  return json;
}

// A fresh folder for one run's files, removed at the end.
class TempDir {
 public:
  explicit TempDir(const char* tag) {
    path_ = fs::temp_directory_path() /
            ("hayride-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
  }
}

// SQLite by hand, set up as PlayerPrefs sets up its file.
class RawStore {
 public:
  explicit RawStore(const fs::path& dir) {
    const std::string file = (dir / "raw.sqlite3").string();
    Check(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
          db_, "open");
    sqlite3_busy_timeout(db_, 2000);
    Check(sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db_, "wal");
    Check(sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), db_, "sync");
    Check(sqlite3_exec(db_,
                       "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT "
                       "CHECK(kind IN ('int','float','string')), value)",
                       nullptr, nullptr, nullptr),
          db_, "create");
    Check(sqlite3_prepare_v3(db_,
                             "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = "
                             "excluded.value",
                             -1, SQLITE_PREPARE_PERSISTENT, &set_, nullptr),
          db_, "prepare");
  }
  ~RawStore() {
    sqlite3_finalize(set_);
    sqlite3_close_v2(db_);
  }

  void SetInt(const char* key, int v) { Step(key, "int", [&] { return sqlite3_bind_int(set_, 3, v); }); }
  void SetFloat(const char* key, float v) {
    Step(key, "float", [&] { return sqlite3_bind_double(set_, 3, static_cast<double>(v)); });
  }
  void SetString(const char* key, const std::string& v) {
    Step(key, "string", [&] {
      return sqlite3_bind_text64(set_, 3, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    });
  }

 private:
  template <class Bind>
  void Step(const char* key, const char* kind, Bind bind) {
    int rc = sqlite3_bind_text64(set_, 1, key, std::char_traits<char>::length(key), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(set_, 2, kind, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = bind();
    if (rc == SQLITE_OK) rc = sqlite3_step(set_);
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("raw set: ") + sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
};

void PrefsSet(int i, const std::string& json) {
  bool ok = PlayerPrefs::SetInt("bench_int", i);
  ok = PlayerPrefs::SetFloat("bench_float", static_cast<float>(i) * 0.5f) && ok;
  ok = PlayerPrefs::SetString("bench_record", json) && ok;
  if (!ok) throw std::runtime_error("PlayerPrefs set failed");
}

void RawSet(RawStore& raw, int i, const std::string& json) {
  raw.SetInt("bench_int", i);
  raw.SetFloat("bench_float", static_cast<float>(i) * 0.5f);
  raw.SetString("bench_record", json);
}

void BM_PrefsSet(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  TempDir prefsDir("prefs"), rawDir("raw");
  if (!PlayerPrefs::Open(prefsDir.path())) {
    state.SkipWithError("cannot open the preferences store");
    return;
  }
  const std::string json = RecordJson();
  {
    RawStore raw(rawDir.path());
    for (int i = 0; i < 20; ++i) {  // warm both files and their WALs
      PrefsSet(i, json);
      RawSet(raw, i, json);
    }
    // Short blocks, alternating which side goes first, and the median of the per-block ratios:
    // a commit waits for the disk, and on a shared machine one slow flush must not decide it.
    constexpr int kBlocks = 41, kSets = 10;
    Clock::duration tp{}, tr{};
    std::vector<double> ratios;
    int n = 0;
    for (int block = 0; block < kBlocks; ++block) {
      const bool prefsFirst = block % 2 == 0;
      Clock::duration d[2];
      for (int side = 0; side < 2; ++side) {
        const bool prefs = (side == 0) == prefsFirst;
        auto t0 = Clock::now();
        for (int i = 0; i < kSets; ++i) prefs ? PrefsSet(n + i, json) : RawSet(raw, n + i, json);
        d[prefs ? 0 : 1] = Clock::now() - t0;
      }
      tp += d[0];
      tr += d[1];
      ratios.push_back(std::chrono::duration<double>(d[0]).count() / std::chrono::duration<double>(d[1]).count());
      n += kSets;
    }
    std::nth_element(ratios.begin(), ratios.begin() + kBlocks / 2, ratios.end());
    auto us = [](Clock::duration d) {
      return std::chrono::duration<double, std::micro>(d).count() / (kBlocks * kSets);
    };
    state.counters["prefs_us"] = us(tp);
    state.counters["raw_us"] = us(tr);
    state.counters["ratio"] = ratios[kBlocks / 2];
  }
  int i = 0;
  for (auto _ : state) PrefsSet(i++, json);
  PlayerPrefs::Close();
}

BENCHMARK(BM_PrefsSet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hr
