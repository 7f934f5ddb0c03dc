// The settings loader: any settings file (one of the authored ones replaced by the input) makes
// the whole load either succeed or stop with one line naming the problem; it never crashes or
// hangs, and the next load of the authored files succeeds again.
//
// Input: the first line names the file replaced, relative to the assets folder
// ("settings/game.json"); a name that is not a settings file picks one by its hash. The rest is
// the file's new content.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/setting_mananger.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "fuzz_support.h"

using namespace hayride;
namespace fs = std::filesystem;

namespace {

fs::path g_root;
std::vector<std::string> g_files;  // every settings file, relative to the assets folder
SettingMananger* g_mgr = nullptr;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) fuzz::Broken("cannot write " + p.string());
}

std::string Load() {
  hr::Resources::ClearCache();
  return SettingsLoader::LoadAll(*g_mgr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  g_root = fuzz::CopyOfAssets();
  hr::Resources::SetRoot(g_root);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(g_root / "settings"))
    if (e.is_regular_file() && e.path().extension() == ".json")
      g_files.push_back(fs::relative(e.path(), g_root).generic_string());
  std::sort(g_files.begin(), g_files.end());
  static hr::Engine engine;
  g_mgr = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
  if (std::string e = Load(); !e.empty()) fuzz::Broken("the authored settings do not load: " + e);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  const size_t eol = text.find('\n');
  const std::string_view name = text.substr(0, eol);
  text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
  std::string rel(name);
  if (std::find(g_files.begin(), g_files.end(), rel) == g_files.end())
    rel = g_files[std::hash<std::string_view>{}(name) % g_files.size()];

  const fs::path file = g_root / rel;
  const std::string authored = ReadAll(file);
  WriteAll(file, text);
  const std::string error = Load();
  WriteAll(file, authored);
  if (error.find('\n') != std::string::npos) fuzz::Broken("a reason of more than one line: " + error);
  if (text == authored && !error.empty()) fuzz::Broken("an authored file refused: " + error);
  // Now and then: a bad file leaves nothing behind that spoils the next good load.
  static unsigned runs = 0;
  if (++runs % 256 == 0)
    if (std::string e = Load(); !e.empty()) fuzz::Broken("the authored settings no longer load: " + e);
  return 0;
}
