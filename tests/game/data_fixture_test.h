// Shared set-up of the persistence tests: a fresh preferences file in a temporary folder, known
// first-run values, a pinned clock, captured log lines, and a read-only look at the SQLite table
// itself so the tests check what is really stored.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/debuger.h"
#include "core/game_main.h"
#include "data/player_prefs_game.h"
#include "data/user_defaults.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/player_prefs.h"
#include "util/game_clock.h"
#include "support/process_state.h"
#include "util/time_stamp_helper.h"

namespace hayride::testing_data {

namespace fs = std::filesystem;

// One row of the prefs table: its kind and its value as SQLite renders it as text.
struct Row {
  std::string kind;
  std::string value;
  bool operator==(const Row&) const = default;
};
using Rows = std::map<std::string, Row>;

inline void PrintTo(const Row& r, std::ostream* os) { *os << r.kind << ":" << r.value; }

inline Row Int(long long v) { return {"int", std::to_string(v)}; }
inline Row Str(std::string v) { return {"string", std::move(v)}; }
inline Row Float(std::string text) { return {"float", std::move(text)}; }

// Reads the whole table of `dir`/prefs.sqlite3 through a read-only connection of its own.
inline Rows ReadStore(const fs::path& dir) {
  Rows rows;
  const std::string uri = "file:" + (dir / hr::PlayerPrefs::kFileName).string() + "?mode=ro";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open the store read-only: " << (db ? sqlite3_errmsg(db) : "?");
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot read the prefs table: " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  auto text = [&](int col) {
    const unsigned char* t = sqlite3_column_text(stmt, col);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
             : std::string("NULL");
  };
  while (sqlite3_step(stmt) == SQLITE_ROW) rows[text(0)] = Row{text(1), text(2)};
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// Keys whose rows differ between two snapshots: the new row, or nullopt for a removed key.
using RowDiff = std::map<std::string, std::optional<Row>>;
inline RowDiff Diff(const Rows& before, const Rows& after) {
  RowDiff out;
  for (const auto& [key, row] : after) {
    auto it = before.find(key);
    if (it == before.end() || it->second != row) out[key] = row;
  }
  for (const auto& [key, row] : before)
    if (!after.contains(key)) out[key] = std::nullopt;
  return out;
}

// Writes rows straight into the store, as an older or damaged version of the game left them.
inline void Put(const Rows& rows) {
  for (const auto& [key, row] : rows) {
    if (row.kind == "int")
      hr::PlayerPrefs::SetInt(key, std::stoi(row.value));
    else if (row.kind == "float")
      hr::PlayerPrefs::SetFloat(key, std::stof(row.value));
    else
      hr::PlayerPrefs::SetString(key, row.value);
  }
}

// The first-run values of the tests, unlike the authored ones so a mix-up shows.
inline UserDefaultSetting FixtureDefaults() {
  UserDefaultSetting d;
  d.carLvId = 2;
  d.carSkinId = 3;
  d.CharacterSkinId = 4;
  d.gold = 1500;
  d.diamond = 25;
  d.language = GameLanguages::zh_tw;
  return d;
}

// The store of a new player with the fixture's first-run values, created at time stamp `t`.
inline Rows NewPlayer(const std::string& t, const std::string& suffix = "") {
  const Rows rows = {
      // user
      {"isNewUser", Int(0)},
      {"CarId", Int(2)},
      {"NewGold", Str("1500")},
      {"Diamond", Int(25)},
      {"UnlockCarSkins", Str(R"({"3":")" + t + R"("})")},
      {"CurCarSkinId", Int(3)},
      {"UnlockCharacterSkins", Str(R"({"4":")" + t + R"("})")},
      {"CurCharacterSkinId", Int(4)},
      {"SkillsLevel", Str(R"({"0":{"sizeLv":1,"durationLv":1}})")},
      {"CurSkillId", Int(0)},
      // system
      {"isNewSystem", Int(0)},
      {"Volume", Float("1.0")},
      {"Vibrate", Int(1)},
      {"Language", Int(3)},
      // farm
      {"isNewFarm", Int(0)},
      {"AnimalRecord", Str("{}")},
      {"FarmOfflineTimeStamp", Str(t)},
      // tutorial
      {"isNewTutorial", Int(0)},
      {"TutorialFarm_1", Int(1)},
      {"TutorialFarm_2", Int(1)},
      {"TutorialFarm_3", Int(1)},
      {"TutorialFarm_4", Int(1)},
      {"TutorialMain_1", Int(1)},
      {"TutorialMain_2", Int(1)},
      {"TutorialMain_3", Int(1)},
      {"TutorialMain_4", Int(1)},
      {"TutorialHomeShop_1", Int(1)},
      {"TutorialGame_1", Int(1)},
      {"TutorialGame_2", Int(1)},
      {"TutorialGame_3", Int(1)},
      {"TutorialGame_4", Int(1)},
      {"TutorialGame_5", Int(1)},
      {"TutorialGame_6", Int(1)},
      {"TutorialWeapon_1", Int(1)},
      {"ClickCheckIn", Int(0)},
      {"PlayTimes", Int(0)},
      // check-in
      {"isNewCheckIn", Int(0)},
      {"FirstCheckIn", Str(t)},
      {"LastCheckIn", Str("")},
      {"CheckInTimes", Int(0)},
      // city
      {"isNewCityData", Int(0)},
      {"UpgradeCityData", Int(0)},
      {"UnlockedCityData", Int(0)},
      {"CurCityIdData", Int(0)},
      {"ActiveCityId", Int(0)},
      {"UnlockedCityLevelData", Str(R"({"0":0})")},
      {"CityLevelData", Str(R"({"0":{"0":-1}})")},
      // collection and achievements: only their flags until something is recorded
      {"isNewIllustration", Int(0)},
      {"isNewAchievement", Int(0)},
  };
  Rows out;
  for (const auto& [key, row] : rows) out[key + suffix] = row;
  return out;
}

struct LogLine {
  hr::LogLevel level;
  std::string text;
};

class DataStoreTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "hayride-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_TRUE(hr::PlayerPrefs::Open(dir_));
    SetDefaultsProvider(FixtureDefaults);
    GameClock::Pin(DateTime{.year = 2024, .month = 5, .day = 3, .hour = 12});
    hr::Log::SetMinLevel(hr::LogLevel::Info);
    hr::Log::SetSink([this](hr::LogLevel level, std::string_view text) {
      log_.push_back({level, std::string(text)});
    });
  }

  void TearDown() override {
    // The sink writes into this fixture, which goes before the engine's last words at quit.
    hr::Log::SetSink({});
    hr::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  Rows Store() const { return ReadStore(dir_); }
  static std::string Now() { return TimeStampHelper::GetTimeStamp_SecondStr(); }

  // A root object whose test flag selects the test data set.
  GameMain* MakeRoot(bool isTest) {
    GameMain::launchOverrides.isTest = isTest;
    GameMain* root = hr::Node::Create("GameMain")->AddComponent<GameMain>();
    Debuger::EnableLogger = true;  // the root switches it by build type when it wakes
    return root;
  }

  // The store as a new process finds it.
  void Reopen() {
    hr::PlayerPrefs::Close();
    ASSERT_TRUE(hr::PlayerPrefs::Open(dir_));
  }

  std::vector<std::string> Lines(hr::LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& l : log_)
      if (l.level == level) out.push_back(l.text);
    return out;
  }
  std::vector<std::string> Warnings() const { return Lines(hr::LogLevel::Warning); }
  bool Logged(hr::LogLevel level, std::string_view part) const {
    for (const LogLine& l : log_)
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  hr::Engine engine_;
  fs::path dir_;
  std::vector<LogLine> log_;
};

}  // namespace hayride::testing_data
