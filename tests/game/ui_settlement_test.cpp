// The result screen and the reward pop-up on a booted game: the count-up and grade bar, the
// three ways out, diamonds paid once (collect, a house ad watched to the end, an ad closed
// early), the interstitial every third leave, and the reward queue.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bot_run_fixture.h"
#include "core/debuger.h"
#include "core/settings/game_setting.h"
#include "data/user_data.h"
#include "economy/store_services.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "services/ads/game_ad.h"
#include "ui/reward_panel.h"
#include "ui/settlement_panel.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"

namespace hayride {
namespace {

// An advertising back end the test answers by hand.
class FakeAds : public IAdProvider {
 public:
  // Both kinds of ad start ready, so a test that wants none on hand clears the flag before the tap
  // that would ask for one.
  bool rewardReady = true;
  bool interstitialReady = true;
  int rewardShows = 0;
  int interstitialShows = 0;
  // The game's callback is kept and not called, so the test decides when an answer comes, how
  // often, and whether it comes after its screen has gone.
  RewardAdResultCallback reward;
  AdEventCallback interstitialClosed;

  bool IsRewardReady() override { return rewardReady; }
  bool IsInterstitialReady() override { return interstitialReady; }
  // Showing only counts. The game goes on waiting until the test calls the stored callback itself.
  void ShowRewardAd() override { ++rewardShows; }
  void ShowInterstitialAd() override { ++interstitialShows; }
  void ShowBannerAdAtTop() override {}
  void ShowBannerAdAtBottom() override {}
  void HideBannerAdAtTop() override {}
  void hideBannerAdAtBottom() override {}
  // Only the latest callback is held. A test that needs the answer of an earlier request has to
  // copy it before the game registers another.
  void SetRewardAdResultCallback(RewardAdResultCallback cb) override { reward = std::move(cb); }
  void SetIntersitialShowCallback(AdEventCallback) override {}
  void SetIntersitialCloseCallback(AdEventCallback cb) override { interstitialClosed = std::move(cb); }
};

// Each test gets its own booted game, but settleTimes, the logger switch, the log sink and the
// managers reached through instance() are process-wide. What a test changes there has to be put
// back, or the next one starts from it.
class Settlement : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the counter is zeroed after the game has
  // booted, and the errors vector exists before the sink can write to it.
  Settlement() : run(7) {
    SettlementPanel::settleTimes = 0;
    Debuger::EnableLogger = true;
    hr::Log::SetSink([this](hr::LogLevel level, std::string_view m) {
      if (level == hr::LogLevel::Error) errors.emplace_back(m);
    });
  }
  // The sink captures this fixture and errors is destroyed before run, being declared after it.
  // Removing the sink here keeps a message logged while the game shuts down from reaching a vector
  // that is gone.
  ~Settlement() override {
    hr::Log::SetSink({});
    SettlementPanel::settleTimes = 0;
  }

