// Start-up end to end: the real binary builds the root scene from the real assets, and broken
// settings stop it with one clear message and exit code 2.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each case works inside its own temp folder: SetUp writes the script, Run starts the binary on
// it, and BrokenAssets prepares a damaged asset tree to hand to Run through --assets.
class BootTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    std::ofstream(dir_ / "s.txt") << "wait 0.5\nstate\nquit\n";
  }
  // The extra arguments go after the fixed ones. The fixed seed keeps runs alike, and the data
  // directory sits in the temp folder.
  testsupport::RunResult Run(std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(),
                                  "--script", (dir_ / "s.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunBinary(HAYRIDE_BINARY, args, dir_);
  }
  // A private copy of the assets whose file `rel` has `from` replaced by `to`.
  fs::path BrokenAssets(const std::string& rel, const std::string& from, const std::string& to) {
    // The copy has one fixed place, so a caller must remove it before asking for another: fs::copy
    // throws when a file already exists.
    fs::path copy = dir_ / "assets";
    fs::copy(fs::path(HAYRIDE_SOURCE_DIR) / "assets", copy, fs::copy_options::recursive);
    std::ifstream in(copy / rel);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from << " not in " << rel;
    // Replaces the first match only. With npos the replace would throw, and ASSERT cannot be used
    // in a function that returns a value.
    if (at != std::string::npos) s.replace(at, from.size(), to);
    // The text is already in s, so the reader is closed before the same file is truncated and
    // rewritten.
    in.close();
    std::ofstream(copy / rel, std::ios::trunc) << s;
    return copy;
  }
  testsupport::TempFolder temp_{"hayride-boot"};
  // Must stay declared after temp_: members are initialised in declaration order, and this one
  // reads temp_.
  const fs::path dir_ = temp_.path();
};

TEST_F(BootTest, RealAssetsStartAndPickTheDataSet) {
  auto normal = Run({});
  EXPECT_EQ(normal.code, 0) << normal.err;
  EXPECT_NE(normal.err.find("使用正式配置"), std::string::npos) << normal.err;
  auto test = Run({"--test-data"});
  EXPECT_EQ(test.code, 0) << test.err;
  EXPECT_NE(test.err.find("使用测试配置"), std::string::npos) << test.err;
}

TEST_F(BootTest, BrokenSettingsStopWithExitTwoAndOneMessage) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* message;  // regular expression the stderr must contain
  };
  // The first case is a syntax error, reported by line and column; the second is still valid JSON
  // with an unknown component type, reported by its JSON path.
  const Case cases[] = {
      {"settings/game.json", "{", "{ oops", R"(settings/game\.json: line 1, column \d+)"},
      {"prefabs/root.json", "\"GameMain\"", "\"NoSuchThing\"", R"(prefabs/root\.json: \$\.components\[0\]\.type)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::path assets = BrokenAssets(c.file, c.from, c.to);
    auto r = Run({"--assets", assets.string()});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex(c.message))) << r.err;
    EXPECT_EQ(r.out, "") << "nothing ran";
    fs::remove_all(assets);
  }
}

}  // namespace
