// The gameplay settings: the authored files load and make sense, the test or production set is
// picked by the root component's flag, levels are numbered, stage points are rounded, curve ranges
// evaluate by mode, and a broken settings file stops the load with one exact message.
#include "support/process_state.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_main.h"
#include "core/game_scene.h"
#include "core/setting_mananger.h"
#include "core/settings/curve_range.h"
#include "core/settings/game_setting.h"
#include "core/settings/level_setting.h"
#include "engine/engine.h"
#include "engine/json_reader.h"
#include "engine/node.h"
#include "engine/resources.h"

namespace hayride {
namespace {

namespace fs = std::filesystem;

// Checks the authored settings and the records they are read into. The fixture puts an empty
// SettingMananger into a fresh engine, and the tests on the real files fill it through
// LoadGameSettings and then look at the production and test sets it holds. The record tests need
// no manager: they build values in code or read small JSON texts through JsonReader. The
// broken-file tests extend the same fixture with a temporary copy of the settings folder, edit one
// place in it, point the resource root at the copy and compare the whole error text.
constexpr const char* kAssets = HAYRIDE_SOURCE_DIR "/assets";

// A SettingMananger on its own node, in a fresh engine.
class SettingsFixture : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Nothing is loaded here: each test calls LoadGameSettings itself, which lets one test look at
  // the manager while it is still empty. The engine is a member, so it exists before this runs and
  // creates the node.
  void SetUp() override {
    hr::Resources::SetRoot(kAssets);
    node_ = hr::Node::Create("Settings");
    mgr_ = node_->AddComponent<SettingMananger>();
  }
  // The resource root is set through a static call and would outlive the test, so it goes back to
  // the real assets even after a test that pointed it elsewhere.
  void TearDown() override { hr::Resources::SetRoot(kAssets); }

