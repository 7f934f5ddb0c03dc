// The level content and its ramp table: every city's levels ramp smoothly with an S in reach,
// docs/levels.md matches the current levels, and the ramp tool aggregates what the bot reports.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "economy/city_setting.h"
#include "economy/product.h"
#include "economy/store_setting.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "support/binary_runner.h"
#include "util/level_table.h"

namespace hayride {
namespace {

namespace fs = std::filesystem;
constexpr const char* kAssets = HAYRIDE_SOURCE_DIR "/assets";

std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Spawn attempts of a level: one per (interval × its curve) until spawning stops, none during
// the dangerous-time pause.
double Launches(const LevelData& l, const GameSetting& g) {
  double t = 0, n = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    t += l.Interval * l.intervalCurve.Evaluate(static_cast<float>(t));
    if (t > l.TotalTime - g.SpawnOverTime) break;
    if (l.DangerousTime > 0 && t >= l.DangerousTime && t < l.DangerousTime + g.DangerousPauseTime) continue;
    n += l.Probability;
  }
  return n;
}

class LevelContentTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    hr::Resources::SetRoot(kAssets);
    mgr_ = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
    std::string error;
    ASSERT_TRUE(LoadGameSettings(*mgr_, error)) << error;
  }
  hr::Engine engine_;
  SettingMananger* mgr_ = nullptr;
};

// Each level asks for a little more than the one before, and its S needs at least 60 % of what
// it launches at the farm's first stage (no give-away) and at most 75 % at its third, where an
// animal is worth half as much again (in reach), with no jumps between neighbours.
TEST_F(LevelContentTest, EveryCityRampsSmoothlyWithAnSInReach) {
  const GameSetting& g = *mgr_->gameSetting;
  const GoldStoreSetting& store = *mgr_->goldStoreSetting;
  for (const CityData& city : mgr_->citySetting->citys) {
    const auto& levels = city.levelSetting->levels;
    ASSERT_GE(levels.size(), 30u);
    double previousShare = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
      const LevelData& l = levels[i];
      SCOPED_TRACE("city " + std::to_string(city.id) + " level " + l.name);
      double points = 0;
      for (const ItemData& item : l.Items) {
        const EnemySetting& e = g.gameitems.enemys[static_cast<size_t>(EnemySettingIndex(item.type))];
        const FarmAnimal& a = store.farmAnimal[static_cast<size_t>(e.ProductId)];
        points += a.score * (a.stage1.scoreMulti + 1);
      }
      points /= static_cast<double>(l.Items.size());
      const double share = l.ExpectScore / (Launches(l, g) * points * (l.bonusMultiplier + 1));
      EXPECT_GE(share, 0.6);
      EXPECT_LE(share / 1.5, 0.75);
      if (l.DangerousTime > 0) {
        EXPECT_LT(l.DangerousTime + g.DangerousPauseTime, l.TotalTime - g.SpawnOverTime) << "a pause after spawning ends";
      }
      if (i == 0) {
        previousShare = share;
        continue;
      }
      const LevelData& p = levels[i - 1];
      EXPECT_GE(l.ExpectScore, p.ExpectScore);
      EXPECT_GE(l.TotalTime, p.TotalTime);
      EXPECT_LE(l.Interval, p.Interval);
      EXPECT_GE(l.Probability, p.Probability);
      EXPECT_GE(l.Items.size(), p.Items.size()) << "animals met stay in the mix";
      EXPECT_LT(std::abs(share - previousShare), 0.06) << "a jump in difficulty";
      previousShare = share;
    }
  }
}

// docs/levels.md is rebuilt from the current levels with the measurements it holds (matched by
// each level's key): a level changed since it was measured, a level added or removed, or a
// hand edit shows up as a difference.
TEST(LevelTable, TheRampTableIsCurrent) {
  std::string error;
  LevelTableInput input = LoadLevelTableInput(kAssets, error);
  ASSERT_FALSE(input.cities.empty()) << error;
  const fs::path path = HAYRIDE_SOURCE_DIR "/docs/levels.md";
  const std::string committed = ReadText(path);
  const std::string table = BuildLevelTable(input, ParseLevelMeasures(committed));
  const char* write = std::getenv("HAYRIDE_WRITE_DOCS");
  if (write && std::string(write) == "1") {
    std::ofstream(path) << table;
    GTEST_SKIP() << "wrote " << path;
  }
  ASSERT_FALSE(committed.empty()) << path << " is missing: run build/hayride-levels (or HAYRIDE_WRITE_DOCS=1)";
  EXPECT_EQ(committed, table) << "docs/levels.md is out of date: run build/hayride-levels after changing levels";
}

