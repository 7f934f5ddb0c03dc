// The first-run guide on the farm, in the home shop and around the daily gift, end to end through
// the real binary: a saved game brought part way through the guide (tutorial-done), the steps
// started by the screens that open, the pointed controls pressed through the overlay, and the
// game closed and launched again on the same data.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/binary_runner.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Past the opening story and the day's check-in offer, with the guide on.
constexpr std::string_view kOpening = "wait 0.1\nclose StoryPanel\nclose CheckInPanel\n";
// The menu opened again, so that it takes the next step of the saved game.
constexpr std::string_view kMenuAgain = "close NewTutorialPanel\nclose MainPanel\nopen MainPanel\nwait 0.3\n";

class TutorialFarmScriptTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  std::string Launch(const std::string& script) {
    std::ofstream(dir_ / "s.txt", std::ios::trunc) << kOpening << script;
    auto r = testsupport::RunBinary(HAYRIDE_BINARY,
                                    {"--headless", "--seed", "1", "--data-dir", (dir_ / "data").string(), "--script",
                                     (dir_ / "s.txt").string()},
                                    dir_);
    EXPECT_EQ(r.code, 0) << script << "\n" << r.err;
    return r.out;
  }
  testsupport::TempFolder temp_{"hayride-tutorial-farm"};
  const fs::path dir_ = temp_.path();
};

TEST_F(TutorialFarmScriptTest, TheFirstFarmVisitBuysAChickGoesBackAndIsNotShownAgainAfterARelaunch) {
  Launch(R"(tutorial-done Main_1 Main_2 Game_1 Game_2
wallet 1000 0
close NewTutorialPanel
tap BtnFarm
wait 1.5
expect tutorial.step "Farm_1"
expect tutorial.page 1
tap BtnBG
expect tutorial.page 2
tap BtnTutorialTarget
expect farm.0.count 1
expect-panel RewardPanel
tap BtnBG
expect tutorial.page 3
wait 1.1
tap BtnBG
expect tutorial.page 4
tap BtnTutorialTarget
wait 1.5
expect panels "[\"MainPanel\"]"
expect tutorialPending "[\"Farm_2\",\"Farm_3\",\"Farm_4\",\"Main_3\",\"Main_4\",\"Game_3\",\"Game_4\",\"Game_5\",\"Game_6\",\"Weapon_1\",\"HomeShop_1\",\"ClickCheckIn\"]"
quit
)");
  Launch(R"(tap BtnFarm
wait 1.5
expect-panel FarmPanel
expect tutorial null
expect farm.0.count 1
quit
)");
}

TEST_F(TutorialFarmScriptTest, AFarmStepLeftByAQuitIsShownAgainFromItsFirstPage) {
  Launch("tutorial-done Main_1 Main_2\nclose NewTutorialPanel\ntap BtnFarm\nwait 1.5\nwait 1.1\ntap BtnBG\n"
         "expect tutorial.page 2\nquit\n");
  Launch("tap BtnFarm\nwait 1.5\nexpect tutorial.step \"Farm_1\"\nexpect tutorial.page 1\nquit\n");
}

// The growing step asks for five of the first kind less those owned. Every tap on the card's buy
// button counts, bought or not; the step passes when the kind grows, and lets the player leave
// (still pending) when the taps run out without it.
TEST_F(TutorialFarmScriptTest, EveryTapOnTheStageCardCountsDownWhetherOrNotItBuys) {
  const std::string toFarm =
      "tutorial-done Main_1 Main_2 Main_3 Main_4 Farm_1 ClickCheckIn\nclose NewTutorialPanel\ntap BtnFarm\nwait 1.5\n"
      "expect tutorial.step \"Farm_2\"\nexpect tutorialUpgradeNum 5\n";
  // No gold: nothing is bought, the count still goes down, and the fifth tap leads back out.
  Launch("wallet 0 0\n" + toFarm + R"(tap BtnTutorialTarget
tap BtnTutorialTarget
tap BtnTutorialTarget
tap BtnTutorialTarget
expect tutorialUpgradeNum 1
expect tutorial.page 1
expect farm.0.count 0
tap BtnTutorialTarget
expect tutorial.page 3
tap BtnTutorialTarget
wait 1.5
expect panels "[\"MainPanel\"]"
expect farm.0.count 0
quit
)");
  const std::string out = Launch("state\nquit\n");
  EXPECT_NE(out.find(R"("tutorialPending":["Farm_2")"), std::string::npos) << out;
}