  hr::Engine engine_;
  // Plain pointers into the scene, which the fixture does not free. A test that destroys the node
  // must not use either of them afterwards.
  hr::Node* node_ = nullptr;
  SettingMananger* mgr_ = nullptr;
};

// --- the authored files ----------------------------------------------------------------------

using SettingsAssetsTest = SettingsFixture;

TEST_F(SettingsAssetsTest, EveryFileLoadsAndTheFlagPicksTheDataSet) {
  std::string error;
  // This form is given no manager and has to find the one in the scene; most other tests hand
  // theirs over.
  ASSERT_TRUE(LoadGameSettings(error)) << error;
  ASSERT_TRUE(mgr_->gameSetting && mgr_->gameSetting_test);
  EXPECT_EQ(SettingMananger::instance(), mgr_);

  // No root component: production.
  EXPECT_EQ(&mgr_->GetGameSetting(), mgr_->gameSetting.get());
  hr::Node* root = hr::Node::Create("GameMain");
  GameMain* main = root->AddComponent<GameMain>();
  // The flag is looked up on every call: flipping it changes the answer at once, with no reload.
  // Addresses are compared, not values, so two sets with equal contents could not hide a wrong
  // choice.
  main->isTest = true;
  EXPECT_EQ(&mgr_->GetGameSetting(), mgr_->gameSetting_test.get());
  main->isTest = false;
  EXPECT_EQ(&mgr_->GetGameSetting(), mgr_->gameSetting.get());

  // The test set is the quick one.
  const GameSetting& prod = *mgr_->gameSetting;
  const GameSetting& test = *mgr_->gameSetting_test;
  // The longest wait of the test set has to be shorter than the shortest one in production, so the
  // two ranges cannot overlap. With the production minTime of 180, the test maxTime must stay
  // below 180.
  EXPECT_LT(test.eventSetting.maxTime, prod.eventSetting.minTime);
  EXPECT_LT(test.BossSetting.SpawnBossTime, prod.BossSetting.SpawnBossTime);

  // A new player: truck level 0, the first skins, gold for a first farm animal.
  EXPECT_EQ(prod.userDefault.carLvId, 0);
  EXPECT_EQ(prod.userDefault.carSkinId, 0);
  EXPECT_EQ(prod.userDefault.CharacterSkinId, 0);
  EXPECT_GT(prod.userDefault.gold, 0);

  // Check-in and event prizes are numbered by their place.
  for (size_t i = 0; i < prod.checkInSetting.prizes.size(); ++i)
    EXPECT_EQ(prod.checkInSetting.prizes[i].id, int(i));
  // Only the last id is checked here: a list of n prizes has to end with id n - 1.
  EXPECT_EQ(prod.eventPrizeSetting.prizes.back().id, int(prod.eventPrizeSetting.prizes.size()) - 1);
  // There is one entry for each enemy type. A level that names a type without an entry stops the
  // load, as the EnemyWithoutSetting case shows.
  EXPECT_EQ(prod.gameitems.enemys.size(), size_t(kEnemyTypeCount));
}

TEST_F(SettingsAssetsTest, CitiesHaveThirtyLevelsOfTheirOwnAnimals) {
  std::string error;
  ASSERT_TRUE(LoadGameSettings(*mgr_, error)) << error;
  const auto files = SettingsLoader::CityLevelFiles(false);
  ASSERT_EQ(files.size(), 2u);
  // The position in the file list doubles as the city number in the animal check below, so the
  // order of the list matters as well as its length.
  for (size_t city = 0; city < files.size(); ++city) {
    auto levels = SettingsLoader::GetLevelSetting(files[city]);
    ASSERT_TRUE(levels) << files[city];
    ASSERT_GE(levels->levels.size(), 30u);
    for (size_t i = 0; i < levels->levels.size(); ++i) {
      const LevelData& level = levels->levels[i];
      EXPECT_EQ(level.id, int(i));
      for (const ItemData& item : level.Items) {
        int index = EnemySettingIndex(item.type);
        // Integer division puts indices 0 to 5 in city 0 and 6 to 11 in city 1. The test for a
        // negative index is needed because -1 / 6 is 0 in C++, so an unknown type would otherwise
        // pass as an animal of city 0.
        EXPECT_TRUE(index >= 0 && index / 6 == int(city)) << level.name << ": six animals per city";
      }
    }
  }
  // These files only have to load; the level count, the ids and the animals per city are not
  // checked for them.
  for (std::string_view rel : SettingsLoader::CityLevelFiles(true))
    EXPECT_TRUE(SettingsLoader::GetLevelSetting(rel)) << rel;
}

// A launched animal should rise from below the view and peak in its upper third after 1 to 1.5
// seconds, inside the view's width: checked for the extreme impulses and every animal's mass.
TEST_F(SettingsAssetsTest, LaunchesPeakInTheUpperThirdOfTheView) {
  std::string error;
  ASSERT_TRUE(LoadGameSettings(*mgr_, error)) << error;
  for (const auto* set : {mgr_->gameSetting.get(), mgr_->gameSetting_test.get()}) {
    const GameSetting& g = *set;
    const float g0 = 9.81f;
    const float halfHeight = g.CameraData.OrthoSize;
    const float top = g.CameraData.position.y + halfHeight;
    // The view is 2 * halfHeight tall, so a third of it is 2 * halfHeight / 3. With a half height
    // of 5 and the camera at y 0, the top is 5 and the upper third starts at about 1.67.
    const float upperThird = top - 2.0f * halfHeight / 3.0f;
    const ItemSpawnSetting& s = g.spawnSetting;
    // Even the highest spawn offset has to stay under the bottom edge, or animals would pop up in
    // sight.
    EXPECT_LT(s.spawnPosition.y + s.spawnOffset.y, g.CameraData.position.y - halfHeight)
        << "spawn below the view";
    for (const EnemySetting& e : g.gameitems.enemys) {
      // Checking the ends of the force and offset ranges is enough: for upward launches, peak time
      // and height both grow steadily with the force, and the offset just shifts the height.
      for (float fy : {s.forceYmin, s.forceYmax}) {
        for (float dy : {-s.spawnOffset.y, s.spawnOffset.y}) {
          // The force acts as an impulse, so dividing it by the mass gives the launch speed; a
          // heavier animal needs more force for the same height.
          float vy = fy / e.mass;
          float peakTime = vy / g0;
          // The height gained is v * v / (2 * g). A launch speed of 12 peaks after about 1.22 s
          // and rises about 7.34 units above the spawn point.
          float peak = s.spawnPosition.y + dy + vy * vy / (2 * g0);
          EXPECT_GE(peakTime, 1.0f) << e.soundSetting.clip.name;
          // The limit leaves a little room above 1.5 s. Together with the lower limit it keeps
          // launch speeds between 9.81 and about 15.2.
          EXPECT_LE(peakTime, 1.55f) << e.soundSetting.clip.name;
          EXPECT_GE(peak, upperThird) << e.soundSetting.clip.name;
          // Half the stage 3 size is added because the peak is that of the animal's centre, while
          // its upper edge must stay in view too.
          EXPECT_LE(peak + e.stage3.size / 2, top) << e.soundSetting.clip.name << " leaves the view";
        }
      }
      // At the reference shape, on a 4:3 tablet and on a 21:9 phone.
      for (float aspect : {16.0f / 9.0f, 4.0f / 3.0f, 21.0f / 9.0f}) {
        // The camera size fixes the height, so only the width follows the aspect. A half height of
        // 5 gives half widths of about 8.89, 6.67 and 11.67 for the three shapes.
        const float halfWidth = halfHeight * aspect;
        // SpawnPointX takes the full width of the view, hence the doubling. It is asked again for
        // each aspect because the spawn point may depend on the width.
        const float spawnX = GameScene::SpawnPointX(g, 2 * halfWidth);
        for (float fx : {s.forceXmin, s.forceXmax}) {
          for (float dx : {-s.spawnOffset.x, s.spawnOffset.x}) {
            EXPECT_LT(spawnX + dx, halfWidth) << "launched outside a view of aspect " << aspect;
            // This is the sideways position at the peak of the strongest launch: horizontal speed
            // fx / mass times the rise time forceYmax / mass / g0. With mass 1, fx -3 and
            // forceYmax 12, the animal drifts about 3.67 units to the left. The fall after the
            // peak is not covered.
            float x = spawnX + dx + fx / e.mass * (s.forceYmax / e.mass / g0);
            EXPECT_GT(x, -halfWidth) << aspect;
            EXPECT_LT(x, halfWidth) << aspect;
          }
        }
      }
    }
  }
}

TEST_F(SettingsAssetsTest, BeforeLoadingTheManagerAnswersAnEmptyRecord) {
  // GetGameSetting returns a reference, so it needs a record to refer to even when none is loaded;
  // GetCitySetting returns a pointer and can answer null.
  EXPECT_EQ(mgr_->GetGameSetting().gameitems.enemys.size(), 0u);
  EXPECT_EQ(mgr_->GetCitySetting(), nullptr);
  hr::Node::Destroy(node_);
  // A frame runs after the destroy so that the manager is gone from the scene before the load
  // looks for one.
  engine_.StepFrames(1);
  std::string error;
  EXPECT_FALSE(LoadGameSettings(error));
  EXPECT_EQ(error, "no SettingMananger in the scene to hold the settings");
}

// --- records ---------------------------------------------------------------------------------

TEST(SettingsLevelTest, IdsFollowTheListAndNewLevelsHaveTheirDefaults) {
  LevelSetting setting;
  setting.levels.resize(3);
  // Every id starts out as 7, so the result shows that AssignIds overwrites existing ids and does
  // not merely fill in unset ones.
  for (auto& l : setting.levels) l.id = 7;
  setting.AssignIds();
  EXPECT_EQ(setting.levels[0].id, 0);
  EXPECT_EQ(setting.levels[1].id, 1);
  EXPECT_EQ(setting.levels[2].id, 2);

  // A const object without an initialiser compiles only if its type supplies the starting values,
  // so taking a default away can break the build here before any check runs.
  const LevelData fresh;
  EXPECT_EQ(fresh.TotalTime, 60);
  for (float v : {fresh.bonusMultiplier, fresh.multiplier, fresh.comboMultiple, fresh.bossComboMultiple,
                  fresh.Interval, fresh.Probability, fresh.ResuceInterval, fresh.ResuceProbability,
                  fresh.PropInterval, fresh.PropProbability})
    EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(fresh.DangerousTime, 0.0f);
  EXPECT_FALSE(fresh.Boss);
  const ItemData item;
  EXPECT_EQ(item.Weight, 1);
  EXPECT_EQ(item.ResuceWeight, 1);

  // Read from a file: members with a default may be left out, ids come from the order.
  hr::Json doc = hr::Json::parse(R"({"levels": [
    {"name": "a", "ExpectScore": 100, "intervalCurve": {"mode": "constant", "constantMax": 1},
     "Items": [{"type": "Enemy1", "interval": 0}], "abilitys": [],
     "propIntervalCurve": {"mode": 0, "constantMax": 1}, "propItems": []},
    {"name": "b", "TotalTime": 30, "ExpectScore": 100, "Boss": true,
     "intervalCurve": {"mode": "constant", "constantMax": 1},
     "Items": [{"type": "Enemy7", "interval": 0, "Weight": 0}], "abilitys": [{"type": "Ballon", "interval": 3}],
     "propIntervalCurve": {"mode": "constant", "constantMax": 1},
     "propItems": [{"type": "BombProp", "interval": 1}]}]})");
  LevelSetting read;
  hr::JsonReader r(doc, "levels.json");
  // The text gives the curve mode both as a name and as a number, and both have to be accepted.
  // Read reports nothing by itself; mistakes gather in the reader, so IsOk has to be asked before
  // the values are used.
  r.Read(read);
  ASSERT_TRUE(r.IsOk()) << r.AllErrors();
  ASSERT_EQ(read.levels.size(), 2u);
  EXPECT_EQ(read.levels[1].id, 1);
  EXPECT_EQ(read.levels[0].TotalTime, 60);
  EXPECT_EQ(read.levels[0].Items[0].Weight, 1);
  // An explicit 0 has to survive and not be mistaken for a missing member, which would turn it
  // into the default of 1.
  EXPECT_EQ(read.levels[1].Items[0].Weight, 0);
  EXPECT_EQ(read.levels[1].abilitys[0].type, AbilityType::Ballon);
  EXPECT_EQ(read.levels[1].propItems[0].type, GameItemType::BombProp);
}

