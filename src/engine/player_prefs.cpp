#include "engine/player_prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace hr {

namespace fs = std::filesystem;

static_assert(sizeof(int) == 4, "preference ints are 32-bit");

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','string')), value)";

// Values that could not be read, kept before anything replaces them; never deleted by the game.
constexpr const char* kCreateRescueTable =
    "CREATE TABLE IF NOT EXISTS prefs_rescued("
    "id INTEGER PRIMARY KEY, key TEXT, kind TEXT, value, reason TEXT, rescued_at TEXT)";

constexpr const char* kKindInt = "int";
constexpr const char* kKindFloat = "float";
constexpr const char* kKindString = "string";

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// The open database and its cached statements.
struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  fs::path file;  // empty for the in-memory store

  void Reset() {
    for (sqlite3_stmt* s : {get, has, set, del, delAll}) sqlite3_finalize(s);
    if (db) sqlite3_close_v2(db);
    *this = Store{};
  }
};

// A change the game made that is not in the file: a value set, or a key deleted (kind null).
struct Change {
  const char* kind = nullptr;  // kKindInt, kKindFloat, kKindString; null: the key is deleted
  sqlite3_int64 integer = 0;
  double real = 0.0;
  bool nan = false;  // a NaN float, stored as NULL
  std::string text;
};

// Changes by key, the latest of each; `deleteAll` marks a DeleteAll made before them.
struct Changes {
  std::map<std::string, Change, std::less<>> keys;
  bool deleteAll = false;

  bool Empty() const { return keys.empty() && !deleteAll; }
  void Clear() { *this = Changes{}; }
  void DeleteAll() {
    keys.clear();
    deleteAll = true;
  }
  // Changes made after these ones replace them.
  void Merge(Changes later) {
    if (later.deleteAll) DeleteAll();
    for (auto& [key, change] : later.keys) keys.insert_or_assign(key, std::move(change));
  }
  // The latest change to `key`: null when nothing here says anything about it. With a
  // DeleteAll pending, a key not set since reads as deleted.
  const Change* Find(std::string_view key) const {
    static const Change kDeleted{};
    auto it = keys.find(key);
    if (it != keys.end()) return &it->second;
    return deleteAll ? &kDeleted : nullptr;
  }
};

struct State {
  std::mutex mutex;
  Store store;
  bool warnedInMemory = false;
  int batchDepth = 0;
  sqlite3* batchDb = nullptr;  // the database the open batch began on
  // What the open batch changed (written into its transaction, kept here until it commits), and
  // whether one of its writes failed, so the batch cannot commit whole.
  Changes batch;
  bool batchFailed = false;
  // Changes that could not be written (a full disk, a file gone read-only): the game goes on
  // reading them from here, and every later write, Save() and Close() tries them again, all in
  // one commit, until they are in the file.
  Changes unwritten;
  ~State() { store.Reset(); }
};

State& S() {
  static State state;
  return state;
}

// Keeps a cached statement ready for its next use, whatever happens to this one.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3_stmt* stmt_;
};

// An empty string_view may have a null data pointer, which SQLite would store as NULL.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  static const char kEmpty[] = "";
  const char* data = text.data() ? text.data() : kEmpty;
  return sqlite3_bind_text64(stmt, index, data, static_cast<sqlite3_uint64>(text.size()),
                             SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string Quoted(std::string_view key) {
  std::string out;
  out.reserve(key.size() + 2);
  out += '\'';
  out += key;
  out += '\'';
  return out;
}

std::string DbError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Outcome of trying one database file.
enum class Attempt {
  Ok,
  Broken,  // the file itself is damaged or no database: move it aside and start again
  Failed,  // could not open it (read-only, no permission, locked, cannot create): leave it alone
};

// The only errors that say the file's contents are unusable. Everything else (permissions, a
// read-only file or folder, locks, a full disk) says nothing about the player's saved game.
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return true;
    default:
      return false;
  }
}

