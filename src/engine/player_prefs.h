#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hr {

// Player preferences: small typed values (int, float, string) under string keys, kept in one
// SQLite file, `prefs.sqlite3`, in the game's data folder.
//
// Every set or delete is its own committed write and is on disk when the call returns, so a
// crash or a killed process never loses a value the game was told was saved.
//
// All calls go through one shared store. Before Open() (or after Close(), or when Open() failed)
// calls use a throwaway in-memory store, so tools and tests never crash; a warning is logged the
// first time that happens.
//
// A database file that cannot be used (not a database, damaged, or with a `prefs` table of the
// wrong shape) is renamed to `prefs.sqlite3.corrupt-YYYYMMDD-HHMMSS[-N]` next to it, together with
// its -wal/-shm companions, and a fresh store is started. The broken file is never deleted.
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
  static void Close();
  // True while a file store opened by Open() is in use (false for the in-memory fallback).
  static bool IsOpen();
  // Path of the open file store, empty when none is open.
  static std::filesystem::path FilePath();

  // Each returns true once the value is committed. A new kind replaces the old one.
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

  // Every write is already durable; kept so callers can mark the points where they expect
  // their changes to be safe.
  static void Save();
};

}  // namespace hr