// Inputs of SetUpPoints, then the two results expected. Each result is the base plus base times
// multiplier, rounded: 10 with 0.25 gives 12.5 and so 12.
struct StagePointsCase {
  float scoreMulti;
  int score;
  float punishHpMulti;
  int punishScore;
  int point;
  int punishPoint;
};
class SettingsStagePoints : public ::hayride::testing_support::ProcessStateTestWithParam<StagePointsCase> {};
TEST_P(SettingsStagePoints, RoundHalvesToEven) {
  const StagePointsCase& c = GetParam();
  const EnemyStageSetting stage;  // shared by every enemy of a type, so it is set up through const
  // Both points are written through a const object, so these two fields must stay writable there.
  stage.SetUpPoints(c.scoreMulti, c.score, c.punishHpMulti, c.punishScore);
  EXPECT_EQ(stage.point, c.point);
  EXPECT_EQ(stage.punishPoint, c.punishPoint);
}
// Halves are tried in both directions, 12.5 down to 12 and 7.5 up to 8, because always rounding
// halves up or always down would pass only some of them. The 0.3 row gives 26 even though 0.3 has
// no exact float value, and a multiplier of -1 cancels the base to 0.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsStagePoints,
                         ::testing::Values(StagePointsCase{0, 10, 0, 5, 10, 5},  // stage 1: the base values
                                           StagePointsCase{0.25f, 10, 0.5f, 3, 12, 4},  // 12.5 → 12, 4.5 → 4
                                           StagePointsCase{0.5f, 5, 0.25f, 6, 8, 8},  // 7.5 → 8, 7.5 → 8
                                           StagePointsCase{0.3f, 20, 1.0f, 7, 26, 14},
                                           StagePointsCase{-1.0f, 12, -0.5f, 0, 0, 0}));

