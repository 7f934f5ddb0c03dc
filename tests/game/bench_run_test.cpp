// The benchmarks (bench/) measure the speed targets; here each is only run once, briefly, to its
// end. One that can no longer set up or play its scene (a level that never settles, a start-up
// that fails) reports an error or aborts, and that shows here rather than the next time someone
// times the game. No time is checked.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace {

TEST(BenchmarkRun, EveryBenchmarkRunsToItsEnd) {
#ifndef HAYRIDE_BENCH_BINARY
  GTEST_SKIP() << "the benchmarks are not built (HAYRIDE_BENCH=OFF)";
#else
  testsupport::TempFolder home{"hayride-bench-run"};
  const testsupport::RunResult list = testsupport::RunBinary(HAYRIDE_BENCH_BINARY, {"--benchmark_list_tests"}, home.path());
  ASSERT_EQ(list.code, 0) << list.err;
  std::set<std::string> listed;
  std::istringstream names(list.out);
  for (std::string name; std::getline(names, name);)
    if (!name.empty()) listed.insert(name);
  ASSERT_FALSE(listed.empty());

  const testsupport::RunResult r = testsupport::RunBinary(
      HAYRIDE_BENCH_BINARY, {"--benchmark_min_time=0.01", "--benchmark_format=json"}, home.path());
  ASSERT_EQ(r.code, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  const nlohmann::json report = nlohmann::json::parse(r.out);
  std::set<std::string> ran;
  for (const nlohmann::json& b : report.at("benchmarks")) {
    const std::string name = b.at("name").get<std::string>();
    ran.insert(name);
    EXPECT_FALSE(b.value("error_occurred", false)) << name << ": " << b.value("error_message", "");
  }
  EXPECT_EQ(ran, listed);
#endif
}

}  // namespace
