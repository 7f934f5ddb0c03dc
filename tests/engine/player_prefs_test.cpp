#include "support/process_state.h"
#include "support/temp_folder.h"
#include "engine/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xff);
  return out;
}

// Compares file contents without printing kilobytes of binary on a mismatch.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << "contents differ: " << actual.size() << " bytes vs "
                                       << expected.size() << " expected, first difference at "
                                       << at;
}

enum class Journal { InFile, PendingWal };

// Builds a plain SQLite file: with a rollback journal everything ends up in the one file; with
// PendingWal the changes stay in a -wal beside it, as after a crash.
void MakeDatabase(const fs::path& file, const char* sql, Journal journal = Journal::InFile) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  if (journal == Journal::PendingWal) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr,
                 nullptr);
  }
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

constexpr const char* kPrefsTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','string')),"
    " value);";

class PlayerPrefsTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    Log::SetSink([this](LogLevel level, std::string_view message) {
      (level == LogLevel::Error ? errors_ : warnings_).emplace_back(message);
    });
  }

  void TearDown() override {
    PlayerPrefs::Close();
    Log::SetSink({});
  }

  fs::path File() const { return dir_ / "prefs.sqlite3"; }

  // Databases moved aside in the data folder (their -wal/-shm companions not included).
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      std::string name = entry.path().filename().string();
      bool companion = name.ends_with("-wal") || name.ends_with("-shm") ||
                       name.ends_with("-journal");
      if (name.starts_with("prefs.sqlite3.corrupt-") && !companion) out.push_back(entry.path());
    }
    return out;
  }

  void Reopen() {
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir_));
  }

  testsupport::TempFolder temp_{"hayride-prefs"};
  const fs::path dir_ = temp_.path();
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

TEST_F(PlayerPrefsTest, EachKindRoundTripsThroughTheFile) {
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  const int ints[] = {0, 1, -1, 42, std::numeric_limits<int>::max(),
                      std::numeric_limits<int>::min()};
  const float floats[] = {0.0f,
                          0.1f,
                          -3.25f,
                          1e-30f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  const std::string strings[] = {"", "hello", std::string(10000, 'x'), "line\nbreak\ttab"};

  for (size_t i = 0; i < std::size(ints); ++i) {
    ASSERT_TRUE(PlayerPrefs::SetInt("int" + std::to_string(i), ints[i]));
  }
  for (size_t i = 0; i < std::size(floats); ++i) {
    ASSERT_TRUE(PlayerPrefs::SetFloat("float" + std::to_string(i), floats[i]));
  }
  for (size_t i = 0; i < std::size(strings); ++i) {
    ASSERT_TRUE(PlayerPrefs::SetString("string" + std::to_string(i), strings[i]));
  }
  ASSERT_TRUE(PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));

  for (bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "after reopening" : "same session");
    if (reopened) Reopen();
    for (size_t i = 0; i < std::size(ints); ++i) {
      EXPECT_EQ(PlayerPrefs::GetInt("int" + std::to_string(i), 7), ints[i]) << i;
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
      EXPECT_EQ(PlayerPrefs::GetFloat("float" + std::to_string(i), 7.0f), floats[i]) << i;
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
      EXPECT_EQ(PlayerPrefs::GetString("string" + std::to_string(i), "fallback"), strings[i]) << i;
    }
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 7.0f)));
    EXPECT_TRUE(PlayerPrefs::HasKey("nan"));
  }
}

TEST_F(PlayerPrefsTest, MissingKeysGiveTheDefault) {
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", -5), -5);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

// Reading a key as another kind than it was stored with gives the default, and storing a key again
// with a new kind replaces the old kind entirely.
TEST_F(PlayerPrefsTest, KindsNeverMix) {
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  struct Case {
    const char* name;
    std::function<void()> set;
    int wantInt;
    float wantFloat;
    std::string wantString;
  };
  const Case cases[] = {
      {"int", [] { PlayerPrefs::SetInt("k", 12); }, 12, -1.0f, "none"},
      {"float", [] { PlayerPrefs::SetFloat("k", 12.0f); }, -1, 12.0f, "none"},
      {"string", [] { PlayerPrefs::SetString("k", "12"); }, -1, -1.0f, "12"},
      {"int again", [] { PlayerPrefs::SetInt("k", 3); }, 3, -1.0f, "none"},
  };
  // The same key goes through every kind in turn, so each case also checks the overwrite.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), c.wantInt);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), c.wantFloat);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), c.wantString);
    EXPECT_TRUE(PlayerPrefs::HasKey("k"));
  }
}