  // Plays level 0 to a settlement with the given score parts: expected score 200, so the stars
  // need 100 (B), 150 (A) and 200 (S).
  SettlementPanel* Settle(bool pass, int gameScore, int perfect = 0) {
    run.Script("level 0 0\n");
    GameLogicController& level = run.Level();
    GameScene& scene = level.GetGameScene();
    // The score parts are written straight into the running level, so no real play is needed. They
    // have to be in place before SettleGame, which settles on them.
    scene.level.ExpectScore = kExpect;
    scene.gameScore = gameScore;
    scene.PerfectBonudsSource = perfect;
    level.SettleGame(pass);
    return Panel();
  }
  // Gives nullptr when no settlement is open, so callers assert on the result before they use it.
  SettlementPanel* Panel() {
    return UIManager::Instance()->IsShowed(SettlementPanel::panelName)
               ? UIManager::Instance()->GetShowedPanel<SettlementPanel>()
               : nullptr;
  }
  bool Shown(const char* name) { return UIManager::Instance()->IsShowed(name); }
  // Clicks the top active button of that name, as a tap on it would.
  bool Click(const std::string& name) {
    // Each match replaces the one before, so the last one found wins. The button is clicked
    // directly and not through a screen position, which lets a test press one that lies under
    // another panel.
    hr::Button* hit = nullptr;
    for (hr::Button* b : hr::Scene::Current().FindObjectsOfType<hr::Button>())
      if (b->node()->name() == name) hit = b;
    if (!hit) return false;
    hit->Click();
    return true;
  }
  bool ButtonShown(const char* name) {
    for (hr::Button* b : hr::Scene::Current().FindObjectsOfType<hr::Button>())
      if (b->node()->name() == name) return true;
    return false;
  }
  int64_t Diamonds() { return run.Root().GetUserData()->Diamond(); }
  void Run(double seconds) { run.engine->RunFor(seconds); }
  // Searches every error since the fixture was built, so a match does not tell which step logged
  // it.
  bool LoggedError(const std::string& text) const {
    for (const auto& e : errors)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }
  // The returned pointer is the same object GameAd was given, so a test can change readiness, read
  // the counters and send answers while the game uses it.
  std::shared_ptr<FakeAds> UseFakeAds() {
    auto fake = std::make_shared<FakeAds>();
    GameAd::instance().SetAdProvider(fake);
    return fake;
  }

  // The stars and fills of the grade cases are worked out for this value. Changing it means
  // working them out again.
  static constexpr float kExpect = 200;
  BotRun run;
  std::vector<std::string> errors;
};

// --- the count-up and the grade bar ----------------------------------------------------------

struct GradeCase {
  const char* name;
  int total;
  int stars;
  // The bar is not proportional to the score: with 200 expected, 100 points fill 0.2 of it, 175
  // fill 0.65 and 200 fill it all.
  float fill;
};

// Adds the parameter to the fixture in a class of its own, so the plain tests can go on using
// Settlement without one.
class SettlementGrade : public Settlement, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(SettlementGrade, TheCountEndsOnTheExactScoreWithTheStarsAndBarOfItsBand) {
  // The halving is in whole numbers, so an odd total leaves its extra point in the base score: 175
  // becomes 88 base and 87 perfect.
  const GradeCase& c = GetParam();
  // Half of it through the perfect bonus, so two texts count to different targets.
  SettlementPanel* panel = Settle(true, c.total - c.total / 2, c.total / 2);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->ScoreText("TxtScoreTotal"), "0") << "every opening starts from 0";
  EXPECT_EQ(panel->StarsShown(), 0);
  Run(1.0);
  // A count can only be caught half way if there is something to count. Of the cases below only
  // the total of 0 skips this.
  if (c.total > 10) {
    EXPECT_TRUE(panel->IsCounting());
    EXPECT_NE(panel->ScoreText("TxtScoreTotal"), ProjectHelper::ShowNumber(int64_t{c.total}, true));
  }
  // A whole count length on top of the second already run, so the checks below see final values
  // and not the last frames of the count.
  Run(SettlementPanel::kCountSeconds);
  EXPECT_FALSE(panel->IsCounting());
  EXPECT_EQ(panel->ScoreText("TxtScoreTotal"), ProjectHelper::ShowNumber(int64_t{c.total}, true));
  EXPECT_EQ(panel->ScoreText("TxtScoreBase"), ProjectHelper::ShowNumber(int64_t{c.total - c.total / 2}, true));
  EXPECT_EQ(panel->ScoreText("TxtScorePerfect"), ProjectHelper::ShowNumber(int64_t{c.total / 2}, true));
  // Compared with the level's own calculation, so a new payout formula needs no new numbers here.
  EXPECT_EQ(panel->ScoreText("TxtScoreDiamond"),
            ProjectHelper::ShowNumber(static_cast<int64_t>(run.Level().CalcDiamond()), true));
  EXPECT_EQ(panel->StarsShown(), c.stars);
  EXPECT_NEAR(panel->GradeFill(), c.fill, 1e-4);
}

