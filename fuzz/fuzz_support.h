// Shared pieces of the fuzz targets: quiet logs, the assets folder, a scratch folder, and a
// way to stop on a broken promise with a message libFuzzer keeps with the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace hayride::fuzz {

// The input as text (the bytes as they are, NULs included).
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Turns the log off: the loaders warn on nearly every input, and writing those lines is most of
// the time a run would spend.
void QuietLogs();

// The authored assets folder of this source tree.
std::filesystem::path SourceAssets();

// A fresh folder under the temporary folder, removed when the process ends normally.
std::filesystem::path ScratchFolder(std::string_view name);

// A copy of the whole assets folder in a scratch folder (the assets are about a megabyte), with
// the emoji art linked next to it as in a build folder, so a target may overwrite any file.
std::filesystem::path CopyOfAssets();

// Prints "fuzz: broken promise: WHAT" and aborts, so libFuzzer saves the input as a crash.
[[noreturn]] void Broken(std::string_view what);

}  // namespace hayride::fuzz