// A curve range as JSON text, the time to evaluate it at and the value expected there.
struct CurveCase {
  const char* name;
  const char* json;
  float t;
  float value;
};
class SettingsCurveRange : public ::hayride::testing_support::ProcessStateTestWithParam<CurveCase> {};
TEST_P(SettingsCurveRange, EvaluateAt) {
  const CurveCase& c = GetParam();
  hr::Json doc = hr::Json::parse(c.json);
  CurveRange range;
  hr::JsonReader r(doc, "curve.json");
  r.Read(range);
  ASSERT_TRUE(r.IsOk()) << r.AllErrors();
  // Curve values come from float arithmetic, so they are compared with a small tolerance.
  EXPECT_NEAR(range.Evaluate(c.t), c.value, 1e-5f);
}
// A line from 0 to 2 over ten seconds as the upper curve, a different lower one.
#define UPPER \
  R"("curveMax": {"keys": [{"time": 0, "value": 0, "out": 0.2}, {"time": 10, "value": 2, "in": 0.2}]})"
// The lower curve stays at 5, far from the upper one, so picking the wrong curve shows: in the
// TwoCurves case at time 5 it would give 10 where 2 is expected.
#define LOWER R"("curveMin": {"keys": [{"time": 0, "value": 5}]})"
// The upper curve has slope 0.2 at both keys, which makes it a straight line worth 1 at time 5. A
// multiplier of 1.5 turns that into 1.5, and past the last key the value 2 is held, giving 3 at
// time 20. With two constants the larger one is returned whatever the time, so nothing here is
// random.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsCurveRange,
    ::testing::Values(
        CurveCase{"ConstantIgnoresTheCurves",
                  R"({"mode": "constant", "constantMin": 1, "constantMax": 3, )" UPPER "}", 5, 3},
        CurveCase{"CurveScaledByTheMultiplier", R"({"mode": "curve", "curveMultiplier": 1.5, )" UPPER "}", 5,
                  1.5f},
        CurveCase{"CurveFlatBeyondItsLastKey", R"({"mode": "curve", "curveMultiplier": 1.5, )" UPPER "}", 20,
                  3},
        CurveCase{"CurveMultiplierDefaultsToOne", R"({"mode": 1, )" UPPER "}", 10, 2},
        CurveCase{"TwoCurvesUsesTheUpperOne",
                  R"({"mode": "twoCurves", "curveMultiplier": 2, )" LOWER ", " UPPER "}", 5, 2},
        CurveCase{"TwoConstantsAtStart", R"({"mode": "twoConstants", "constantMin": 1, "constantMax": 4})", 0,
                  4},
        CurveCase{"TwoConstantsLate", R"({"mode": 3, "constantMin": 1, "constantMax": 4})", 1000, 4}),
    [](const auto& info) { return std::string(info.param.name); });
