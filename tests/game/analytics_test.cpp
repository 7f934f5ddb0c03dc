// Analytics: the event name table, numbered names and level labels, the MyGameTrack facade, and
// the JSON-lines tracker behind --analytics-log.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/json_reader.h"
#include "engine/log.h"
#include "services/analytics/game_track.h"
#include "services/analytics/json_lines_tracker.h"

namespace hayride {
namespace {

namespace fs = std::filesystem;

// Collects Error messages for as long as the object lives, so a test can compare them after the
// calls it makes. The log sink is shared by the whole process: a second instance alive at the same
// time would take the messages away from the first.
class LogLines {
 public:
  LogLines() {
    hr::Log::SetMinLevel(hr::LogLevel::Info);
    hr::Log::SetSink([this](hr::LogLevel level, std::string_view m) {
      if (level == hr::LogLevel::Error) errors.emplace_back(m);
    });
  }
  // The sink lambda holds `this`, so it has to go before the vector does; a later log line would
  // otherwise write into a destroyed object.
  ~LogLines() { hr::Log::SetSink({}); }
  std::vector<std::string> errors;
};

TEST(TrackEventNameTest, EveryNameOfTheTable) {
  // The right-hand column spells each value out, so an edited constant fails here. A value ending
  // in an underscore is a prefix that gets something appended, as CheckIn_ becomes CheckIn_1 in
  // the next test.
  struct Row {
    std::string_view constant, value;
  } rows[] = {
      {TrackEventName::LevelPass, "LevelPass_"},
      {TrackEventName::LevelFail, "LevelFail_"},
      {TrackEventName::BtnFarmClick, "BtnFarmClick"},
      {TrackEventName::BtnWeaponClick, "BtnWeaponClick"},
      {TrackEventName::BtnTruckClick, "BtnTruckClick"},
      {TrackEventName::BtnGoldClick, "BtnGoldClick"},
      {TrackEventName::BtnDiamondClick, "BtnDiamondClick"},
      {TrackEventName::BtnShopClick, "BtnShopClick"},
      {TrackEventName::BtnRoleClick, "BtnRoleClick"},
      {TrackEventName::BtnCarClick, "BtnCarClick"},
      {TrackEventName::BtnMapClick, "BtnMapClick"},
      {TrackEventName::BtnAchievementClick, "BtnAchievementClick"},
      {TrackEventName::BtnIllustrationClick, "BtnIllustrationClick"},
      {TrackEventName::BtnRadioClick, "BtnRadioClick"},
      {TrackEventName::ChickenCount, "ChickenCount_"},
      {TrackEventName::CheckIn, "CheckIn_"},
      {TrackEventName::CarLv, "CarLv"},
      {TrackEventName::WeaponSizeLv, "WeaponSizeLv_"},
      {TrackEventName::WeaponDurationLv, "WeaponDurationLv_"},
      {TrackEventName::IncomeProduct, "IncomeProduct_"},
      {TrackEventName::RoleSkin_Buy, "RoleSkin_Buy_"},
      {TrackEventName::RoleSkin_Use, "RoleSkin_Use_"},
      {TrackEventName::CarSkin_Buy, "CarSkin_Buy_"},
      {TrackEventName::CarSkin_Use, "CarSkin_Use_"},
      {TrackEventName::StarCount, "StarCount"},
      {TrackEventName::WeaponUseInPlay, "WeaponUseInPlay_"},
      {TrackEventName::SettleAd, "SettleAd"},
      {TrackEventName::RadioAd, "RadioAd"},
      {TrackEventName::OfflineAd, "OfflineAd"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.constant, r.value);
}

TEST(TrackEventNameTest, NumberedNamesAreOneBased) {
  // The index is zero-based and printed as index + 1. `digits` is a minimum width filled with
  // zeros, not a limit: with width 2, index 8 gives 09, index 9 gives 10 and index 120 still gives
  // all of 121.
  struct Row {
    std::string_view prefix;
    int index, digits;
    const char* expected;
  } rows[] = {
      {TrackEventName::CheckIn, 0, 1, "CheckIn_1"},
      {TrackEventName::CarSkin_Use, 9, 1, "CarSkin_Use_10"},
      {TrackEventName::ChickenCount, 0, 2, "ChickenCount_01"},
      {TrackEventName::ChickenCount, 8, 2, "ChickenCount_09"},
      {TrackEventName::ChickenCount, 9, 2, "ChickenCount_10"},
      {TrackEventName::ChickenCount, 120, 2, "ChickenCount_121"},
  };
  for (const Row& r : rows) EXPECT_EQ(TrackEventName::Numbered(r.prefix, r.index, r.digits), r.expected);
}

TEST(TrackLevelLabelTest, CityAndLevelOneBasedTwoDigits) {
  // Both arguments are zero-based, and each part is padded to two digits on its own. City 0, level
  // 4 becomes 01_05, while city 99, level 98 widens only the first part and becomes 100_99.
  struct Row {
    int city, level;
    const char* label;
  } rows[] = {
      {0, 4, "01_05"}, {0, 0, "01_01"},  {0, 8, "01_09"},   {0, 9, "01_10"},   {0, 11, "01_12"},
      {8, 0, "09_01"}, {9, 0, "10_01"},  {1, 49, "02_50"},  {0, 99, "01_100"}, {99, 98, "100_99"},
  };
  for (const Row& r : rows) EXPECT_EQ(LevelLabel(r.city, r.level), r.label) << r.city << "," << r.level;
}

TEST(TrackLevelLabelTest, NegativeIndexIsLoggedNotFormattedAsGarbage) {
  LogLines log;
  // A negative index is shown as 00 and the other part is formatted as usual, so level 3 still
  // reads 04. For -5 the result is 00 as well, not the -4 that plain adding would give. Each of
  // the two calls logs one error.
  EXPECT_EQ(LevelLabel(-1, 3), "00_04");
  EXPECT_EQ(LevelLabel(0, -5), "01_00");
  EXPECT_EQ(log.errors.size(), 2u);
}

// Flattens each call to one string, so a single vector comparison covers the kind of event, its
// arguments and the order of arrival. For attributes it notes only whether a pointer was given,
// not what they contain.
class RecordingTracker : public IGameTracker {
 public:
  std::vector<std::string> events;
  void NormalEvent(std::string_view name, const TrackAttributes* attributes, int count) override {
    events.push_back("Normal " + std::string(name) + (attributes ? " attrs " : " null ") + std::to_string(count));
  }
  void LevelStartEvent(std::string_view level) override { events.push_back("Start " + std::string(level)); }
  void LevelPassEvent(std::string_view level) override { events.push_back("Pass " + std::string(level)); }
  void LevelFailEvent(std::string_view level) override { events.push_back("Fail " + std::string(level)); }
};

class AnalyticsTrackTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Sends six events, and the tests below rely on that number and order. The first call leaves out
  // the count, which arrives as 1 with null attributes; the third passes a pointer to a local map,
  // which is valid only until this function returns.
  static void SendOneOfEach() {
    MyGameTrack& track = MyGameTrack::instance();
    track.NormalEvent(TrackEventName::BtnFarmClick);
    track.NormalEvent(TrackEventName::StarCount, 2);
    TrackAttributes attrs{{"k", "v"}};
    track.NormalEvent(TrackEventName::CarLv, &attrs, 1);
    track.LevelStartEvent("01_05");
    track.LevelPassEvent("01_05");
    track.LevelFailEvent("02_01");
  }
};

TEST_F(AnalyticsTrackTest, NoTrackerByDefaultEveryEventLogsAndIsDropped) {
  // The facade is a singleton, so this holds only if no tracker is left over from an earlier test
  // in the same process.
  EXPECT_EQ(MyGameTrack::instance().tracker, nullptr);
  LogLines log;
  SendOneOfEach();
  // One error for each of the six calls: an event without a tracker is reported every time, not
  // just the first.
  EXPECT_EQ(log.errors, std::vector<std::string>(6, "tracker is null!!!"));
}

TEST_F(AnalyticsTrackTest, ForwardsToTheAttachedTracker) {
  auto tracker = std::make_shared<RecordingTracker>();
  // The test keeps its own shared pointer, so it can read the recorded events after handing the
  // tracker over.
  MyGameTrack::instance().SetTracker(tracker);
  LogLines log;
  SendOneOfEach();
  EXPECT_TRUE(log.errors.empty());
  EXPECT_EQ(tracker->events, (std::vector<std::string>{"Normal BtnFarmClick null 1", "Normal StarCount null 2",
                                                       "Normal CarLv attrs 1", "Start 01_05", "Pass 01_05",
                                                       "Fail 02_01"}));
}

class AnalyticsLogTest : public AnalyticsTrackTest {
 protected:
  void SetUp() override {
    AnalyticsTrackTest::SetUp();
    // A folder of this test's own: the tests run in parallel processes.
    dir = fs::path(::testing::TempDir()) /
          ("analytics_log_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left. Removing a folder that does not exist is
    // not an error.
    fs::remove_all(dir);
  }
  void TearDown() override {
    AnalyticsTrackTest::TearDown();
    fs::remove_all(dir);
  }
  // Parses each line as a document of its own, so a record split over two lines cannot pass as
  // one. A file that cannot be opened gives an empty vector, which the size checks then catch.
  static std::vector<hr::Json> ReadLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<hr::Json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(hr::Json::parse(line));
    return lines;
  }
  hr::Engine engine;
  fs::path dir;
};

TEST_F(AnalyticsLogTest, OneJsonLinePerEventFlushedAtOnce) {
  // Neither the test folder nor `nested` exists yet, so attaching has to create the missing
  // parents.
  const fs::path file = dir / "nested" / "events.jsonl";
  ASSERT_TRUE(AttachAnalyticsLog(file));
  // Moves the engine clock on before the first event, so the `time` field can be told apart from a
  // default of zero.
  engine.RunFor(0.5);
  SendOneOfEach();
  // Read while the tracker is still attached: every line is on disk already.
  std::vector<hr::Json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 6u);
  // Numbering starts at 1 and goes up across all kinds of event, so the sixth line carries 6.
  EXPECT_EQ(lines[0]["seq"], 1);
  EXPECT_EQ(lines[0]["event"], "NormalEvent");
  EXPECT_EQ(lines[0]["name"], "BtnFarmClick");
  EXPECT_TRUE(lines[0]["attributes"].is_null());
  EXPECT_EQ(lines[0]["count"], 1);
  EXPECT_NEAR(lines[0]["time"].get<double>(), 0.5, 0.02);
  EXPECT_EQ(lines[1]["count"], 2);
  EXPECT_EQ(lines[2]["attributes"], hr::Json({{"k", "v"}}));
  EXPECT_EQ(lines[3]["event"], "LevelStartEvent");
  EXPECT_EQ(lines[3]["level"], "01_05");
  EXPECT_EQ(lines[4]["event"], "LevelPassEvent");
  EXPECT_EQ(lines[5]["event"], "LevelFailEvent");
  EXPECT_EQ(lines[5]["seq"], 6);
}

TEST_F(AnalyticsLogTest, NamesWithQuotesNewlinesAndChineseStayOneLine) {
  const fs::path file = dir / "events.jsonl";
  ASSERT_TRUE(AttachAnalyticsLog(file));
  // The newline in the name must be written as an escape; a raw one would end the record early and
  // break the one-line-per-event format.
  MyGameTrack::instance().NormalEvent("a \"quoted\"\nname 农场");
  std::vector<hr::Json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "a \"quoted\"\nname 农场");
}

