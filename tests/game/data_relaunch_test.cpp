// The saved game across real launches of the binary: a store that cannot be opened or written
// stops the game before its first screen with exit code 1 and a message naming the file and the
// reason; values the game cannot read survive relaunches and saves in the rescue table.
#include "support/process_state.h"
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A connection of the test's own to a store; each statement must succeed.
class Db {
 public:
  explicit Db(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
    sqlite3_busy_timeout(db_, 2000);
  }
  ~Db() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
  }
  // The first column of every row, as text.
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(stmt, 0);
      out.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

class SavedGameRelaunchTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    std::ofstream(dir_ / "s.txt") << "focus lost\nwait 0.1\nfocus gained\nwait 0.1\nstate\nquit\n";
  }

  fs::path Data() const { return dir_ / "data"; }
  fs::path File() const { return Data() / "prefs.sqlite3"; }

  std::vector<std::string> GameArgs(const fs::path& data) const {
    return {"--headless", "--seed", "1", "--data-dir", data.string(), "--script", (dir_ / "s.txt").string()};
  }
  testsupport::RunResult Launch() { return Launch(Data()); }
  testsupport::RunResult Launch(const fs::path& data) {
    return testsupport::RunBinary(HAYRIDE_BINARY, GameArgs(data), dir_);
  }

  void ExpectKeptAcrossRelaunches(const std::string& stored, const std::string& savedAs);

  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(Data()))
      if (e.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) out.push_back(e.path());
    return out;
  }

  testsupport::TempFolder temp_{"hayride-relaunch"};
  const fs::path dir_ = temp_.path();
};

// What a refused store must look like from outside: exit 1, one message naming the file and why,
// no state line (nothing ran).
void ExpectRefused(const testsupport::RunResult& r, const std::string& path, const std::string& reason) {
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("hayride: cannot open the saved game: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(SavedGameRelaunchTest, AFolderThatCannotBeMadeEndsTheGame) {
  std::ofstream(dir_ / "blocker") << "a file where the folder should be";
  const fs::path data = dir_ / "blocker" / "data";
  ExpectRefused(Launch(data), data.string(), "cannot create the data folder");

  // Without --data-dir the user's data folder is used; here a file stands where it would go.
  std::ofstream(dir_ / "xdg") << "a file where the user data folders should be";
  testsupport::RunResult r =
      testsupport::RunBinary(HAYRIDE_BINARY, {"--headless", "--script", (dir_ / "s.txt").string()}, dir_);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("cannot make the user data folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no folder to keep the saved game in"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(SavedGameRelaunchTest, AStoreLockedByAnotherProgramEndsTheGameAndStaysAsItWas) {
  ASSERT_EQ(Launch().code, 0);
  Db other(File());
  other.Exec("PRAGMA journal_mode=DELETE");
  other.Exec("BEGIN EXCLUSIVE; UPDATE prefs SET value = '777' WHERE key = 'NewGold'");

  ExpectRefused(Launch(), File().string(), "locked");
  EXPECT_TRUE(AsideFiles().empty());
  other.Exec("COMMIT");
  EXPECT_EQ(other.Column("SELECT value FROM prefs WHERE key = 'NewGold'"), std::vector<std::string>{"777"});
}

// A healthy store that belongs to another user (or is read-only) is not damaged: it is neither
// moved aside nor replaced by a new game.
TEST_F(SavedGameRelaunchTest, AStoreThatCannotBeWrittenEndsTheGameAndIsNotMovedAside) {
  ASSERT_EQ(Launch().code, 0);
  { Db(File()).Exec("UPDATE prefs SET value = '12345' WHERE key = 'NewGold'"); }
  ASSERT_FALSE(fs::exists(File().string() + "-wal"));
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(Data(), fs::perms::all);  // the folder is the player's, the file is not
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = ReadBytes(File());

  testsupport::RunResult r;
  if (geteuid() == 0) {
    // Root writes any file: run the game as another user so the permissions apply.
    const char* setpriv = "/usr/bin/setpriv";
    if (!fs::exists(setpriv)) GTEST_SKIP() << "needs setpriv to run the game as another user";
    std::vector<std::string> args{"--reuid=65534", "--regid=65534", "--clear-groups", HAYRIDE_BINARY};
    for (const std::string& a : GameArgs(Data())) args.push_back(a);
    r = testsupport::RunBinary(setpriv, args, dir_);
  } else {
    r = Launch();
  }
  ExpectRefused(r, File().string(), "cannot be written");
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(ReadBytes(File()), before);
}

// The disk fills while the game runs (here a file size limit the game inherits, so the saved
// game's log of changes cannot grow): the game plays on with what the player has, says once on
// the menu that it cannot save, and the file it leaves behind is whole and opens next time.
TEST_F(SavedGameRelaunchTest, ADiskThatFillsWhilePlayingIsShownAndLeavesTheSaveWhole) {
  ASSERT_EQ(Launch().code, 0);
  std::string script(testsupport::kPastTheOpening);
  for (int i = 1; i <= 12; ++i) script += "wallet " + std::to_string(1000 + i) + " " + std::to_string(50 + i) + "\n";
  // Put away, the message does not come back while the disk stays full.
  script += "wait 5\nexpect-panel ShowdialogPanel_0Btn\ntap BtnBG\nwait 1\nwallet 2000 100\nwait 5\nstate\nquit\n";
  std::ofstream(dir_ / "full.txt") << script;

  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit full = before;
  full.rlim_cur = 36 * 1024;  // room for the shared-memory index (32 KiB), not for many changes
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  testsupport::RunResult r = testsupport::RunBinary(
      HAYRIDE_BINARY, {"--headless", "--seed", "1", "--data-dir", Data().string(), "--script", (dir_ / "full.txt").string()}, dir_);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<nlohmann::json> states = testsupport::StateLines(r.out);
  ASSERT_EQ(states.size(), 1u) << r.out;
  EXPECT_EQ(states[0]["gold"], 2000) << "the game plays on with what it could not save";
  EXPECT_EQ(states[0]["panels"].dump().find("ShowdialogPanel_0Btn"), std::string::npos) << states[0]["panels"];
  EXPECT_NE(r.err.find("cannot save"), std::string::npos) << r.err;

  testsupport::RunResult next = Launch();
  EXPECT_EQ(next.code, 0) << next.err;
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(next.err.find("unusable"), std::string::npos) << next.err;
}

// Launches the game twice on a store whose AnimalRecord holds `stored`: it starts both times, the
// text as found stays in the rescue table, and a saved record starts with `savedAs` (when given)
// and holds no animal 1.
void SavedGameRelaunchTest::ExpectKeptAcrossRelaunches(const std::string& stored, const std::string& savedAs) {
  ASSERT_EQ(Launch().code, 0);
  { Db(File()).Exec("UPDATE prefs SET value = '" + stored + "' WHERE key = 'AnimalRecord'"); }
  for (int run = 0; run < 2; ++run) {
    testsupport::RunResult r = Launch();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"gold\""), std::string::npos) << "the game ran";
  }
  Db db(File());
  const std::vector<std::string> animals = db.Column("SELECT value FROM prefs WHERE key = 'AnimalRecord'");
  ASSERT_EQ(animals.size(), 1u);
  if (!savedAs.empty()) {
    EXPECT_TRUE(animals[0].starts_with(savedAs)) << animals[0];
    EXPECT_EQ(animals[0].find("\"1\""), std::string::npos) << "the bad entry is not written back";
  }
  const std::vector<std::string> kept = db.Column("SELECT value FROM prefs_rescued WHERE key = 'AnimalRecord'");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0] == stored) << kept[0].substr(0, 80);
  EXPECT_TRUE(AsideFiles().empty());
}