TEST_F(PlayerPrefsTest, HasDeleteAndDeleteAll) {
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetFloat("b", 2.0f);
  PlayerPrefs::SetString("c", "three");
  EXPECT_TRUE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("A"));

  EXPECT_TRUE(PlayerPrefs::DeleteKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  EXPECT_TRUE(PlayerPrefs::DeleteKey("a")) << "deleting a missing key is not an error";

  EXPECT_TRUE(PlayerPrefs::DeleteAll());
  Reopen();
  for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  EXPECT_TRUE(PlayerPrefs::SetInt("a", 5)) << "the store still works after DeleteAll";
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
}

// Keys and values are bound, never spliced into SQL, and kept byte for byte.
TEST_F(PlayerPrefsTest, KeysAndStringsKeepQuotesAndUnicode) {
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"it's", "don't \"quote\" me"},
      {"'); DROP TABLE prefs; --", "'; DELETE FROM prefs; --"},
      {"玩家名字", "小明 🌾 干草车"},
      {"%_*?\\", "\\0 is not a terminator here"},
      // An empty string_view may carry a null pointer; it must still be stored as text.
      {std::string_view{}, std::string_view{}},
      {"empty value", std::string_view{}},
  };
  for (const auto& [key, value] : cases) ASSERT_TRUE(PlayerPrefs::SetString(key, value)) << key;
  Reopen();
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_EQ(PlayerPrefs::GetString(key, "fallback"), value) << key;
  }
  EXPECT_FALSE(PlayerPrefs::HasKey("玩家")) << "no prefix matching";
}

TEST_F(PlayerPrefsTest, OpenCreatesTheFolderAndReopensTheSameStore) {
  const fs::path nested = dir_ / "save" / "slot one";
  EXPECT_FALSE(PlayerPrefs::IsOpen());
  ASSERT_TRUE(PlayerPrefs::Open(nested));
  EXPECT_TRUE(PlayerPrefs::IsOpen());
  EXPECT_EQ(PlayerPrefs::FilePath(), nested / "prefs.sqlite3");
  EXPECT_TRUE(fs::is_regular_file(nested / "prefs.sqlite3"));
  PlayerPrefs::SetInt("coins", 120);
  PlayerPrefs::Save();

  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::IsOpen());
  EXPECT_EQ(PlayerPrefs::FilePath(), fs::path());
  ASSERT_TRUE(PlayerPrefs::Open(nested));
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 120);
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PlayerPrefsTest, KeepsValuesAcrossAProcessRestart) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A normal exit without Close(): the store is closed as the process shuts down.
    bool ok = PlayerPrefs::Open(dir_) && PlayerPrefs::SetInt("level", 9) &&
              PlayerPrefs::SetFloat("volume", 0.75f) && PlayerPrefs::SetString("name", "小明") &&
              PlayerPrefs::SetInt("gone", 1) && PlayerPrefs::DeleteKey("gone");
    std::exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 9);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "小明");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
}

