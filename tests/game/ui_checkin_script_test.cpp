// The check-in, radio, settings and story screens end to end through the real binary: a fresh
// data folder, the screens driven by taps, the game closed and launched again on the same data,
// the clock moved on a day between launches.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class CheckinScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // One launch on the test's data folder; the run must end well.
  // `pastTheOpening` puts the first launch's story away before the script.
  std::string Launch(const std::string& script, bool pastTheOpening = true) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << (pastTheOpening ? testsupport::kPastTheOpening : "") << script;
    auto r = testsupport::RunBinary(HAYRIDE_BINARY,
                                    {"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(), "--script",
                                     (dir_ / "s.txt").string()},
                                    dir_);
    EXPECT_EQ(r.code, 0) << script << "\n" << r.err;
    return r.out;
  }
  testsupport::TempFolder temp_{"hayride-checkin-run"};
  const fs::path dir_ = temp_.path();
};

TEST_F(CheckinScriptTest, TheStoryOfTheFirstLaunchIsStoredOnlyWhenItEndsAndNotShownAgain) {
  Launch(R"(wait 0.1
expect firstScreen MainPanel+StoryPanel
expect playStory null
open StoryPanel
wait 0.5
tap BtnBG
tap BtnBG
wait 1
tap BtnBG
tap BtnBG
tap BtnBG
tap BtnBG
tap BtnBG
tap BtnBG
expect playStory null
tap BtnBG
expect playStory false
expect-panel StoryPanel
tap BtnBG
expect panels "[\"MainPanel\",\"NewTutorialPanel\"]"
quit
)",
         false);
  Launch("wait 0.1\nexpect firstScreen MainPanel\nexpect playStory false\nquit\n", false);
}

TEST_F(CheckinScriptTest, TheCheckInPaysOncePerDayThroughTheRewardPopUpAcrossLaunches) {
  Launch(R"(expect checkIn.times 0
expect checkIn.due true
open CheckInPanel
tap-at 60 60
expect-panel CheckInPanel
tap BtnCollect
expect checkIn.times 1
expect checkIn.due false
expect diamonds 20
wait-panel RewardPanel 1
tap BtnBG
tap BtnComplete
expect panels "[\"MainPanel\"]"
quit
)");
  Launch(R"(expect checkIn.times 1
expect checkIn.due false
clock +86400
expect checkIn.due true
open CheckInPanel
tap BtnCollect
expect checkIn.times 2
expect diamonds 30
quit
)");
}

TEST_F(CheckinScriptTest, TheRadioPaysItsPrizeOnlyOnceTheVideoHasPlayedToTheEnd) {
  const std::string out = Launch(R"(open RadioPanel
expect radio.paid false
tap BtnAds
wait 3
expect radio.paid false
wait 3.5
expect radio.paid true
tap BtnLeave
expect radio null
quit
)");
  EXPECT_EQ(out.find("reward failed"), std::string::npos) << out;
}

TEST_F(CheckinScriptTest, EnglishPickedInTheSettingsStaysAfterARelaunch) {
  Launch(R"(language zh_cn
open SetUpPanel
tap BtnLanguage
tap OptionEN
expect settings.language en
tap-at 60 60
tap BtnVolume
expect settings.volume 0
state
quit
)");
  Launch("expect settings.language en\nexpect settings.volume 0\nquit\n");
}

}  // namespace