// The totals lie on the star limits as well as between them: 100 and 200 show that reaching a
// limit is enough. The names become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Bands, SettlementGrade,
                         ::testing::Values(GradeCase{"Nothing", 0, 0, 0.0f},
                                           GradeCase{"BelowTheFirstStar", 60, 0, 0.3f * 0.2f},
                                           GradeCase{"ExactlyTheFirstStar", 100, 1, 0.2f},
                                           GradeCase{"BetweenTheSecondAndThird", 175, 2, 0.65f},
                                           GradeCase{"ExactlyTheThirdStar", 200, 3, 1.0f},
                                           // Far beyond: the count leaps whole bands per frame.
                                           GradeCase{"FarBeyond", 90000, 3, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settlement, APassShowsCollectAndVideoAndALossOnlyTheWayBack) {
  SettlementPanel* panel = Settle(true, 120);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->ShowsPassed());
  EXPECT_TRUE(ButtonShown("BtnPickGold"));
  EXPECT_TRUE(ButtonShown("BtnAds"));
  EXPECT_FALSE(ButtonShown("BtnBackMain"));
  Run(3);
  Click("BtnPickGold");
  Run(1);
  // The first screen has to be gone, or the next Settle could hand back the old panel and the
  // checks for a loss would read a pass.
  ASSERT_FALSE(Shown(SettlementPanel::panelName));

  // Read after the first settlement has paid, so that only the loss is measured.
  const int64_t before = Diamonds();
  panel = Settle(false, 120);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->ShowsPassed());
  EXPECT_FALSE(ButtonShown("BtnPickGold"));
  EXPECT_FALSE(ButtonShown("BtnAds"));
  EXPECT_TRUE(ButtonShown("BtnBackMain"));
  Run(3);
  EXPECT_EQ(panel->ScoreText("TxtScoreDiamond"), "0");
  EXPECT_TRUE(Click("BtnBackMain"));
  Run(1);
  EXPECT_FALSE(Shown(SettlementPanel::panelName));
  EXPECT_EQ(Diamonds(), before) << "a lost level pays nothing";
}

// --- leaving and paying ------------------------------------------------------------------------

TEST_F(Settlement, CollectPaysOnceHoweverOftenTappedAndLeavesBehindTheCover) {
  SettlementPanel* panel = Settle(true, 175);
  ASSERT_NE(panel, nullptr);
  const int n = run.Level().CalcDiamond();
  // With a payout of 0 the balance would look right however often it was paid.
  ASSERT_GT(n, 0);
  const int64_t before = Diamonds();
  Run(3);
  // Six taps with no frame between them. Only the first may pay, so the guard has to hold within
  // the same frame.
  for (int i = 0; i < 3; ++i) {
    Click("BtnPickGold");
    Click("BtnAds");  // a late tap on the other button neither pays nor starts a video
  }
  EXPECT_EQ(Diamonds(), before + n);
  EXPECT_TRUE(panel->IsLeaving());
  EXPECT_TRUE(Shown("TransitionPanel"));
  EXPECT_TRUE(Shown(SettlementPanel::panelName)) << "the screens swap once the cover is up";
  Run(1.0);
  EXPECT_FALSE(Shown(SettlementPanel::panelName));
  EXPECT_FALSE(Shown("TransitionPanel"));
  // Checked again after the swap, since a second payment could also come from the leaving itself.
  EXPECT_EQ(Diamonds(), before + n);
  EXPECT_EQ(SettlementPanel::settleTimes, 1);
  EXPECT_EQ(run.Level().SettleDiamond(), n);
  // Until the main menu is built its opening fails with the panel manager's message.
  EXPECT_TRUE(LoggedError("main.json"));
}