TEST_F(TutorialFarmScriptTest, TheFifthChickGrowsTheKindAndCompletesTheGrowingStep) {
  Launch(R"(wallet 5000 0
tutorial-done Main_1 Main_2 Main_3 Main_4 Farm_1 ClickCheckIn
close NewTutorialPanel
tap BtnFarm
wait 1.5
expect tutorialUpgradeNum 5
tap BtnTutorialTarget
expect-panel RewardPanel
tap BtnBG
expect tutorialUpgradeNum 4
tap BtnTutorialTarget
tap BtnTutorialTarget
tap BtnTutorialTarget
expect tutorialUpgradeNum 1
expect farm.0.count 4
tap BtnTutorialTarget
expect farm.0.count 5
expect farm.0.stage 2
expect tutorial.page 2
expect-panel RewardPanel
tap BtnBG
wait 1.1
tap BtnBG
expect tutorial.page 3
tap BtnTutorialTarget
wait 1.5
expect panels "[\"MainPanel\"]"
expect tutorialPending "[\"Farm_3\",\"Farm_4\",\"Game_1\",\"Game_2\",\"Game_3\",\"Game_4\",\"Game_5\",\"Game_6\",\"Weapon_1\",\"HomeShop_1\"]"
quit
)");
}

// Chicks bought before the step: four leave one to go, five complete it without showing it.
TEST_F(TutorialFarmScriptTest, ChicksOwnedBeforeTheGrowingStepAreCounted) {
  const struct {
    int owned;
    const char* expectations;
  } cases[] = {
      {4, "expect tutorial.step \"Farm_2\"\nexpect tutorialUpgradeNum 1\n"},
      {5, "expect tutorial null\n"
          "expect tutorialPending \"[\\\"Farm_3\\\",\\\"Farm_4\\\",\\\"Game_1\\\",\\\"Game_2\\\",\\\"Game_3\\\","
          "\\\"Game_4\\\",\\\"Game_5\\\",\\\"Game_6\\\",\\\"Weapon_1\\\",\\\"HomeShop_1\\\"]\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owned);
    std::error_code ec;
    fs::remove_all(dir_ / "data", ec);
    // The chicks are bought with the guide off; each new stage shows its reward, put away.
    std::string buy = "tutorial off\nwallet 5000 0\nopen FarmPanel\nwait 0.3\n";
    for (int i = 1; i <= c.owned; ++i) buy += i == 1 || i == 5 ? "tap BtnBuy\ntap BtnBG\n" : "tap BtnBuy\n";
    buy += "expect farm.0.count " + std::to_string(c.owned) + "\nclose FarmPanel\n";
    Launch(buy + "tutorial on\ntutorial-done Main_1 Main_2 Main_3 Main_4 Farm_1 ClickCheckIn\nopen FarmPanel\nwait 0.3\n" +
           c.expectations + "quit\n");
  }
}

TEST_F(TutorialFarmScriptTest, TheDailyGiftStepWaitsForTheSecondPlayedLevel) {
  Launch("tutorial-done Main_1 Main_2 Farm_1 play\n" + std::string(kMenuAgain) +
         "expect tutorial null\nexpect panels \"[\\\"MainPanel\\\"]\"\n"
         "tutorial-done play\n" + std::string(kMenuAgain) + "expect tutorial.step \"Main_3\"\nquit\n");
}

TEST_F(TutorialFarmScriptTest, TheCheckInPanelStaysUntilTheGiftIsCollectedThenLeadsToTheFarm) {
  Launch("tutorial-done Main_1 Main_2 Farm_1 play play\n" + std::string(kMenuAgain) + R"(expect tutorial.step "Main_3"
tap BtnTutorialTarget
wait 0.3
expect-panel CheckInPanel
tap BtnBG
wait 0.3
expect-panel CheckInPanel
tap BtnCollect
wait 0.5
tap BtnBG
wait 0.2
tap BtnComplete
wait 0.3
expect tutorial.step "Main_4"
tap BtnTutorialTarget
wait 1.5
expect-panel FarmPanel
expect tutorial.step "Farm_2"
quit
)");
}

// The home shop's step passes with the tap on the first pack whether or not it can be paid, and
// the purchase is the shop's own.
TEST_F(TutorialFarmScriptTest, TheHomeShopStepBuysThroughTheShopAndCompletesEitherWay) {
  const struct {
    int diamonds, after;
  } cases[] = {{0, 0}, {40, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diamonds);
    std::error_code ec;
    fs::remove_all(dir_ / "data", ec);
    // A farm that earns something (income packs are refused otherwise).
    Launch("tutorial off\nwallet 300 " + std::to_string(c.diamonds) + R"(
open FarmPanel
wait 0.3
tap BtnBuy
tap BtnBG
close FarmPanel
tutorial on
tutorial-start InitMain_6
tap BtnTutorialTarget
wait 1
expect tutorial.step "Home_1"
expect tutorial.page 1
tap BtnTutorialTarget
expect tutorial.page 2
expect diamonds )" + std::to_string(c.after) + R"(
close RewardPanel
wait 1.1
tap BtnBG
expect tutorial null
expect-panel HomePanel
quit
)");
    const std::string out = Launch("state\nquit\n");
    const size_t pending = out.find("\"tutorialPending\":[");
    ASSERT_NE(pending, std::string::npos) << out;
    EXPECT_EQ(out.substr(pending, out.find(']', pending) - pending).find("HomeShop_1"), std::string::npos) << out;
  }
}

TEST_F(TutorialFarmScriptTest, ResettingTheTutorialFromTheSettingsReplaysTheFirstStep) {
  Launch("tutorial-done Farm_1 Farm_2 Farm_3 Farm_4 Main_1 Main_2 Main_3 Main_4 Game_1 Game_2 Game_3 Game_4 Game_5 "
         "Game_6 Weapon_1 HomeShop_1 ClickCheckIn\n" +
         std::string(kMenuAgain) + R"(expect tutorial null
open SetUpPanel
tap BtnTutorial
close SetUpPanel
)" + std::string(kMenuAgain) +
         "expect tutorial.step \"Main_1\"\nquit\n");
  Launch("expect tutorial.step \"Main_1\"\nquit\n");
}

}  // namespace

