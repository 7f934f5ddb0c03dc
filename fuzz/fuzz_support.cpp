/*
 * Makes the scratch folders and asset copies the fuzz targets work on, and stops the process when
 * a check fails. Folders go on one process-wide list whose destructor deletes them at normal exit;
 * abort skips destructors, so a broken promise leaves them on disk.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <system_error>
#include <vector>

#include "engine/log.h"

namespace hayride::fuzz {

namespace fs = std::filesystem;

namespace {

// Scratch folders made by this process, removed at exit.
struct Scratch {
  std::vector<fs::path> folders;
  ~Scratch() {
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of the destructor.
    for (const fs::path& f : folders) fs::remove_all(f, ec);
  }
};
Scratch& Folders() {
  static Scratch s;
  return s;
}

}  // namespace

void QuietLogs() {
  // One above the highest level: nothing passes the filter.
  hr::Log::SetMinLevel(static_cast<hr::LogLevel>(static_cast<int>(hr::LogLevel::Error) + 1));
}

fs::path SourceAssets() { return fs::path(HAYRIDE_SOURCE_DIR) / "assets"; }

fs::path ScratchFolder(std::string_view name) {
  // TMPDIR is read at this call, so a target must set it beforehand.
  std::string pattern = (fs::temp_directory_path() / ("hayride-fuzz-" + std::string(name) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) Broken("cannot make a scratch folder under " + fs::temp_directory_path().string());
  Folders().folders.emplace_back(pattern);
  return pattern;
}

fs::path CopyOfAssets() {
  const fs::path dir = ScratchFolder("assets");
  std::error_code ec;
  fs::copy(SourceAssets(), dir / "assets", fs::copy_options::recursive, ec);
  if (ec) Broken("cannot copy the assets: " + ec.message());
  fs::create_directory_symlink(fs::path(HAYRIDE_SOURCE_DIR) / "node_modules/@twemoji/svg", dir / "twemoji", ec);
  return dir / "assets";
}

void Broken(std::string_view what) {
  // The view need not end in NUL, so its length is passed.
  std::fprintf(stderr, "fuzz: broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  abort();
}

}  // namespace hayride::fuzz