// Runs a statement that returns at most one text value (a pragma) and hands back that value.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  out.clear();
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    if (const unsigned char* text = sqlite3_column_text(stmt, 0)) {
      out.assign(reinterpret_cast<const char*>(text),
                 static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

// The integrity check reports one problem per line; a log line gets the first few.
std::string OneLine(std::string_view text) {
  constexpr size_t kMax = 160;
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Skip the "*** in database main ***" headings.
    if (!line.empty() && !line.starts_with("***")) {
      if (!out.empty()) out += "; ";
      out += line;
    }
    start = end + 1;
  }
  if (out.size() > kMax) out = out.substr(0, kMax) + "...";
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Checks that anything named `prefs` in the file is the table this store writes. A missing table
// is fine (it gets created). Returns an SQLite error code; `problem` is set when the shape is wrong.
int CheckPrefsShape(sqlite3* db, std::string& problem) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(
      db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE AND type <> 'trigger'",
      -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool found = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* type = sqlite3_column_text(stmt, 0);
    std::string_view typeText = type ? reinterpret_cast<const char*>(type) : "";
    if (typeText != "table") {
      problem = "'prefs' is a " + std::string(typeText) + ", not a table";
    }
    found = true;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  if (!found || !problem.empty()) return SQLITE_OK;

  struct Column {
    const char* name;
    const char* type;
    bool primaryKey;
  };
  static constexpr Column kExpected[] = {
      {"key", "TEXT", true}, {"kind", "TEXT", false}, {"value", "", false}};

  rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('prefs')", -1, &stmt,
                          nullptr);
  if (rc != SQLITE_OK) return rc;
  size_t count = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(stmt, 0);
    const unsigned char* type = sqlite3_column_text(stmt, 1);
    std::string_view nameText = name ? reinterpret_cast<const char*>(name) : "";
    std::string_view typeText = type ? reinterpret_cast<const char*>(type) : "";
    bool pk = sqlite3_column_int(stmt, 2) != 0;
    if (count < std::size(kExpected)) {
      const Column& want = kExpected[count];
      if (problem.empty() && (!EqualsNoCase(nameText, want.name) ||
                              !EqualsNoCase(typeText, want.type) || pk != want.primaryKey)) {
        auto describe = [](std::string_view n, std::string_view t, bool isKey) {
          std::string d(n);
          if (!t.empty()) d += " " + std::string(t);
          if (isKey) d += " PRIMARY KEY";
          return d;
        };
        problem = "the prefs table has column '" + describe(nameText, typeText, pk) +
                  "' where '" + describe(want.name, want.type, want.primaryKey) + "' belongs";
      }
    }
    ++count;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  if (problem.empty() && count != std::size(kExpected)) {
    problem = "the prefs table has " + std::to_string(count) + " columns instead of " +
              std::to_string(std::size(kExpected));
  }
  return SQLITE_OK;
}

// True for an empty file (SQLite starts it as a new database) or one with the SQLite header.
bool LooksLikeDatabase(const fs::path& file) {
  static constexpr char kHeader[] = "SQLite format 3";  // 16 bytes with its terminator
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  char head[sizeof kHeader] = {};
  in.read(head, sizeof head);
  if (in.gcount() == 0) return true;
  return in.gcount() == static_cast<std::streamsize>(sizeof head) &&
         std::memcmp(head, kHeader, sizeof head) == 0;
}

// Opens `file` (or an in-memory database when `file` is empty), checks an existing file is a
// healthy preferences store, sets it up and prepares the statements. On anything but Ok the
// database is closed again and `problem` says why.
Attempt TryOpen(const fs::path& file, Store& out, std::string& problem) {
  const bool inMemory = file.empty();
  std::error_code ec;
  const bool existed = !inMemory && fs::exists(fs::symlink_status(file, ec));

  Store store;
  store.file = file;
  auto fail = [&](int rc, std::string why) {
    // An error writing the index or the log beside the file, on a disk with no room left, is
    // the full disk: say so, as "disk I/O error" alone sends the player looking for damage.
    if (!inMemory && ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL)) {
      const fs::space_info space = fs::space(file.parent_path(), ec);
      if (!ec && space.available < (1u << 20)) {
        why += " (the disk is full: " + std::to_string(space.available / 1024) + " KiB free)";
      }
    }
    problem = std::move(why);
    store.Reset();
    return existed && IsDamage(rc) ? Attempt::Broken : Attempt::Failed;
  };

  // A file that does not even start like a database is rejected before SQLite touches it: with a
  // -wal beside it SQLite would otherwise go into WAL recovery and rewrite the -shm.
  if (existed && !LooksLikeDatabase(file)) {
    return fail(SQLITE_NOTADB, "not an SQLite database");
  }

  const std::string name = inMemory ? std::string(":memory:") : file.string();
  int rc = sqlite3_open_v2(name.c_str(), &store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot open: " + DbError(store.db));
  sqlite3_extended_result_codes(store.db, 1);
  sqlite3_busy_timeout(store.db, 2000);
  // While the file is being checked nothing may be written into it, not even a checkpoint when
  // the connection closes, so a broken file is moved aside exactly as it was found.
  sqlite3_db_config(store.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  if (!inMemory && sqlite3_db_readonly(store.db, "main") == 1) {
    return fail(SQLITE_READONLY, "the file cannot be written (read-only, or another user's)");
  }

  std::string text;
  if (existed) {
    rc = QueryText(store.db, "PRAGMA quick_check", text);
    if (rc != SQLITE_OK) return fail(rc, "cannot read it: " + DbError(store.db));
    if (text != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + OneLine(text));
    std::string shape;
    rc = CheckPrefsShape(store.db, shape);
    if (rc != SQLITE_OK) return fail(rc, "cannot read the schema: " + DbError(store.db));
    if (!shape.empty()) return fail(SQLITE_CORRUPT, shape);
  }

  if (!inMemory) {
    rc = QueryText(store.db, "PRAGMA journal_mode=WAL", text);
    if (rc != SQLITE_OK) return fail(rc, "cannot switch to WAL: " + DbError(store.db));
    if (!EqualsNoCase(text, "wal")) {
      Log::Warning("PlayerPrefs: WAL journal not available for '" + file.string() +
                   "', using '" + text + "'");
    }
    rc = sqlite3_exec(store.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set synchronous: " + DbError(store.db));
  }

  rc = sqlite3_exec(store.db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot create the prefs table: " + DbError(store.db));
  rc = sqlite3_exec(store.db, kCreateRescueTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "cannot create the prefs_rescued table: " + DbError(store.db));

  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&store.get, "SELECT kind, value FROM prefs WHERE key = ?1"},
      {&store.has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&store.set,
       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
      {&store.del, "DELETE FROM prefs WHERE key = ?1"},
      {&store.delAll, "DELETE FROM prefs"},
  };
  for (const auto& [slot, sql] : statements) {
    rc = sqlite3_prepare_v3(store.db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare statements: " + DbError(store.db));
  }

  // A healthy store folds its WAL back into the database when it closes.
  sqlite3_db_config(store.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out = store;
  return Attempt::Ok;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

// Renames a broken database and its companions to a free `.corrupt-<time>[-N]` name beside it.
// Returns the new path of the database, or an empty path (with `error` set) on failure.
fs::path MoveAside(const fs::path& file, std::string& error) {
  const std::string base = file.string() + ".corrupt-" + Timestamp();
  fs::path target;
  for (int n = 0; n < 1000 && target.empty(); ++n) {
    fs::path candidate = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    bool free = !Exists(candidate);
    for (const char* suffix : kCompanionSuffixes) free = free && !Exists(WithSuffix(candidate, suffix));
    if (free) target = candidate;
  }
  if (target.empty()) {
    error = "no free name next to it";
    return {};
  }

  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    error = "cannot rename it: " + ec.message();
    return {};
  }
  // A stale WAL left beside a fresh database would be replayed into it, so the companions must
  // move too or the fresh start is abandoned.
  for (const char* suffix : kCompanionSuffixes) {
    fs::path companion = WithSuffix(file, suffix);
    if (!Exists(companion)) continue;
    fs::rename(companion, WithSuffix(target, suffix), ec);
    if (ec) {
      error = "moved it to '" + target.string() + "' but cannot move '" + companion.string() +
              "': " + ec.message();
      return {};
    }
  }
  return target;
}

// The store to use for a call: the open one, or the in-memory fallback opened on first use.
// Null only if even an in-memory database cannot be had. Called with the mutex held.
Store* Current() {
  State& s = S();
  if (s.store.db) return &s.store;
  if (!s.warnedInMemory) {
    s.warnedInMemory = true;
    Log::Warning(
        "PlayerPrefs: no preferences file is open; using an in-memory store, nothing will be kept");
  }
  std::string problem;
  if (TryOpen({}, s.store, problem) != Attempt::Ok) {
    Log::Error("PlayerPrefs: cannot open an in-memory store: " + problem);
    return nullptr;
  }
  return &s.store;
}

// Writes one change into the database (inside whatever transaction is open). An SQLite code.
int Apply(Store& store, std::string_view key, const Change& change) {
  sqlite3_stmt* stmt = change.kind ? store.set : store.del;
  StatementUse use(stmt);
  int rc = BindText(stmt, 1, key);
  if (change.kind) {
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(stmt, 2, change.kind, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) {
      if (change.kind == kKindInt) {
        rc = sqlite3_bind_int64(stmt, 3, change.integer);
      } else if (change.kind == kKindFloat) {
        rc = change.nan ? sqlite3_bind_null(stmt, 3) : sqlite3_bind_double(stmt, 3, change.real);
      } else {
        rc = BindText(stmt, 3, change.text);
      }
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int ApplyAll(Store& store, const Changes& changes) {
  if (changes.deleteAll) {
    StatementUse use(store.delAll);
    int rc = sqlite3_step(store.delAll);
    if (rc != SQLITE_DONE) return rc;
  }
  for (const auto& [key, change] : changes.keys) {
    if (int rc = Apply(store, key, change); rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

// The latest change to `key` the file does not hold yet (the open batch's first), or null.
const Change* Pending(const State& s, std::string_view key) {
  const Change* change = s.batchDb ? s.batch.Find(key) : nullptr;
  return change ? change : s.unwritten.Find(key);
}

// Tries the changes that could not be written before, all in one commit (a batch among them
// stays whole). True when nothing is left unwritten. Not inside a batch. Mutex held.
bool WriteUnwritten(State& s, Store& store) {
  if (s.unwritten.Empty()) return true;
  int rc = sqlite3_exec(store.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = ApplyAll(store, s.unwritten);
  if (rc == SQLITE_OK) rc = sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (!sqlite3_get_autocommit(store.db)) sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  Log::Info("PlayerPrefs: saved again; the " + std::to_string(s.unwritten.keys.size()) +
            " value(s) kept in memory meanwhile are in the file now");
  s.unwritten.Clear();
  return true;
}

// Sets, deletes or a delete of every value (`what` names it in the log). True once the change is
// in the file (or, in a batch, in the batch); false when it waits in memory.
bool Put(Changes change, const std::string& what) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  Store* store = Current();
  if (!store) return false;
  if (s.batchDb) {
    // After a failed write the transaction may be gone (SQLite rolls some errors back whole), and
    // a write now would commit on its own: the rest of the batch waits with it in memory.
    const int rc = s.batchFailed ? SQLITE_ABORT : ApplyAll(*store, change);
    s.batch.Merge(std::move(change));
    if (rc == SQLITE_OK) return true;
    if (!s.batchFailed) Log::Error("PlayerPrefs: cannot save " + what + " in a batch: " + DbError(store->db));
    s.batchFailed = true;
    return false;
  }
  if (!s.unwritten.Empty()) {
    // Written after the changes still waiting, in the same commit, so the file never holds a
    // newer value next to an older one of something the game changed before it.
    s.unwritten.Merge(std::move(change));
    return WriteUnwritten(s, *store);
  }
  if (ApplyAll(*store, change) == SQLITE_OK) return true;
  Log::Error("PlayerPrefs: cannot save " + what + ": " + DbError(store->db) +
             "; kept in memory and written with the next save that works");
  s.unwritten.Merge(std::move(change));
  return false;
}

bool PutKey(std::string_view key, Change change) {
  Changes one;
  one.keys.emplace(std::string(key), std::move(change));
  return Put(std::move(one), Quoted(key));
}

// Looks up `key` and, when it is stored with `kind`, hands its value column to `read`; a change
// not in the file yet is read from memory instead.
template <class Read, class ReadChange>
void ReadValue(std::string_view key, const char* kind, Read read, ReadChange readChange) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  Store* store = Current();
  if (!store) return;
  if (const Change* change = Pending(s, key)) {
    if (change->kind == kind) readChange(*change);
    return;
  }
  StatementUse use(store->get);
  if (BindText(store->get, 1, key) != SQLITE_OK) return;
  int rc = sqlite3_step(store->get);
  if (rc == SQLITE_ROW) {
    const unsigned char* storedKind = sqlite3_column_text(store->get, 0);
    if (storedKind && std::string_view(reinterpret_cast<const char*>(storedKind)) == kind) {
      read(store->get, 1);
    }
  } else if (rc != SQLITE_DONE) {
    Log::Error("PlayerPrefs: cannot read " + Quoted(key) + ": " + DbError(store->db));
  }
}

// Closes the store, after one last try at what could not be written (named in the log when even
// that fails: it is lost with the process). An open batch is rolled back by the close.
void CloseStore(State& s) {
  if (s.store.db && !s.batchDb && !WriteUnwritten(s, s.store)) {
    std::string keys;
    for (const auto& [key, change] : s.unwritten.keys) keys += (keys.empty() ? "" : ", ") + Quoted(key);
    Log::Error("PlayerPrefs: closing with changes that could not be saved (" +
               std::string(s.unwritten.deleteAll ? "every value deleted, then " : "") +
               (keys.empty() ? std::string("nothing set") : keys) + "): " + DbError(s.store.db));
  }
  s.unwritten.Clear();
  s.store.Reset();
}

}  // namespace

bool PlayerPrefs::Open(const fs::path& dataDir) {
  std::string error;
  return Open(dataDir, error);
}

bool PlayerPrefs::Open(const fs::path& dataDir, std::string& error) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  CloseStore(s);
  s.batchDb = nullptr;  // closing rolled back any open batch
  error.clear();

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    error = "cannot create the data folder '" + dataDir.string() + "': " + ec.message();
    Log::Error("PlayerPrefs: " + error);
    return false;
  }

  const fs::path file = dataDir / kFileName;
  std::string problem;
  Attempt attempt = TryOpen(file, s.store, problem);
  if (attempt == Attempt::Broken) {
    std::string moveError;
    fs::path aside = MoveAside(file, moveError);
    if (aside.empty()) {
      error = "preferences file '" + file.string() + "' is unusable (" + problem +
              ") and could not be moved aside (" + moveError + ")";
      Log::Error("PlayerPrefs: " + error);
      return false;
    }
    Log::Error("PlayerPrefs: preferences file '" + file.string() + "' is unusable (" + problem +
               "); moved it to '" + aside.string() + "' and started a fresh store");
    attempt = TryOpen(file, s.store, problem);
  }
  if (attempt != Attempt::Ok) {
    error = "cannot open preferences file '" + file.string() + "': " + problem;
    Log::Error("PlayerPrefs: " + error);
    return false;
  }
  return true;
}

void PlayerPrefs::Close() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  CloseStore(s);
  s.batchDb = nullptr;  // closing rolled back any open batch
}

bool PlayerPrefs::IsOpen() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.store.db && !s.store.file.empty();
}

fs::path PlayerPrefs::FilePath() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.store.db ? s.store.file : fs::path();
}

bool PlayerPrefs::SetInt(std::string_view key, int value) {
  Change change;
  change.kind = kKindInt;
  change.integer = value;
  return PutKey(key, std::move(change));
}

bool PlayerPrefs::SetFloat(std::string_view key, float value) {
  // SQLite turns NaN into NULL; a NULL float reads back as NaN.
  Change change;
  change.kind = kKindFloat;
  change.real = static_cast<double>(value);
  change.nan = std::isnan(value);
  return PutKey(key, std::move(change));
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Change change;
  change.kind = kKindString;
  change.text = std::string(value);
  return PutKey(key, std::move(change));
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  int result = defaultValue;
  ReadValue(
      key, kKindInt,
      [&](sqlite3_stmt* stmt, int i) {
        if (sqlite3_column_type(stmt, i) != SQLITE_INTEGER) return;
        sqlite3_int64 v = sqlite3_column_int64(stmt, i);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
          result = static_cast<int>(v);
        }
      },
      [&](const Change& change) { result = static_cast<int>(change.integer); });
  return result;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  float result = defaultValue;
  ReadValue(
      key, kKindFloat,
      [&](sqlite3_stmt* stmt, int i) {
        switch (sqlite3_column_type(stmt, i)) {
          case SQLITE_FLOAT:
          case SQLITE_INTEGER:
            result = static_cast<float>(sqlite3_column_double(stmt, i));
            break;
          case SQLITE_NULL:
            result = std::numeric_limits<float>::quiet_NaN();
            break;
          default:
            break;
        }
      },
      [&](const Change& change) {
        result = change.nan ? std::numeric_limits<float>::quiet_NaN()
                            : static_cast<float>(change.real);
      });
  return result;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  std::string result(defaultValue);
  ReadValue(
      key, kKindString,
      [&](sqlite3_stmt* stmt, int i) {
        if (sqlite3_column_type(stmt, i) != SQLITE_TEXT) return;
        const unsigned char* text = sqlite3_column_text(stmt, i);
        result.assign(text ? reinterpret_cast<const char*>(text) : "",
                      static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
      },
      [&](const Change& change) { result = change.text; });
  return result;
}

bool PlayerPrefs::HasKey(std::string_view key) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  Store* store = Current();
  if (!store) return false;
  if (const Change* change = Pending(s, key)) return change->kind != nullptr;
  StatementUse use(store->has);
  if (BindText(store->has, 1, key) != SQLITE_OK) return false;
  int rc = sqlite3_step(store->has);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Log::Error("PlayerPrefs: cannot look up " + Quoted(key) + ": " + DbError(store->db));
  }
  return rc == SQLITE_ROW;
}

bool PlayerPrefs::DeleteKey(std::string_view key) { return PutKey(key, Change{}); }

bool PlayerPrefs::DeleteAll() {
  Changes all;
  all.DeleteAll();
  return Put(std::move(all), "a delete of every value");
}

size_t PlayerPrefs::UnsavedCount() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.unwritten.keys.size() + (s.unwritten.deleteAll ? 1 : 0);
}

bool PlayerPrefs::Save() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (s.batchDb || s.unwritten.Empty()) return s.unwritten.Empty();
  Store* store = Current();
  return store && WriteUnwritten(s, *store);
}

