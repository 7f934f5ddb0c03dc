// The picture scripts under tools/ are how the game's screens are looked at (and how the README's
// pictures are made); each names its command line in its first lines. Every one must still run
// to its end on a fresh saved game with that command line: a screen that changed under a script
// (a new first screen, a renamed button) shows up here rather than the next time someone needs
// the pictures.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The options on the script's "build/hayride ..." comment line, without the data folder and the
// script (the test gives its own).
std::vector<std::string> OptionsOf(const fs::path& script) {
  std::ifstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != '#') break;
    const auto at = line.find("build/hayride ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 14));
    std::vector<std::string> options;
    for (std::string w; words >> w;) {
      if (w == "--data-dir" || w == "--script") {
        words >> w;  // its value
        continue;
      }
      if (w.rfind("--", 0) != 0 && (options.empty() || options.back().rfind("--", 0) != 0)) break;
      options.push_back(w);
    }
    return options;
  }
  return {};
}

class ToolScriptTest : public ::hayride::testing_support::ProcessStateTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(ToolScriptTest, RunsToItsEndOnAFreshSavedGame) {
#if defined(__SANITIZE_ADDRESS__)
  // Whole picture runs take minutes under the sanitizers; the screens they walk through are
  // checked there by their own tests, the scripts themselves by the plain build.
  GTEST_SKIP() << "the picture scripts run in the plain build";
#endif
  const fs::path script = fs::path(HAYRIDE_SOURCE_DIR) / "tools" / (std::string(GetParam()) + ".txt");
  ASSERT_TRUE(fs::exists(script)) << script;
  testsupport::TempFolder temp{"hayride-tool-script"};
  fs::create_directories(temp.path() / "docs");  // scripts that make the README's pictures write there
  std::vector<std::string> args = OptionsOf(script);
  ASSERT_FALSE(args.empty()) << script << " names no command line";
  for (const std::string& a : {std::string("--data-dir"), (temp.path() / "data").string(), std::string("--assets"),
                               std::string(HAYRIDE_SOURCE_DIR) + "/assets", std::string("--script"), script.string()})
    args.push_back(a);
  auto r = testsupport::RunBinary(HAYRIDE_BINARY, args, temp.path(), {}, temp.path());
  EXPECT_EQ(r.code, 0) << script << "\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(Pictures, ToolScriptTest,
                         ::testing::Values("farm", "map_screens", "panels", "checkin_panels", "hud", "settle_panels",
                                           "shops", "loop", "level", "smoke", "tutorial", "guide_level"));

}  // namespace
