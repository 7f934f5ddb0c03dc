// --help lists every script command the game registers, one line each, not only the runner's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/game_commands.h"
#include "app/script.h"
#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace hayride {
namespace {

TEST(HelpText, ListsEveryScriptCommandOnALineOfItsOwn) {
  std::string pattern = (fs::temp_directory_path() / "hayride-help-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path home = pattern;
  testsupport::RunResult r = testsupport::RunBinary(HAYRIDE_BINARY, {"--help"}, home);
  ASSERT_EQ(r.code, 0) << r.err;

  RegisterGameCommands();
  auto names = ScriptCommands::Names();
  ASSERT_GT(names.size(), 4u) << "the game adds commands of its own";
  for (const std::string& name : names) {
    const ScriptCommand* c = ScriptCommands::Find(name);
    std::string usage = c->usage.empty() ? name : c->usage;
    std::istringstream lines(r.out);
    std::string line, next;
    bool found = false;
    while (std::getline(lines, line)) {
      if (line.rfind("  " + usage, 0) != 0) continue;
      found = true;
      // The help text follows on the same line or, for a long usage, on the next one.
      if (!c->help.empty()) {
        bool same = line.find(c->help) != std::string::npos;
        bool below = std::getline(lines, next) && next.find(c->help) != std::string::npos;
        EXPECT_TRUE(same || below) << name << ": help text missing";
      }
      break;
    }
    EXPECT_TRUE(found) << name << " is not listed:\n" << r.out;
  }
  std::error_code ec;
  fs::remove_all(home, ec);
}

}  // namespace
}  // namespace hayride