#undef UPPER
#undef LOWER

TEST(SettingsCurveRangeCode, BuiltInCode) {
  EXPECT_EQ(CurveRange{}.Evaluate(3), 0.0f);
  EXPECT_EQ(CurveRange::FromConstants(1, 1).Evaluate(42), 1.0f);  // the rescue's "1 everywhere"
  // The line runs from 1 at time 0 to 2 at time 30, and the multiplier 2 makes the end value 4.
  EXPECT_EQ(CurveRange::FromCurve(hr::Curve::Linear(0, 1, 30, 2), 2).Evaluate(30), 4.0f);
  CurveRange unknown = CurveRange::FromConstant(7);
  // A mode outside 0 to 3 falls back to the constant and does not fail.
  unknown.mode = 9;
  EXPECT_EQ(unknown.Evaluate(0), 7.0f);
}

// --- broken settings files -------------------------------------------------------------------

// One edit of a copy of the real settings and the message the load must stop with. In
// `expected`, "<rel>" stands for how messages name that file. A null `pointer` deletes the file;
// a null `value` removes the member.
struct BadFile {
  // Becomes part of the test's name and of its temporary folder, so it must be unique and made of
  // letters and digits.
  const char* name;
  // Path below the assets root, with its settings/ folder.
  const char* file;
  // A JSON pointer, with list places counted from 0: /levels/1/Items/0 is the first item of the
  // second level.
  const char* pointer;
  // This is parsed as JSON, so a string needs quotes of its own inside the literal, as in
  // R"("high")".
  const char* value;
  // The complete message. A fault in a file that game.json refers to names both files, the
  // referring one first.
  const char* expected;
};