TEST_F(Settlement, AHouseAdWatchedToTheEndPaysDoubleOnceAndTheRewardCloseLeaves) {
  SettlementPanel* panel = Settle(true, 175);
  ASSERT_NE(panel, nullptr);
  const int n = run.Level().CalcDiamond();
  const int64_t before = Diamonds();
  Run(3);
  // No fake is installed in this test, so the house ad has to be on hand by itself.
  ASSERT_TRUE(GameAd::instance().IsRewardReady());
  Click("BtnAds");
  Run(1);
  Click("BtnAds");  // impatient taps while the video plays change nothing
  EXPECT_EQ(Diamonds(), before);
  Run(6);  // the video runs to its end and closes by itself
  // The double amount is paid before the pop-up is closed. Closing it later must only leave, which
  // the same sum at the end confirms.
  EXPECT_EQ(Diamonds(), before + 2 * n);
  EXPECT_EQ(panel->PaidDiamonds(), 2 * n);
  ASSERT_TRUE(Shown(RewardPanel::panelName));
  auto* reward = UIManager::Instance()->GetShowedPanel<RewardPanel>();
  EXPECT_EQ(reward->ShownGroup(), "RewardCurrency");
  EXPECT_EQ(reward->ShownText(), ProjectHelper::ShowNumber(int64_t{2} * n, true));
  // The click goes to the button by name although the pop-up covers it, so it tests the panel's
  // own guard and not the covering.
  Click("BtnPickGold");  // under the pop-up: no second payment
  EXPECT_EQ(Diamonds(), before + 2 * n);
  EXPECT_TRUE(Shown(SettlementPanel::panelName)) << "the pop-up's close leaves, nothing earlier";

  Click("BtnBG");
  Run(1.0);
  EXPECT_FALSE(Shown(RewardPanel::panelName));
  EXPECT_FALSE(Shown(SettlementPanel::panelName));
  EXPECT_EQ(Diamonds(), before + 2 * n);
  EXPECT_EQ(SettlementPanel::settleTimes, 1);
}

TEST_F(Settlement, AnAdClosedEarlyPaysNothingAndTheScreenStaysForANormalCollect) {
  SettlementPanel* panel = Settle(true, 175);
  ASSERT_NE(panel, nullptr);
  const int n = run.Level().CalcDiamond();
  const int64_t before = Diamonds();
  Run(3);
  Click("BtnAds");
  Run(1);
  Debuger::EnableLogger = true;  // release builds log nothing of the game's own
  ASSERT_TRUE(Click("BtnClose")) << "the house ad's close button";
  Run(2);
  EXPECT_EQ(Diamonds(), before);
  EXPECT_TRUE(LoggedError("reward failed:"));
  EXPECT_FALSE(Shown(RewardPanel::panelName));
  EXPECT_FALSE(panel->IsLeaving());
  // The failed video must not have used up the settlement: this collect still pays, and the single
  // amount.
  Click("BtnPickGold");
  EXPECT_EQ(Diamonds(), before + n);
}

TEST_F(Settlement, AnAdAnswerOfAnEarlierSettlementOrARepeatedOnePaysNothing) {
  auto ads = UseFakeAds();
  SettlementPanel* panel = Settle(true, 175);
  ASSERT_NE(panel, nullptr);
  const int n = run.Level().CalcDiamond();
  int64_t before = Diamonds();
  Click("BtnAds");
  ASSERT_EQ(ads->rewardShows, 1);
  // A copy, because the next settlement may register a callback of its own in the fake, and this
  // test needs the old one afterwards.
  RewardAdResultCallback answer = ads->reward;
  answer(true, "granted");
  answer(true, "granted");  // a back end that answers twice
  // Two answers of success still make 2 * n and not 4 * n.
  EXPECT_EQ(Diamonds(), before + 2 * n);
  Click("BtnBG");
  Run(1.0);
  ASSERT_FALSE(Shown(SettlementPanel::panelName));

  // The next settlement: the old answer arriving now belongs to the one left.
  panel = Settle(true, 175);
  ASSERT_NE(panel, nullptr);
  before = Diamonds();
  // The answer reports success, so only its belonging to the earlier settlement can keep it from
  // paying.
  answer(true, "late");
  EXPECT_EQ(Diamonds(), before);
  EXPECT_FALSE(Shown(RewardPanel::panelName));
  EXPECT_FALSE(panel->IsLeaving());
}