bool PlayerPrefs::Rescue(std::string_view key, std::string_view reason) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  Store* store = Current();
  if (!store) return false;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(
      store->db,
      "INSERT INTO prefs_rescued(key, kind, value, reason, rescued_at) "
      "SELECT p.key, p.kind, p.value, ?2, datetime('now', 'localtime') FROM prefs p "
      "WHERE p.key = ?1 AND NOT EXISTS (SELECT 1 FROM prefs_rescued r "
      "WHERE r.key = p.key AND r.kind IS p.kind AND r.value IS p.value)",
      -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = BindText(stmt, 1, key);
  if (rc == SQLITE_OK) rc = BindText(stmt, 2, reason);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    Log::Error("PlayerPrefs: cannot keep a copy of " + Quoted(key) + ": " + DbError(store->db));
    return false;
  }
  return true;
}

std::vector<PlayerPrefs::RescuedValue> PlayerPrefs::Rescued() {
  std::vector<RescuedValue> out;
  State& s = S();
  std::lock_guard lock(s.mutex);
  Store* store = Current();
  if (!store) return out;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(store->db,
                         "SELECT key, kind, CAST(value AS TEXT), reason, rescued_at "
                         "FROM prefs_rescued ORDER BY id",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    Log::Error("PlayerPrefs: cannot read the rescued values: " + DbError(store->db));
    return out;
  }
  auto text = [stmt](int col) {
    const unsigned char* t = sqlite3_column_text(stmt, col);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
             : std::string();
  };
  while (sqlite3_step(stmt) == SQLITE_ROW) out.push_back({text(0), text(1), text(2), text(3), text(4)});
  sqlite3_finalize(stmt);
  return out;
}