class SettingsBrokenFiles : public SettingsFixture, public ::testing::WithParamInterface<BadFile> {
 protected:
  // The base goes first and leaves the root on the real assets; the test body switches to the copy
  // only after its edit.
  void SetUp() override {
    SettingsFixture::SetUp();
    // The process id and the case name keep test processes running side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("hayride_settings_" + std::to_string(::getpid()) + "_" + GetParam().name);
    // A folder left by an earlier run with the same process id would make the copy fail on files
    // that already exist.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Only the settings are copied; the other asset folders are absent under the temporary root.
    fs::copy(fs::path(kAssets) / "settings", dir_ / "settings", fs::copy_options::recursive);
  }
  void TearDown() override {
    // The root is moved back before the folder is deleted, so it never points at a folder that is
    // gone.
    SettingsFixture::TearDown();
    fs::remove_all(dir_);
  }

  void Edit(const BadFile& c) {
    fs::path file = dir_ / c.file;
    if (!c.pointer) {
      fs::remove(file);
      return;
    }
    std::ifstream in(file);
    hr::Json doc = hr::Json::parse(in);
    // The file is closed here because the same path is opened again for writing below.
    in.close();
    hr::Json::json_pointer at(c.pointer);
    if (c.value) {
      // Indexing by pointer creates a member that is not there yet, which is how cases such as
      // Weigth or an authored id add a field; an existing member is replaced.
      doc[at] = hr::Json::parse(c.value);
    } else {
      // Erasing works on the container, so the parent is looked up and the last part of the
      // pointer is used as a key in an object, or converted to a number in a list.
      hr::Json& parent = doc[at.parent_pointer()];
      if (parent.is_array())
        parent.erase(std::stoul(at.back()));
      else
        parent.erase(at.back());
    }
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the load reads it.
    std::ofstream(file) << doc.dump(2);
  }

  // Replaces every "<rel>" by the file's display name under the temporary root.
  static std::string Expand(std::string text) {
    // The search starts from the front after each replacement, so a message naming two files gets
    // both expanded. It ends only because display names hold no '<', and every '<' in an expected
    // text needs its closing '>'.
    for (size_t open; (open = text.find('<')) != std::string::npos;) {
      size_t close = text.find('>', open);
      text.replace(open, close - open + 1,
                   hr::Resources::DisplayName(text.substr(open + 1, close - open - 1)));
    }
    return text;
  }

  fs::path dir_;
};

TEST_P(SettingsBrokenFiles, StopWithOneClearMessage) {
  const BadFile& c = GetParam();
  Edit(c);
  // This has to come before Expand is called, since display names are worked out under the current
  // root.
  hr::Resources::SetRoot(dir_);
  std::string error;
  EXPECT_FALSE(LoadGameSettings(*mgr_, error));
  // Comparing for equality also catches a second error added to the text, which a search for a
  // part would miss.
  EXPECT_EQ(error, Expand(c.expected));
  // Nothing half-read is kept.
  EXPECT_FALSE(mgr_->gameSetting);
  // Both sets stay empty even when only one is at fault: the BossWithoutTime case breaks
  // game_test.json, and the production set is still not kept.
  EXPECT_FALSE(mgr_->gameSetting_test);
}