// A child writes a numbered series and reports each write once it is acknowledged; it is killed
// at a random moment. Every acknowledged write must be there when the store is opened again.
TEST_F(PlayerPrefsTest, KeepsEveryAcknowledgedWriteThroughAHardKill) {
  struct Ack {
    int32_t step;
    int32_t latest;  // 0: the step's own key was written, 1: "latest" was set to the step
  };
  auto stepKey = [](int n) { return "step/" + std::to_string(n); };

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  int first = 0;
  int latestBefore = -1;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PlayerPrefs::Close();  // the child must not inherit an open connection
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      if (!PlayerPrefs::Open(dir_)) _exit(2);
      for (int n = first;; ++n) {
        for (int32_t latest : {0, 1}) {
          bool ok = latest ? PlayerPrefs::SetInt("latest", n) : PlayerPrefs::SetInt(stepKey(n), n);
          if (!ok) _exit(3);
          Ack ack{n, latest};
          if (write(fds[1], &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) _exit(4);
        }
      }
    }
    close(fds[1]);

    int lastStep = first - 1;
    int lastLatest = latestBefore;
    bool latestAcked = false;
    auto readAck = [&] {
      Ack ack{};
      ssize_t got;
      do {
        got = read(fds[0], &ack, sizeof ack);
      } while (got < 0 && errno == EINTR);
      if (got != static_cast<ssize_t>(sizeof ack)) return false;
      if (ack.latest) {
        lastLatest = ack.step;
        latestAcked = true;
      } else {
        lastStep = ack.step;
      }
      return true;
    };
    const int killAfter = std::uniform_int_distribution<int>(1, 200)(rng);
    for (int acks = 0; acks < killAfter && readAck(); ++acks) {
    }
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 2000)(rng)));
    kill(pid, SIGKILL);
    while (readAck()) {
    }  // writes acknowledged before the kill landed
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    ASSERT_GE(lastStep, first) << "the child acknowledged nothing";

    ASSERT_TRUE(PlayerPrefs::Open(dir_));
    EXPECT_TRUE(AsideFiles().empty()) << "a killed store is not broken";
    for (int n = first; n <= lastStep; ++n) {
      ASSERT_EQ(PlayerPrefs::GetInt(stepKey(n), -1), n) << "acknowledged step " << n << " lost";
    }
    // Only the one write in flight may have landed unacknowledged.
    EXPECT_FALSE(PlayerPrefs::HasKey(stepKey(lastStep + 2)));
    const int latestInFlight = latestAcked ? lastLatest + 1 : first;
    const int latest = PlayerPrefs::GetInt("latest", -1);
    EXPECT_TRUE(latest == lastLatest || latest == latestInFlight)
        << "latest " << latest << ", last acknowledged " << lastLatest;

    first = lastStep + 2;
    latestBefore = latest;
  }
}