// A fresh install played by the bot, as a new player taps what the hand points at: the menu's,
// the farm's, the daily gift's, the weapon's and the home shop's steps are all passed within
// the first six levels (the home shop's waits for the sixth).
TEST_F(TutorialFarmScriptTest, AFreshInstallPlayedByTheBotPassesTheMenuFarmAndShopSteps) {
#if defined(__SANITIZE_ADDRESS__)
  // Six whole levels take more than a minute under the sanitizers; the steps themselves are
  // checked there by the tests above, the bot's whole run by the plain build.
  GTEST_SKIP() << "the bot's whole run is played in the plain build";
#endif
  std::ofstream(dir_ / "s.txt") << "wait 0.1\nwait 780\nstate\nquit\n";
  auto r = testsupport::RunBinary(HAYRIDE_BINARY,
                                  {"--headless", "--seed", "3", "--autoplay", "--data-dir", (dir_ / "data").string(),
                                   "--script", (dir_ / "s.txt").string()},
                                  dir_);
  ASSERT_EQ(r.code, 0) << r.err;
  const size_t at = r.out.find("\"tutorialPending\":[");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string pending = r.out.substr(at, r.out.find(']', at) - at);
  for (const char* step : {"Farm_1", "Farm_2", "Main_1", "Main_2", "Main_3", "Main_4", "Weapon_1", "HomeShop_1",
                           "ClickCheckIn"})
    EXPECT_EQ(pending.find(std::string("\"") + step + "\""), std::string::npos) << step << " in " << pending;
}