// One unreadable animal costs that animal only, across relaunches; the text as found is kept
// after the farm saves over it.
TEST_F(SavedGameRelaunchTest, AnUnreadableAnimalIsLeftOutAndKeptAside) {
  ExpectKeptAcrossRelaunches(R"({"0":{"count":2,"lastTimeStamp":"100"},"1":{"count":5}})",
                             R"({"0":{"count":2,"lastTimeStamp":)");
}

// Text nested 100,000 deep loads as a bad value instead of crashing every start.
TEST_F(SavedGameRelaunchTest, ARecordNestedTooDeepStillLetsTheGameStart) {
  ExpectKeptAcrossRelaunches(std::string(100000, '[') + std::string(100000, ']'), "");
}

// Values beyond the settings (1,000 animals of a kind that stops at 20, city 99 of two, truck
// level -1, weapon level -1, negative balances, a collection entry and an achievement the settings
// do not have, a volume above full) are held to them at every start, and what the game then saves
// is in range; the entries the settings have stay.
TEST_F(SavedGameRelaunchTest, StoredValuesBeyondTheSettingsAreHeldToThem) {
  ASSERT_EQ(Launch().code, 0);
  {
    Db db(File());
    db.Exec("UPDATE prefs SET value = '-5' WHERE key = 'NewGold';"
            "UPDATE prefs SET value = -3 WHERE key = 'Diamond';"
            "UPDATE prefs SET value = 99 WHERE key IN ('CurCityIdData', 'UnlockedCityData');"
            "UPDATE prefs SET value = -1 WHERE key = 'CarId';"
            "UPDATE prefs SET value = '{\"0\":{\"sizeLv\":-1,\"durationLv\":1}}' WHERE key = 'SkillsLevel';"
            "UPDATE prefs SET value = '{\"0\":{\"count\":1000,\"lastTimeStamp\":\"100\"}}' "
            "WHERE key = 'AnimalRecord';"
            "UPDATE prefs SET value = 7.5 WHERE key = 'Volume';"
            "INSERT OR REPLACE INTO prefs VALUES ('IllustrationChicken', 'string', '[0,999]');"
            "INSERT OR REPLACE INTO prefs VALUES ('StarAchievement', 'string', '{\"0\":false,\"40\":false}')");
  }
  for (int run = 0; run < 2; ++run) {
    testsupport::RunResult r = Launch();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"diamonds\":0,\"city\":1"), std::string::npos) << r.out;
    if (run == 0) {
      for (const char* key : {"NewGold", "Diamond", "UnlockedCityData", "CurCityIdData", "CarId",
                              "SkillsLevel.0.sizeLv", "AnimalRecord.0.count", "Volume"}) {
        EXPECT_NE(r.err.find(std::string("stored value \"") + key + "\""), std::string::npos) << key;
      }
      EXPECT_NE(r.err.find("\"IllustrationChicken\": entry 999 is left out"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("\"StarAchievement\": achievement 40 is left out"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("entry 0 is left out"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("achievement 0 is left out"), std::string::npos) << r.err;
    }
  }
  // The farm stamps its animals when focus comes back, which saves the held count.
  Db db(File());
  const std::vector<std::string> animals = db.Column("SELECT value FROM prefs WHERE key = 'AnimalRecord'");
  ASSERT_EQ(animals.size(), 1u);
  EXPECT_TRUE(animals[0].starts_with(R"({"0":{"count":20,)")) << animals[0];
}

}  // namespace