// Many messages quote values from the shipped files, such as minTime 180, Grade_A 0.75, 7 prizes
// or a TotalTime of 25, so retuning those settings means updating the cases. A fault can also be
// reported away from the edit: raising Grade_B to 0.8 is reported at Grade_A, whose 0.75 is now
// too low, and switching a curve mode to twoCurves is reported as a missing curveMin.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsBrokenFiles,
    ::testing::Values(
        // missing or misspelt members
        BadFile{"MissingField", "settings/game.json", "/GameSpeed", nullptr,
                "<settings/game.json>: $.GameSpeed: missing required field"},
        BadFile{"MissingNestedField", "settings/game_test.json", "/BossSetting/Velocity", nullptr,
                "<settings/game_test.json>: $.BossSetting.Velocity: missing required field"},
        BadFile{"MisspeltOptionalField", "settings/levels/city_0.json", "/levels/1/Items/0/Weigth", "3",
                "<settings/levels/city_0.json>: $.levels[1].Items[0].Weigth: unknown field"},
        BadFile{
            "AuthoredLevelId", "settings/levels/city_1.json", "/levels/2/id", "2",
            "<settings/levels/city_1.json>: $.levels[2].id: is the level's place in the list; leave it out"},
        BadFile{
            "AuthoredStagePoint", "settings/items.json", "/enemys/0/stage1/point", "10",
            "<settings/game.json>: $.gameitems: <settings/items.json>: $.enemys[0].stage1.point: is worked "
            "out from the farm animal when the enemy is set up; leave it out"},
        // wrong types
        BadFile{"WrongType", "settings/game.json", "/spawnSetting/forceYmin", R"("high")",
                R"(<settings/game.json>: $.spawnSetting.forceYmin: expected a number, got "high")"},
        BadFile{"FractionForAnInteger", "settings/game.json", "/eventSetting/lostTime", "1.5",
                "<settings/game.json>: $.eventSetting.lostTime: expected an integer, got 1.5"},
        BadFile{"ElementNotAnObject", "settings/levels/city_0.json", "/levels/2/Items/1", R"("Enemy2")",
                R"(<settings/levels/city_0.json>: $.levels[2].Items[1]: expected an object, got "Enemy2")"},
        // out of range
        BadFile{"ProbabilityAboveOne", "settings/levels/city_0.json", "/levels/3/Probability", "1.5",
                "<settings/levels/city_0.json>: $.levels[3].Probability: must be at most 1, got 1.5"},
        BadFile{"ZeroInterval", "settings/levels/city_0.json", "/levels/0/Interval", "0",
                "<settings/levels/city_0.json>: $.levels[0].Interval: must be greater than 0, got 0"},
        BadFile{"ZeroExpectScore", "settings/levels/city_1.json", "/levels/14/ExpectScore", "0",
                "<settings/levels/city_1.json>: $.levels[14].ExpectScore: must be greater than 0, got 0"},
        BadFile{"DangerAfterTheClock", "settings/levels/city_0_test.json", "/levels/3/DangerousTime", "30",
                "<settings/levels/city_0_test.json>: $.levels[3].DangerousTime: must be below TotalTime "
                "(30), got 30"},
        BadFile{"EventWaitsReversed", "settings/game.json", "/eventSetting/maxTime", "100",
                "<settings/game.json>: $.eventSetting.maxTime: must be at least minTime (180), got 100"},
        BadFile{"GradesOutOfOrder", "settings/game.json", "/ScoreGradeData/Grade_B", "0.8",
                "<settings/game.json>: $.ScoreGradeData.Grade_A: must be at least Grade_B (0.8), got 0.75"},
        BadFile{"NestedSizeZero", "settings/items.json", "/enemys/4/stage2/size", "0",
                "<settings/game.json>: $.gameitems: <settings/items.json>: $.enemys[4].stage2.size: must be "
                "greater than 0, got 0"},
        BadFile{
            "MoreCheckInsThanPrizes", "settings/check_in.json", "/Times", "9",
            "<settings/game.json>: $.checkInSetting: <settings/check_in.json>: $.Times: must be at most the "
            "number of prizes (7), got 9"},
        // enums by name
        BadFile{
            "BadLanguage", "settings/game.json", "/userDefault/language", R"("fr")",
            R"(<settings/game.json>: $.userDefault.language: expected one of "zh_cn", "en", "zh_tw", got "fr")"},
        BadFile{
            "BadCurveMode", "settings/levels/city_1.json", "/levels/0/intervalCurve/mode", R"("linear")",
            R"(<settings/levels/city_1.json>: $.levels[0].intervalCurve.mode: expected one of "constant", )"
            R"("curve", "twoCurves", "twoConstants", got "linear")"},
        BadFile{
            "PowerUpAmongEnemies", "settings/levels/city_0.json", "/levels/0/Items/0/type", R"("SlowProp")",
            R"(<settings/levels/city_0.json>: $.levels[0].Items[0].type: expected an enemy type (Enemy1 to )"
            R"(Enemy12), got "SlowProp")"},
        BadFile{
            "PrizeWithoutOperator", "settings/check_in.json", "/prizes/1/type", R"("Offline")",
            R"(<settings/game.json>: $.checkInSetting: <settings/check_in.json>: $.prizes[1].type: a check-in )"
            R"(prize cannot be "Offline" (one of "Gold", "CarSkin", "Diamond", "RoleSkin"))"},
        // bad nested records
        BadFile{"CurveModeWithoutItsCurve", "settings/levels/city_0.json", "/levels/5/intervalCurve/mode",
                R"("twoCurves")",
                "<settings/levels/city_0.json>: $.levels[5].intervalCurve.curveMin: missing required field"},
        BadFile{"CurveWithoutKeys", "settings/skills/swipe.json", "/artCurve/keys", "[]",
                "<settings/game.json>: $.swipeSkillSetting: <settings/skills/swipe.json>: $.artCurve.keys: a "
                "curve needs at least one key"},
        BadFile{
            "SpriteOutsideTheAssets", "settings/items.json", "/enemys/0/stage1/spriteNormal",
            R"("../secret.svg")",
            R"(<settings/game.json>: $.gameitems: <settings/items.json>: $.enemys[0].stage1.spriteNormal: )"
            R"(asset path "../secret.svg" leaves the assets folder)"},
        BadFile{"TwoWeaponsOneProduct", "settings/skills/pat.json", "/ProductId", "0",
                "<settings/game.json>: $.patSkill: ProductId 0 is already the product of swipeSkillSetting"},
        // across files
        BadFile{"MissingReferencedFile", "settings/game.json", "/gameitems", R"("settings/nope.json")",
                "<settings/game.json>: $.gameitems: <settings/nope.json>: cannot open (No such file or "
                "directory)"},
        BadFile{"MissingLevelFile", "settings/levels/city_1.json", nullptr, nullptr,
                "<settings/levels/city_1.json>: cannot open (No such file or directory)"},
        BadFile{
            "EnemyWithoutSetting", "settings/items.json", "/enemys", R"([])",
            R"(<settings/levels/city_0.json>: $.levels[0].Items[0].type: the game settings have no enemy )"
            R"(setting for "Enemy1" (gameitems.enemys has 0))"},
        BadFile{"BossWithoutTime", "settings/game_test.json", "/BossSetting/SpawnBossTime", "40",
                "<settings/levels/city_0_test.json>: $.levels[2].TotalTime: must be above "
                "BossSetting.SpawnBossTime (40) for a boss level, got 25"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hayride
