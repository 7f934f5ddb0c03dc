// Resources: files under the assets folder, addressed by paths relative to it
// ("settings/game.json", "prefabs/truck.json").
//
// Paths are checked before anything is opened: absolute paths, paths that climb out of the
// assets folder with "..", backslashes and NUL bytes are refused, so a name taken from saved
// data or a script can never read an arbitrary file.
//
// JSON files are parsed once and kept until ClearCache() or SetRoot(). Loading never throws: a
// missing file, a syntax error (with its line and column), a key written twice in one object or
// arrays and objects nested deeper than kMaxJsonDepth come back as an error line naming the file.
// Only regular files of at most kMaxFileBytes are read; anything else (a device, a pipe, a huge
// file) is refused before a byte of it is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/json_reader.h"

namespace hr {

// A loaded value, or the reason it could not be loaded (one line, naming the file).
template <class T>
struct LoadResult {
  T value{};
  std::string error;  // empty on success
  bool IsOk() const { return error.empty(); }
  explicit operator bool() const { return IsOk(); }
};

class Resources {
 public:
  Resources() = delete;

  // The largest file read, JSON or not: far above any authored file, small enough that a
  // runaway file cannot exhaust memory or time.
  static constexpr uintmax_t kMaxFileBytes = 4u << 20;

  // The assets folder; "assets" (relative to the working folder) until set. Clears the cache.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  // The file `rel` names under the root, or the reason the path is refused.
  static LoadResult<std::filesystem::path> Path(std::string_view rel);
  // How messages name the file: the root joined with `rel`, e.g. "assets/settings/game.json".
  static std::string DisplayName(std::string_view rel);
  static bool Exists(std::string_view rel);

  // The whole file as bytes.
  static LoadResult<std::string> LoadText(std::string_view rel);
  // The parsed document, shared with the cache (it stays valid after ClearCache).
  static LoadResult<std::shared_ptr<const Json>> LoadJson(std::string_view rel);
  // Parses `text` the way LoadJson does; `displayName` names it in the error.
  static LoadResult<std::shared_ptr<const Json>> ParseJson(std::string_view text,
                                                           std::string_view displayName);

  // Forgets every parsed document, so the next load reads the file again.
  static void ClearCache();
};

// Reads the whole regular file at `path` into `out` (cleared first); returns the reason it was
// refused or failed, naming it `displayName`: missing, a folder, not a regular file (a device,
// pipe or socket, also through a link), or more than `maxBytes` long (checked before reading and
// again while reading).
std::string ReadBoundedFile(const std::filesystem::path& path, const std::string& displayName, uintmax_t maxBytes,
                            std::string& out);

}  // namespace hr
