#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

// Player preferences: small typed values (int, float, string) under string keys, kept in one
// SQLite file, `prefs.sqlite3`, in the game's data folder.
//
// Every set or delete is its own committed write and is on disk when the call returns, so a
// crash or a killed process never loses a value the game was told was saved.
//
// All calls go through one shared store. Before Open() (or after Close(), or when Open() failed)
// calls use a throwaway in-memory store, so tools and tests never crash; a warning is logged the
// first time that happens. The game itself does not start without a file store.
//
// A database file that SQLite reports as damaged or as not a database (or whose `prefs` table has
// the wrong shape) is renamed to `prefs.sqlite3.corrupt-YYYYMMDD-HHMMSS[-N]` next to it, together
// with its -wal/-shm companions, and a fresh store is started. The broken file is never deleted.
// A healthy file that cannot be written (read-only, another user's, locked by another process) is
// left exactly as it is and Open() fails: the game must not play on without saving.
//
// Values the game could not read are copied into a second table, `prefs_rescued`, before anything
// replaces them (Rescue()). Nothing in the game deletes from that table, not even DeleteAll().
//
// The calls are safe to use from several threads.
class PlayerPrefs {
 public:
  PlayerPrefs() = delete;

  static constexpr std::string_view kFileName = "prefs.sqlite3";

  // Opens (or creates) `dataDir/prefs.sqlite3`, creating the folder if needed. Closes any store
  // that was open before. Returns false when no file store could be opened; calls then use the
  // in-memory fallback.
  static bool Open(const std::filesystem::path& dataDir);
  // The same; on failure `error` names the file (or folder) and the reason.
  static bool Open(const std::filesystem::path& dataDir, std::string& error);
  static void Close();
  // True while a file store opened by Open() is in use (false for the in-memory fallback).
  static bool IsOpen();
  // Path of the open file store, empty when none is open.
  static std::filesystem::path FilePath();

  // Each returns true once the value is committed (false: kept in memory, see UnsavedCount). A
  // new kind replaces the old one.
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);

  // A missing key, or one stored with another kind, gives the default.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  static bool HasKey(std::string_view key);
  // Deleting a missing key is not an error.
  static bool DeleteKey(std::string_view key);
  static bool DeleteAll();

  // Copies the stored row of `key`, whatever its kind, into `prefs_rescued` with `reason` and the
  // time, unless the same kind and value of that key are already kept there. True when the row is
  // kept (or there is no such key); false when the copy could not be written.
  static bool Rescue(std::string_view key, std::string_view reason);

  struct RescuedValue {
    std::string key;
    std::string kind;   // "int", "float" or "string"
    std::string value;  // as text
    std::string reason;
    std::string time;   // local time, YYYY-MM-DD HH:MM:SS
  };
  // Everything kept by Rescue(), oldest first.
  static std::vector<RescuedValue> Rescued();

  // Groups the sets and deletes made while it lives into one commit, made when the outermost
  // Batch ends: a crash before then keeps none of them, so a group of values that only makes sense
  // whole (a new record) is never found half-written. Inside a batch a set returns true once its
  // change is part of the batch. Batches nest; one thread at a time.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // A change that cannot be written (the disk is full, the file went read-only) is not lost while
  // the game runs: the call returns false, the value is kept in memory and read from there, and
  // every later set, delete, Save() and Close() tries to write it again, in one commit with
  // everything else still waiting (a batch among them stays whole), until the file takes it.
  // How many changes are waiting so (0 when the file holds everything the game was told).
  static size_t UnsavedCount();
  // Every write that works is already durable; this tries the waiting changes again. True when
  // nothing is left waiting.
  static bool Save();
};

}  // namespace hr
