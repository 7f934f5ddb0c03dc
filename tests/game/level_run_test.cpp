// Levels end to end through the real binary: a level nobody plays is lost to the fences and
// settles by the clock, and its result survives a relaunch; a seeded run repeats itself; losing
// the focus mid-level pauses it and regaining it resumes.
//
// A whole level runs at five frames a second (the physics keeps its own fixed step), so it fits
// in a short run. The first-run guide is switched off: these are about the level itself.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/binary_runner.h"

namespace fs = std::filesystem;

namespace {

class LevelRunTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hayride-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Runs `script` on the data folder `data` and returns its state lines.
  std::vector<nlohmann::json> Run(const std::string& script, const std::string& data = "data",
                                  const std::string& seed = "11", const std::string& frameTime = "0.1") {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << script;
    auto r = testsupport::RunBinary(HAYRIDE_BINARY,
                                    {"--headless", "--seed", seed, "--frame-time", frameTime, "--data-dir",
                                     (dir_ / data).string(), "--script", (dir_ / "s.txt").string()},
                                    dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    return testsupport::StateLines(r.out);
  }
  fs::path dir_;
};

// The length of the first level of city 0, as authored.
double FirstLevelSeconds() {
  std::ifstream in(HAYRIDE_SOURCE_DIR "/assets/settings/levels/city_0.json");
  return nlohmann::json::parse(in)["levels"][0]["TotalTime"].get<double>();
}

TEST_F(LevelRunTest, NothingSwipedIsLostToTheFencesAndSettlesByTheClock) {
  // Half-way through the first level, then its whole length and a few seconds more for the last
  // animals to land.
  const double length = FirstLevelSeconds();
  const std::string script = "tutorial off\nstate\nlevel 0 0\nwait " + std::to_string(length / 2) + "\nstate\nwait " +
                             std::to_string(length / 2 + 6) + "\nstate\nquit\n";
  auto s = Run(script, "data", "11", "0.2");
  ASSERT_EQ(s.size(), 3u);
  const auto &before = s[0], &mid = s[1], &end = s[2];
  EXPECT_TRUE(mid["inLevel"].get<bool>());
  EXPECT_EQ(mid["hp"], 10) << "the first level cannot drop under 10";
  EXPECT_TRUE(end["settled"].get<bool>());
  EXPECT_FALSE(end["inLevel"].get<bool>());
  EXPECT_EQ(end["items"]["enemies"], 0) << "every animal launched was lost";
  EXPECT_EQ(end["score"]["total"], 0);
  EXPECT_EQ(end["hp"], 10);
  EXPECT_DOUBLE_EQ(end["levelTime"].get<double>(), length) << "the clock stops at the level's length";
  EXPECT_EQ(end["grade"], "C");
  EXPECT_EQ(end["grades"]["0"], "C");
  EXPECT_EQ(end["unlockedLevel"], 1);
  EXPECT_EQ(end["diamonds"].get<int>() - before["diamonds"].get<int>(), end["levelDiamonds"].get<int>());

  auto again = Run("state\nquit\n");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]["grades"]["0"], "C") << "the grade is stored";
  EXPECT_EQ(again[0]["unlockedLevel"], 1);
  EXPECT_EQ(again[0]["diamonds"], end["diamonds"]);
}

TEST_F(LevelRunTest, TheSameSeedAndScriptGiveTheSameLevel) {
  // A hand-drawn swipe, then the bot playing on: hits, scores and losses all have to repeat.
  const std::string script =
      "tutorial off\nlevel 0 0\nwait 4\ndrag 1500 300 200 500 0.3\nautoplay on\nwait 8\nstate\nquit\n";
  auto a = Run(script, "a", "5", "0.05");
  auto b = Run(script, "b", "5", "0.05");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_GT(a[0]["levelTime"].get<double>(), 11.0);
  EXPECT_GT(a[0]["score"]["total"].get<int>(), 0) << "the run must have played something";
}

// A slow phone plays the same game: the bot, whose hand moves in real time like a player's,
// passes the second level at 30 and 20 frames a second as it does at 60 (it lost it every time).
TEST_F(LevelRunTest, TheBotPassesTheSecondLevelAtALowFrameRate) {
  for (const char* frameTime : {"0.033333", "0.05"}) {
    SCOPED_TRACE(frameTime);
    auto s = Run("autoplay on\nlevel 0 1\nwait 75\nstate\nquit\n", std::string("fps") + frameTime, "1", frameTime);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NE(s[0]["grades"]["1"], "C");
    EXPECT_NE(s[0]["grades"]["1"], "none");
  }
}

TEST_F(LevelRunTest, LosingTheFocusPausesTheLevelAndRegainingItResumes) {
  auto s = Run("tutorial off\nlevel 0 0\nwait 2\nfocus lost\nwait 3\nstate\nfocus gained\nwait 1\nstate\nquit\n", "data", "11",
               "0.033333");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FLOAT_EQ(s[0]["timeScale"].get<float>(), 0.001f);
  EXPECT_NEAR(s[0]["levelTime"].get<double>(), 2.0, 0.1) << "the level clock stands still";
  EXPECT_TRUE(s[0]["inLevel"].get<bool>());
  EXPECT_FLOAT_EQ(s[1]["timeScale"].get<float>(), 1.0f);
  EXPECT_NEAR(s[1]["levelTime"].get<double>(), 3.0, 0.1);
  // The combo and the fail streak run for the whole level: paused with it, back with it.
  EXPECT_EQ(s[0]["features"], nlohmann::json::array());
  EXPECT_EQ(s[1]["features"], nlohmann::json::parse(R"([{"type": "ContinueScore", "remaining": null},
                                                        {"type": "ContinueFail", "remaining": null}])"));
  EXPECT_TRUE(s[1]["combo"].contains("longest"));
}

}  // namespace