// --- the interstitial rule ---------------------------------------------------------------------

TEST_F(Settlement, TheInterstitialComesOnTheFourthAndSeventhLeaveAndTakesThePlayerOutOnce) {
  // The counter stands at 3 before the fourth leave and at 6 before the seventh, which is where
  // the advertisement is due. The eighth shows that it does not come twice in a row.
  auto ads = UseFakeAds();
  std::vector<int> shownOn;
  for (int leave = 1; leave <= 8; ++leave) {
    // Even leaves are passes and odd ones losses, so the two advertisements cover both: the fourth
    // leave is a pass, the seventh a loss.
    SettlementPanel* panel = Settle(leave % 2 == 0, 120);  // passed and lost levels alike
    ASSERT_NE(panel, nullptr);
    const int shows = ads->interstitialShows;
    Click(leave % 2 == 0 ? "BtnPickGold" : "BtnBackMain");
    // No frame runs between the click and this check: the advertisement is asked for within the
    // click.
    if (ads->interstitialShows > shows) {
      shownOn.push_back(leave);
      EXPECT_TRUE(panel->IsWaitingInterstitial());
      Run(1.0);
      EXPECT_TRUE(Shown(SettlementPanel::panelName)) << "the screen waits for the advertisement";
      // Copied so that it can be called a second time below, even if the game replaces the stored
      // one meanwhile.
      AdEventCallback closed = ads->interstitialClosed;
      closed();
      Run(1.0);
      EXPECT_FALSE(Shown(SettlementPanel::panelName)) << "leave " << leave;
      const int times = SettlementPanel::settleTimes;
      closed();  // a second close of the same advertisement does not leave again
      EXPECT_EQ(SettlementPanel::settleTimes, times);
    } else {
      Run(1.0);
      EXPECT_FALSE(Shown(SettlementPanel::panelName)) << "leave " << leave;
    }
    // A leave counts once whether or not an advertisement came in between.
    EXPECT_EQ(SettlementPanel::settleTimes, leave);
  }
  EXPECT_EQ(shownOn, (std::vector<int>{4, 7}));
}

TEST_F(Settlement, WithoutAReadyInterstitialTheFourthLeaveGoesAtOnceAndTheFifthTriesAgain) {
  auto ads = UseFakeAds();
  for (int leave = 1; leave <= 5; ++leave) {
    // Only the fourth leave, the first one due, finds nothing ready.
    ads->interstitialReady = leave != 4;
    ASSERT_NE(Settle(true, 120), nullptr);
    Click("BtnPickGold");
    // The fifth is checked after the loop, because its screen stays open until the advertisement
    // closes.
    if (leave < 5) {
      EXPECT_EQ(ads->interstitialShows, 0) << "leave " << leave;
      Run(1.0);
      EXPECT_FALSE(Shown(SettlementPanel::panelName)) << "leave " << leave;
    }
  }
  EXPECT_EQ(ads->interstitialShows, 1) << "the fifth leave shows it";
  // Leaves one to three were counted. The fourth went without its advertisement and was not, so
  // the count stays at 3 and the fifth is due again. It becomes 4 only when the advertisement
  // closes.
  EXPECT_EQ(SettlementPanel::settleTimes, 3);
  ads->interstitialClosed();
  EXPECT_EQ(SettlementPanel::settleTimes, 4);
}

TEST_F(Settlement, WithoutTheNetworkTheInterstitialLeaveDoesNotWaitForever) {
  auto ads = UseFakeAds();
  GameAd::instance().SetNetworkReachability([] { return false; });
  // Stands for three leaves already made, so this settlement is due for an interstitial. The fake
  // still reports one ready; only the network is missing.
  SettlementPanel::settleTimes = 3;
  ASSERT_NE(Settle(true, 120), nullptr);
  Click("BtnPickGold");
  Run(1.0);
  // GameAd outlives the test, so the replaced network check is taken out before the results are
  // looked at.
  GameAd::instance().SetNetworkReachability({});
  EXPECT_FALSE(Shown(SettlementPanel::panelName));
  EXPECT_EQ(SettlementPanel::settleTimes, 3) << "the next settlement tries again";
}

