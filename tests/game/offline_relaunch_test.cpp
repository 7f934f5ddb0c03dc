// The farm's income across real launches of the game binary on one data folder: a player who
// owns one chicken (1 gold a second) closes the game, two minutes pass, and the next launch
// pays those two minutes once, however often focus is reported afterwards.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/player_prefs.h"
#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class OfflineRelaunchTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // One headless run of `script` on the data folder; the gold of every `state` line.
  std::vector<long long> Run(const std::string& script) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << script;
    auto r = testsupport::RunBinary(HAYRIDE_BINARY,
                                    {"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(),
                                     "--script", (dir_ / "s.txt").string()},
                                    dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    // The player's gold of each state line (the screens' own fields may show gold as well).
    std::vector<long long> gold;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("{\"frame\"", 0) != 0) continue;
      auto state = nlohmann::json::parse(line, nullptr, false);
      if (!state.is_discarded() && state["gold"].is_number_integer()) gold.push_back(state["gold"].get<long long>());
    }
    return gold;
  }
  testsupport::TempFolder temp_{"hayride-relaunch"};
  const fs::path dir_ = temp_.path();
};

TEST_F(OfflineRelaunchTest, TwoMinutesClosedArePaidOnceAtTheNextLaunch) {
  Run("wait 0.2\nquit\n");  // a new player
  ASSERT_TRUE(hr::PlayerPrefs::Open(dir_ / "data"));
  ASSERT_TRUE(hr::PlayerPrefs::SetString("AnimalRecord", R"({"0":{"count":1,"lastTimeStamp":"0"}})"));
  hr::PlayerPrefs::Close();

  const auto wallStart = std::chrono::steady_clock::now();
  const std::vector<long long> before = Run("wait 0.2\nstate\nquit\n");
  ASSERT_EQ(before.size(), 1u);

  // The clock moves 126 s before the first frame: the game was closed that long.
  const std::vector<long long> after =
      Run("clock +126\nwait 0.2\nstate\nfocus gained\nwait 0.2\nstate\nfocus lost\nfocus gained\nstate\nquit\n");
  ASSERT_EQ(after.size(), 3u);
  const auto wallSeconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - wallStart).count();
  const long long paid = after[0] - before[0];
  // 126 s, plus the real seconds the two runs took (a loaded machine may take many).
  EXPECT_GE(paid, 126);
  EXPECT_LE(paid, 126 + wallSeconds + 1);
  EXPECT_EQ(after[1], after[0]) << "a focus report that changes nothing pays nothing";
  EXPECT_EQ(after[2], after[0]) << "an absence too short pays nothing";

  const std::vector<long long> again = Run("wait 0.2\nstate\nquit\n");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], after[2]) << "the two minutes are not paid a second time";
}

}  // namespace