// Files that cannot be used are moved aside untouched and a fresh store takes their place; files
// that are fine, even with other tables in them, are used as they are.
TEST_F(PlayerPrefsTest, UnusableFilesAreMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool moved;
  };
  const Case cases[] = {
      {"garbage bytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 1)); }, true},
      {"a short text file", [](const fs::path& f) { WriteBytes(f, "not a database\n"); }, true},
      {"damaged pages",
       [](const fs::path& f) {
         MakeDatabase(f, (std::string(kPrefsTable) +
                          "CREATE TABLE filler(x);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 400) INSERT INTO filler SELECT randomblob(300) FROM n;")
                             .c_str());
         std::string bytes = ReadBytes(f);
         ASSERT_GT(bytes.size(), 12u * 4096u);
         bytes.replace(4 * 4096, 6 * 4096, RandomBytes(6 * 4096, 2));
         WriteBytes(f, bytes);
       },
       true},
      {"prefs lacks a column",
       [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"); },
       true},
      {"prefs has an extra column",
       [](const fs::path& f) {
         MakeDatabase(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value, extra);");
       },
       true},
      {"prefs key is an integer",
       [](const fs::path& f) {
         MakeDatabase(f, "CREATE TABLE prefs(key INTEGER PRIMARY KEY, kind TEXT, value);");
       },
       true},
      {"prefs key is not the primary key",
       [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE prefs(key TEXT, kind TEXT, value);"); },
       true},
      {"prefs is a view",
       [](const fs::path& f) {
         MakeDatabase(f, "CREATE TABLE other(a); CREATE VIEW PREFS AS SELECT a FROM other;");
       },
       true},
      {"a database with only other tables",
       [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE other(a); INSERT INTO other VALUES(1);"); },
       false},
      {"a store written by another tool",
       [](const fs::path& f) {
         MakeDatabase(f, (std::string(kPrefsTable) +
                          "INSERT INTO prefs VALUES('volume', 'int', 7);")
                             .c_str());
       },
       false},
      {"an empty file", [](const fs::path& f) { WriteBytes(f, ""); }, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::Close();
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    errors_.clear();
    c.make(File());
    if (HasFatalFailure()) return;
    const std::string original = ReadBytes(File());

    ASSERT_TRUE(PlayerPrefs::Open(dir_));
    const std::vector<fs::path> aside = AsideFiles();
    if (!c.moved) {
      EXPECT_TRUE(aside.empty());
      EXPECT_TRUE(errors_.empty());
      if (std::string_view(c.name) == "a store written by another tool") {
        EXPECT_EQ(PlayerPrefs::GetInt("volume"), 7);
      }
      continue;
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(SameBytes(ReadBytes(aside[0]), original)) << "the broken file is kept as it was";
    EXPECT_TRUE(aside[0].filename().string().starts_with("prefs.sqlite3.corrupt-"));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(File().string()), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(aside[0].string()), std::string::npos) << errors_[0];

    // The fresh store is empty, works, and is healthy the next time round.
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    ASSERT_TRUE(PlayerPrefs::SetInt("volume", 3));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("volume"), 3);
    EXPECT_EQ(AsideFiles().size(), 1u);
  }
}

// The -wal and -shm beside a broken database belong to it and move with it, unchanged; a fresh
// store must not pick them up.
TEST_F(PlayerPrefsTest, CompanionFilesMoveWithABrokenDatabase) {
  const std::string wal = RandomBytes(5000, 4), shm = RandomBytes(32768, 5);
  WriteBytes(File(), RandomBytes(4096, 3));
  WriteBytes(dir_ / "prefs.sqlite3-wal", wal);
  WriteBytes(dir_ / "prefs.sqlite3-shm", shm);
  const std::string main = ReadBytes(File());

  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(SameBytes(ReadBytes(aside[0]), main));
  EXPECT_TRUE(SameBytes(ReadBytes(aside[0].string() + "-wal"), wal));
  EXPECT_TRUE(SameBytes(ReadBytes(aside[0].string() + "-shm"), shm));
  ASSERT_TRUE(PlayerPrefs::SetString("fresh", "yes"));
  EXPECT_EQ(PlayerPrefs::GetString("fresh"), "yes");
}

// A wrong-shaped database whose last changes are still in its -wal: checking it must not fold the
// WAL into it, and the moved pair still opens with every change.
TEST_F(PlayerPrefsTest, BrokenDatabaseKeepsItsUnmergedWal) {
  MakeDatabase(File(),
               "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
               "INSERT INTO prefs VALUES('a', 1), ('b', 2);",
               Journal::PendingWal);
  if (HasFatalFailure()) return;
  const fs::path walFile = dir_ / "prefs.sqlite3-wal";
  ASSERT_TRUE(fs::exists(walFile) && fs::file_size(walFile) > 0);
  const std::string main = ReadBytes(File()), wal = ReadBytes(walFile);

  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(SameBytes(ReadBytes(aside[0]), main));
  EXPECT_TRUE(SameBytes(ReadBytes(aside[0].string() + "-wal"), wal));
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(aside[0].string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 2);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(PlayerPrefsTest, EachBrokenFileGetsItsOwnName) {
  // Two breakages in quick succession usually share a time stamp; neither may overwrite the other.
  const std::string first = RandomBytes(4096, 6), second = RandomBytes(4096, 7);
  WriteBytes(File(), first);
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  PlayerPrefs::Close();
  WriteBytes(File(), second);
  ASSERT_TRUE(PlayerPrefs::Open(dir_));

  std::vector<std::string> contents;
  for (const fs::path& p : AsideFiles()) contents.push_back(ReadBytes(p));
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_TRUE((contents[0] == first && contents[1] == second) ||
              (contents[0] == second && contents[1] == first));
}

// A file held locked by someone else is not broken: the open fails and the file stays put.
TEST_F(PlayerPrefsTest, LockedFileIsLeftAlone) {
  MakeDatabase(File(), kPrefsTable);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('x', 'int', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  EXPECT_FALSE(PlayerPrefs::Open(dir_));
  EXPECT_FALSE(PlayerPrefs::IsOpen());
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(PlayerPrefs::SetInt("still", 1)) << "calls fall back to memory";

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
}

TEST_F(PlayerPrefsTest, WithoutAFileCallsUseMemory) {
  EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
  EXPECT_TRUE(PlayerPrefs::SetInt("a", 1));
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_TRUE(PlayerPrefs::SetString("b", "two"));
  EXPECT_EQ(PlayerPrefs::GetString("b"), "two");
  EXPECT_FALSE(PlayerPrefs::IsOpen());
  EXPECT_EQ(PlayerPrefs::FilePath(), fs::path());
  EXPECT_LE(warnings_.size(), 1u) << "the fallback is announced once, not on every call";

  // A folder that cannot be created: Open fails and calls keep working from memory.
  WriteBytes(dir_ / "blocker", "a file, not a folder");
  EXPECT_FALSE(PlayerPrefs::Open(dir_ / "blocker" / "data"));
  EXPECT_TRUE(PlayerPrefs::SetInt("c", 3));
  EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
  EXPECT_LE(warnings_.size(), 1u);

  // Opening a file store leaves the in-memory values behind.
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

// Runs `body` in a child process (as another user when this one is root, so file permissions
// apply) and hands back what it wrote to `out` and its exit code.
struct ChildResult {
  int code = -1;
  std::string out;
};
ChildResult RunChild(const std::function<int(int fd)>& body, bool asAnotherUser) {
  ChildResult r;
  PlayerPrefs::Close();  // the child must not inherit an open connection
  int fds[2];
  if (pipe(fds) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (asAnotherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(body(fds[1]));
  }
  close(fds[1]);
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    r.out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

void Send(int fd, std::string_view text) {
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(91);
}

// A healthy store the player cannot write (another user's file, or a read-only one) is not
// damaged: it stays where it is, untouched, and Open says which file and why.
TEST_F(PlayerPrefsTest, AStoreThatCannotBeWrittenIsLeftAloneAndNamed) {
  MakeDatabase(File(), (std::string(kPrefsTable) + "INSERT INTO prefs VALUES('NewGold', 'string', '12345');").c_str());
  if (HasFatalFailure()) return;
  fs::permissions(dir_, fs::perms::all);  // the folder is the player's; the file is not
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string original = ReadBytes(File());

  ChildResult r = RunChild(
      [this](int fd) {
        std::string error;
        bool ok = PlayerPrefs::Open(dir_, error);
        Send(fd, error);
        return ok ? 0 : 1;
      },
      /*asAnotherUser=*/true);
  ASSERT_NE(r.code, 90) << "cannot switch to another user";
  EXPECT_EQ(r.code, 1) << "opened: " << r.out;
  EXPECT_NE(r.out.find(File().string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("cannot be written"), std::string::npos) << r.out;
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(SameBytes(ReadBytes(File()), original));
}

TEST_F(PlayerPrefsTest, OpenNamesWhatFailed) {
  WriteBytes(dir_ / "blocker", "a file, not a folder");
  std::string error;
  EXPECT_FALSE(PlayerPrefs::Open(dir_ / "blocker" / "data", error));
  EXPECT_NE(error.find((dir_ / "blocker" / "data").string()), std::string::npos) << error;
  EXPECT_NE(error.find("cannot create the data folder"), std::string::npos) << error;

  EXPECT_TRUE(PlayerPrefs::Open(dir_, error));
  EXPECT_EQ(error, "");
}

TEST_F(PlayerPrefsTest, RescuedValuesAreKeptOnceEachAndOutliveEveryDelete) {
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  ASSERT_TRUE(PlayerPrefs::SetString("AnimalRecord", R"({"1":{"count":2}})"));
  ASSERT_TRUE(PlayerPrefs::SetInt("NewGold", 7));
  EXPECT_TRUE(PlayerPrefs::Rescue("AnimalRecord", "entries left out"));
  EXPECT_TRUE(PlayerPrefs::Rescue("AnimalRecord", "read again"));  // the same text: kept once
  EXPECT_TRUE(PlayerPrefs::Rescue("NewGold", "not a string"));
  EXPECT_TRUE(PlayerPrefs::Rescue("never stored", "nothing to keep"));
  ASSERT_TRUE(PlayerPrefs::SetString("AnimalRecord", "{}"));
  EXPECT_TRUE(PlayerPrefs::Rescue("AnimalRecord", "another text"));

  ASSERT_TRUE(PlayerPrefs::DeleteAll());
  Reopen();
  const std::vector<PlayerPrefs::RescuedValue> kept = PlayerPrefs::Rescued();
  ASSERT_EQ(kept.size(), 3u);
  auto row = [](const PlayerPrefs::RescuedValue& v) { return v.key + "|" + v.kind + "|" + v.value + "|" + v.reason; };
  EXPECT_EQ(row(kept[0]), R"(AnimalRecord|string|{"1":{"count":2}}|entries left out)");
  EXPECT_EQ(row(kept[1]), "NewGold|int|7|not a string");
  EXPECT_EQ(row(kept[2]), "AnimalRecord|string|{}|another text");
  EXPECT_EQ(kept[0].time.size(), std::string_view("2026-01-01 00:00:00").size()) << kept[0].time;
}

// A batch is one commit: killed before it ends, none of its writes is found; ended, all are.
TEST_F(PlayerPrefsTest, ABatchIsStoredWholeOrNotAtAll) {
  ChildResult r = RunChild(
      [this](int fd) {
        if (!PlayerPrefs::Open(dir_)) return 2;
        PlayerPrefs::SetInt("before", 1);
        {
          PlayerPrefs::Batch outer;
          PlayerPrefs::SetInt("a", 1);
          { PlayerPrefs::Batch inner; PlayerPrefs::SetString("b", "two"); }
          PlayerPrefs::SetFloat("c", 3.0f);
          Send(fd, "in batch");
          kill(getpid(), SIGKILL);
        }
        return 0;
      },
      /*asAnotherUser=*/false);
  EXPECT_EQ(r.code, 128 + SIGKILL);
  EXPECT_EQ(r.out, "in batch");
  ASSERT_TRUE(PlayerPrefs::Open(dir_));
  EXPECT_EQ(PlayerPrefs::GetInt("before"), 1);
  for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;

  {
    PlayerPrefs::Batch batch;
    EXPECT_TRUE(PlayerPrefs::SetInt("a", 1));
    EXPECT_TRUE(PlayerPrefs::DeleteKey("before"));
  }
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("before"));
  EXPECT_TRUE(errors_.empty()) << errors_[0];
}

// A full disk (here: a file size limit, so every write that would grow the WAL fails) loses
// nothing while the game runs: each change is kept in memory and read from there, and goes into
// the file, all in one commit, by whichever comes first once there is room again.
TEST_F(PlayerPrefsTest, ChangesTheDiskCannotTakeAreKeptAndWrittenOnceItCan) {
  enum class Then { LaterSet, Save, Close };
  const struct {
    const char* name;
    Then then;
  } kCases[] = {{"a later set", Then::LaterSet}, {"Save()", Then::Save}, {"Close()", Then::Close}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    ChildResult r = RunChild(
        [&](int fd) {
          std::string wrong;
          auto check = [&](bool ok, const char* what) {
            if (!ok) wrong += std::string(what) + "; ";
          };
          signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
          if (!PlayerPrefs::Open(dir_)) return 2;
          check(PlayerPrefs::SetInt("before", 1) && PlayerPrefs::SetString("NewGold", "10"), "set before");
          rlimit full{1, RLIM_INFINITY};
          rlimit room{RLIM_INFINITY, RLIM_INFINITY};
          getrlimit(RLIMIT_FSIZE, &room);
          if (setrlimit(RLIMIT_FSIZE, &full) != 0) return 3;

          {
            PlayerPrefs::Batch batch;  // the first change the disk refuses: the batch's commit
            PlayerPrefs::SetInt("a", 1);
            PlayerPrefs::SetFloat("c", 2.5f);
          }
          check(!PlayerPrefs::SetString("NewGold", "25"), "a set on a full disk says it failed");
          check(PlayerPrefs::GetString("NewGold") == "25", "the game reads what it set");
          {
            PlayerPrefs::Batch batch;  // a batch while changes wait
            PlayerPrefs::SetString("d", "four");
          }
          check(!PlayerPrefs::DeleteKey("before"), "a delete on a full disk says it failed");
          check(!PlayerPrefs::HasKey("before") && PlayerPrefs::GetInt("before", -1) == -1, "deleted");
          check(PlayerPrefs::GetInt("a") == 1 && PlayerPrefs::GetFloat("c") == 2.5f, "the batch reads");
          check(PlayerPrefs::UnsavedCount() == 5, "five changes wait");
          check(!PlayerPrefs::Save(), "Save() on a full disk");

          if (setrlimit(RLIMIT_FSIZE, &room) != 0) return 3;
          switch (c.then) {
            case Then::LaterSet: check(PlayerPrefs::SetString("b", "two"), "the later set"); break;
            case Then::Save: check(PlayerPrefs::Save(), "Save() with room"); break;
            case Then::Close: PlayerPrefs::Close(); break;
          }
          check(PlayerPrefs::UnsavedCount() == 0, "nothing waits");
          Send(fd, wrong);
          return 0;  // no Close(): what was said to be written is in the file
        },
        /*asAnotherUser=*/false);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    ASSERT_TRUE(PlayerPrefs::Open(dir_));
    EXPECT_FALSE(PlayerPrefs::HasKey("before"));
    EXPECT_EQ(PlayerPrefs::GetString("NewGold"), "25");
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("c"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("d"), "four");
    EXPECT_EQ(PlayerPrefs::GetString("b"), c.then == Then::LaterSet ? "two" : "");
    PlayerPrefs::Close();
  }
}

}  // namespace
}  // namespace hr