TEST_F(AnalyticsLogTest, AFreshRunStartsTheFileAfresh) {
  const fs::path file = dir / "events.jsonl";
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the log is attached. It is not JSON either, so if it survived, ReadLines could not parse it.
  std::ofstream(file) << "old line\n";
  ASSERT_TRUE(AttachAnalyticsLog(file));
  MyGameTrack::instance().LevelStartEvent("01_01");
  EXPECT_EQ(ReadLines(file).size(), 1u);
}

TEST_F(AnalyticsLogTest, AnUnwritablePathFailsAndKeepsTheTrackerBefore) {
  auto before = std::make_shared<RecordingTracker>();
  MyGameTrack::instance().SetTracker(before);
  fs::create_directories(dir);
  // A regular file standing where a folder is needed makes the path unusable whatever rights the
  // user running the test has.
  std::ofstream(dir / "plain_file") << "x";
  LogLines log;
  std::string error;
  EXPECT_FALSE(AttachAnalyticsLog(dir / "plain_file" / "events.jsonl", &error));
  EXPECT_NE(error.find((dir / "plain_file" / "events.jsonl").string()), std::string::npos) << error;
  // The text returned to the caller and the one logged error are the same, and it names the full
  // path.
  EXPECT_EQ(log.errors, std::vector<std::string>{error});
  EXPECT_EQ(MyGameTrack::instance().tracker, before);
}

}  // namespace
}  // namespace hayride