TEST(LevelTable, MeasurementsSurviveTheRoundTripAndStayWithTheirKey) {
  nlohmann::json a = nlohmann::json::parse(R"({"name": "1-1", "TotalTime": 40, "ExpectScore": 130, "Interval": 1.6,
      "Probability": 0.82, "Items": [{"type": "Enemy1"}, {"type": "Enemy1"}], "propItems": [], "DangerousTime": 22})");
  nlohmann::json b = a;
  b["name"] = "1-2";
  b["ExpectScore"] = 140;
  LevelTableInput input;
  input.cities.push_back({"Valley", nlohmann::json::array({a, b})});
  input.itemName = [](const std::string& t) { return t == "Enemy1" ? std::string("Chicken") : t; };
  ASSERT_NE(LevelKey(a), LevelKey(b));
  struct {
    LevelMeasure m;
    const char* passed;
    const char* grade;
  } cases[] = {
      {{10, 9, 2.4}, "9/10 (90 %)", "2.40 (A)"},
      {{8, 0, 0}, "0/8 (0 %)", "0.00 (C)"},
      {{3, 3, 2.4951}, "3/3 (100 %)", "2.50 (S)"},  // rounded once: number and letter agree
  };
  for (const auto& c : cases) {
    const std::string table = BuildLevelTable(input, {{LevelKey(a), c.m}});
    EXPECT_NE(table.find(std::string("| ") + c.passed + " | " + c.grade + " | " + LevelKey(a)), std::string::npos) << table;
    EXPECT_NE(table.find("| 1-1 | 40 | 130 | 1.60 | 0.82 | Chicken | — | 22 s |"), std::string::npos) << table;
    EXPECT_NE(table.find("| — | — | " + LevelKey(b)), std::string::npos) << "1-2 was not measured";
    EXPECT_EQ(BuildLevelTable(input, ParseLevelMeasures(table)), table);
  }
}

// The tool against a stand-in game binary whose bot passes with grade A on odd seeds and loses
// on even ones, and never settles level 2 of city 1; and against one without the bot.
class RampToolTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hayride-ramp-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets/settings/levels");
    fs::create_directories(dir_ / "assets/localization");
    auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(dir_ / p) << text; };
    write("assets/settings/city.json",
          R"({"citys": [{"name": "city.0.name", "levelSetting": "settings/levels/a.json"},
                        {"name": "city.1.name", "levelSetting": "settings/levels/b.json"}]})");
    write("assets/settings/levels/a.json", R"({"levels": [{"name": "1-1", "TotalTime": 3}]})");
    write("assets/settings/levels/b.json",
          R"({"levels": [{"name": "2-1", "TotalTime": 3}, {"name": "2-2", "TotalTime": 2}]})");
    write("assets/settings/items.json", R"({"enemys": []})");
    write("assets/localization/en.json", R"({"texts": {"city.0.name": "Valley", "city.1.name": "Town"}})");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A shell script that answers --help and plays the `level` line of its script.
  fs::path FakeGame(bool withBot) {
    fs::path p = dir_ / "fake-game";
    std::ofstream s(p);
    s << "#!/bin/sh\n"
         "if [ \"$1\" = --help ]; then echo 'usage: hayride [--headless] "
      << (withBot ? "[--autoplay]" : "") << "'; echo '  level CITY INDEX   start a level'; exit 0; fi\n"
         "seed=0; script=''\n"
         "while [ $# -gt 0 ]; do case \"$1\" in --seed) seed=$2; shift;; --script) script=$2; shift;; esac; shift; done\n"
         "set -- $(head -n 1 \"$script\")\n"
         "city=$2; level=$3\n"
         "echo '{\"frame\":1,\"settled\":false,\"hp\":10,\"grade\":-1}'\n"
         "if [ \"$city\" = 1 ] && [ \"$level\" = 1 ]; then exit 3; fi\n"
         "if [ $((seed % 2)) = 1 ]; then echo '{\"frame\":2,\"settled\":true,\"hp\":4,\"grade\":2}';\n"
         "else echo '{\"frame\":2,\"settled\":true,\"hp\":0,\"grade\":0}'; fi\n"
         "exit 3\n";
    s.close();
    fs::permissions(p, fs::perms::owner_all);
    return p;
  }

  testsupport::RunResult RunTool(const fs::path& game) {
    return testsupport::RunBinary(HAYRIDE_LEVELS_TOOL,
                                  {"--binary", game.string(), "--assets", (dir_ / "assets").string(), "--out",
                                   (dir_ / "levels.md").string(), "--seeds", "4", "--jobs", "3", "--truck", "keep"},
                                  dir_);
  }

  fs::path dir_;
};

TEST_F(RampToolTest, AggregatesEveryLevelOverItsSeeds) {
  auto r = RunTool(FakeGame(true));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("city 1 level 2: 4 run(s) never settled"), std::string::npos) << r.err;
  const std::string doc = ReadText(dir_ / "levels.md");
  std::string error;
  LevelTableInput input = LoadLevelTableInput((dir_ / "assets").string(), error);
  ASSERT_EQ(input.cities.size(), 2u) << error;
  auto measures = ParseLevelMeasures(doc);
  const LevelMeasure passHalf{4, 2, 1.0};  // two A (2 stars) and two losses (0) over four runs
  const LevelMeasure neverSettled{4, 0, 0};
  EXPECT_EQ(measures[LevelKey(input.cities[0].levels[0])], passHalf);
  EXPECT_EQ(measures[LevelKey(input.cities[1].levels[0])], passHalf);
  EXPECT_EQ(measures[LevelKey(input.cities[1].levels[1])], neverSettled);
  EXPECT_NE(doc.find("## Town (city 1)"), std::string::npos);
}

TEST_F(RampToolTest, ABinaryWithoutTheBotIsSkippedAndNothingWritten) {
  auto r = RunTool(FakeGame(false));
  EXPECT_EQ(r.code, 77);
  EXPECT_NE(r.err.find("skipped: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--autoplay"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "levels.md"));
}

}  // namespace
}  // namespace hayride
