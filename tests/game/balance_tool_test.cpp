// The balance report's tool stays runnable: a short run of two seeds through the real game
// binary writes the page with a row for each seed. Its numbers are the designers' business.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

TEST(BalanceToolTest, AShortRunOfTwoSeedsWritesThePage) {
  std::string pattern = (fs::temp_directory_path() / "hayride-balance-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path page = dir / "balance.md";
  auto r = testsupport::RunBinary(std::string(HAYRIDE_SOURCE_DIR) + "/tools/balance",
                                  {"--build", fs::path(HAYRIDE_BINARY).parent_path().string(), "--hours", "0.005",
                                   "--sample", "6", "--seeds", "2", "--out", page.string()},
                                  dir);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  std::ifstream in(page);
  std::stringstream text;
  text << in.rdbuf();
  const std::string md = text.str();
  for (const char* part : {"# Balance report", "## At the end", "| 1 |", "| 2 |", "## What the bot bought",
                           "## First reached", "## Levels", "| median s a play |"})
    EXPECT_NE(md.find(part), std::string::npos) << part << " missing from:\n" << md;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
