// The map and achievement screens end to end, through the real binary: an achievement earned by
// a level the bot plays, claimed by a tap with the diamonds read back, and still claimed after a
// relaunch; the map rolled up and left by its back button; the book paged by a swipe.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

struct FailingOrNot {
  const char* script;
  int code;
};

class MapScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hayride-mapscript-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  testsupport::RunResult Run(const std::string& script) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << script;
    return testsupport::RunBinary(HAYRIDE_BINARY,
                                  {"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(), "--script",
                                   (dir_ / "s.txt").string()},
                                  dir_);
  }
  // The `state` lines of a run, in order.
  static std::vector<nlohmann::json> States(const std::string& out) {
    std::vector<nlohmann::json> states;
    size_t at = 0;
    while ((at = out.find("{\"frame\"", at)) != std::string::npos) {
      size_t end = out.find('\n', at);
      states.push_back(nlohmann::json::parse(out.substr(at, end - at)));
      at = end;
    }
    return states;
  }
  fs::path dir_;
};

TEST_F(MapScriptTest, AnAchievementEarnedInALevelIsClaimedOnceAcrossLaunches) {
  // The bot's first level (seed 1) ends with an S: three stars, the first achievement's target.
  auto r = Run(R"(expect achievementNew false
level 0 0
autoplay on
wait 45
autoplay off
expect grades.0 S
expect achievementNew true
open AchievementPanel
wait 0.3
state
tap BtnReceive
wait 0.3
state
expect achievementNew false
quit
)");
  ASSERT_EQ(r.code, 0) << r.err;
  auto states = States(r.out);
  ASSERT_EQ(states.size(), 2u) << r.out;
  const int before = states[0]["diamonds"];
  EXPECT_EQ(states[1]["diamonds"].get<int>(), before + 10) << "the first achievement pays 10 diamonds";
  const auto panels = states[1]["panels"].dump();
  EXPECT_NE(panels.find("RewardPanel"), std::string::npos) << panels;

  // Relaunched: the claim has stayed, and there is nothing left to claim.
  r = Run(R"(open AchievementPanel
wait 0.3
state
tap BtnReceive
)");
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_NE(r.err.find("no active, interactable node named BtnReceive"), std::string::npos) << r.err;
  states = States(r.out);
  ASSERT_EQ(states.size(), 1u) << r.out;
  EXPECT_EQ(states[0]["diamonds"].get<int>(), before + 10);
  EXPECT_EQ(states[0]["achievementNew"], false);
}

TEST_F(MapScriptTest, TheMapLeavesByItsBackButtonBehindTheCover) {
  auto r = Run(R"(open MapPanel
wait 1
expect-panel MapPanel
tap BtnBack
wait 0.3
expect-panel MapPanel
wait 1.2
state
quit
)");
  ASSERT_EQ(r.code, 0) << r.err;
  auto states = States(r.out);
  ASSERT_EQ(states.size(), 1u) << r.out;
  const auto panels = states[0]["panels"].dump();
  EXPECT_EQ(panels.find("MapPanel"), std::string::npos) << panels;
  EXPECT_EQ(panels.find("TransitionPanel"), std::string::npos) << panels;
}

TEST_F(MapScriptTest, TheBookTurnsItsPagesBySwipes) {
  // "BtnLast" only shows past the first page, so tapping it proves the swipe turned the page.
  const FailingOrNot runs[] = {
      {"drag 1400 540 500 540 0.3\ntap BtnLast\ntap BtnNext\nquit\n", 0},
      {"drag 500 540 1400 540 0.3\ntap BtnLast\n", 3},
      {"tap BtnLast\n", 3},
  };
  for (const auto& run : runs) {
    auto r = Run(std::string("open IllustrationPanel\nwait 0.3\n") + run.script);
    EXPECT_EQ(r.code, run.code) << run.script << r.err;
  }
}

}  // namespace