PlayerPrefs::Batch::Batch() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (s.batchDepth++ > 0) return;
  s.batch.Clear();
  s.batchFailed = false;
  Store* store = Current();
  s.batchDb = store ? store->db : nullptr;
  if (s.batchDb && sqlite3_exec(s.batchDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log::Error("PlayerPrefs: cannot begin a batch of writes: " + DbError(s.batchDb));
    s.batchDb = nullptr;  // the writes commit one by one instead
  }
}

PlayerPrefs::Batch::~Batch() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (--s.batchDepth > 0) return;
  sqlite3* db = std::exchange(s.batchDb, nullptr);
  Changes batch = std::exchange(s.batch, Changes{});
  // A store closed or replaced inside the batch has rolled it back already.
  if (!db) return;
  // With changes still waiting to be written, the batch goes into the file with them, in one
  // commit, so nothing newer reaches the file before what was changed earlier.
  if (s.batchFailed || !s.unwritten.Empty()) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    s.unwritten.Merge(std::move(batch));
    WriteUnwritten(s, s.store);
    return;
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log::Error("PlayerPrefs: cannot commit a batch of writes: " + DbError(db) +
               "; kept in memory and written with the next save that works");
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    s.unwritten.Merge(std::move(batch));
  }
}

}  // namespace hr