// --- the reward pop-up -------------------------------------------------------------------------

TEST_F(Settlement, RewardsShowOneAtATimeInOrderEachCloseCallbackOnceBeforeTheNext) {
  std::vector<std::string> log;
  RewardPanel* reward = UIManager::Instance()->OpenPanel<RewardPanel>();
  ASSERT_NE(reward, nullptr);
  SpriteRef cow{"twemoji/1f404.svg"};
  // The first callback records the text on show while it runs. That proves it comes before the
  // next reward replaces the old one.
  reward->ShowGoldReward("1.5K", [&] { log.push_back("gold closed while showing " + reward->ShownText()); })
      ->ShowAnimalReward("Cow", "Moo!", cow, 2, [&] { log.push_back("cow closed"); })
      ->ShowCommonReward("Red hat", "", SpriteRef{"twemoji/1f451.svg"}, nullptr);
  EXPECT_TRUE(reward->IsShowing());
  // The reward on show counts as queued until it is closed, hence 3 and not 2.
  EXPECT_EQ(reward->QueuedCount(), 3u);
  EXPECT_EQ(reward->ShownGroup(), "RewardCurrency");
  EXPECT_EQ(reward->ShownText(), "1.5K");

  Click("BtnBG");
  // Checked without running a frame: the close, its callback and the change to the next reward all
  // happen within the click.
  EXPECT_EQ(log, (std::vector<std::string>{"gold closed while showing 1.5K"}));
  EXPECT_EQ(reward->ShownGroup(), "RewardAnimal");
  EXPECT_EQ(reward->ShownText(), "Cow X2");

  Click("BtnBG");
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(reward->ShownGroup(), "RewardCommon");
  EXPECT_EQ(reward->ShownText(), "Red hat");

  Click("BtnBG");
  EXPECT_EQ(log.size(), 2u) << "no callback runs twice, an empty one is skipped";
  EXPECT_FALSE(reward->IsShowing());
  EXPECT_FALSE(Shown(RewardPanel::panelName));

  // A reward queued from a close callback follows at once; a fresh opening starts afresh.
  reward = UIManager::Instance()->OpenPanel<RewardPanel>();
  // The 7 is queued while the 5, the last in the queue, is closing. The panel must look for more
  // rewards after the callback, or it would close over the new one.
  reward->ShowDiamondReward("5", [&] { reward->ShowGoldReward("7"); });
  Click("BtnBG");
  EXPECT_TRUE(Shown(RewardPanel::panelName));
  EXPECT_EQ(reward->ShownText(), "7");
  Click("BtnBG");
  EXPECT_FALSE(Shown(RewardPanel::panelName));
}

TEST_F(Settlement, TheStoresRewardsPopUpThroughThePanel) {
  Run(0.1);  // the game has started
  // The test does not open the panel itself. Two separate calls have to end up in one queue, the
  // second waiting behind the first.
  StoreServices::instance().ShowDiamondReward("30");
  StoreServices::instance().ShowCommonReward("Golden truck", SpriteRef{"twemoji/1f69a.svg"});
  ASSERT_TRUE(Shown(RewardPanel::panelName));
  auto* reward = UIManager::Instance()->GetShowedPanel<RewardPanel>();
  EXPECT_EQ(reward->ShownGroup(), "RewardCurrency");
  EXPECT_EQ(reward->ShownText(), "30");
  Click("BtnBG");
  EXPECT_EQ(reward->ShownGroup(), "RewardCommon");
  EXPECT_EQ(reward->ShownText(), "Golden truck");
  Click("BtnBG");
  EXPECT_FALSE(Shown(RewardPanel::panelName));
}

}  // namespace
}  // namespace hayride
