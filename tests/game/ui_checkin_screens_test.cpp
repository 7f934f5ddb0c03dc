// The check-in, radio, settings, about, city-upgrade and story screens on the real game: a fresh
// store, the root scene from its template, the real panel templates. Taps go through the
// buttons; time passes on the engine's frames and the game clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game_boot.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "data/persistent_data_mgr.h"
#include "data/player_prefs_game.h"
#include "data/system_data.h"
#include "data/tutorial_data.h"
#include "data/user_data.h"
#include "economy/game_city.h"
#include "economy/store_services.h"
#include "engine/engine.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/render/svg_art.h"
#include "engine/render/renderer.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "services/ads/game_ad.h"
#include "services/localization_asset.h"
#include "services/localization_manager.h"
#include "services/vibration.h"
#include "services/audio_mgr.h"
#include "support/process_state.h"
#include "support/temp_folder.h"
#include "ui/about_panel.h"
#include "ui/check_in_panel.h"
#include "ui/gold_panel.h"
#include "ui/radio_panel.h"
#include "ui/set_up_panel.h"
#include "ui/story_panel.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_city_panel.h"
#include "util/game_clock.h"
#include "util/project_helper.h"
#include "util/script_utils.h"

namespace fs = std::filesystem;

namespace hayride {
namespace {

// A rewarded video whose end the test decides.
class FakeAds : public IAdProvider {
 public:
  // Videos are available unless a test switches this off.
  bool ready = true;
  int shown = 0;
  // Kept after it has been called, so a test can answer the same video twice.
  RewardAdResultCallback result;
  bool IsRewardReady() override { return ready; }
  bool IsInterstitialReady() override { return false; }
  // Counts the request and answers nothing. The result arrives when the test calls End, which
  // leaves room to close or reopen panels while the video is "running".
  void ShowRewardAd() override { ++shown; }
  void ShowInterstitialAd() override {}
  void ShowBannerAdAtTop() override {}
  void ShowBannerAdAtBottom() override {}
  void HideBannerAdAtTop() override {}
  void hideBannerAdAtBottom() override {}
  void SetRewardAdResultCallback(RewardAdResultCallback callback) override { result = std::move(callback); }
  void SetIntersitialShowCallback(AdEventCallback) override {}
  void SetIntersitialCloseCallback(AdEventCallback) override {}
  // The video ends: watched to the end (true) or closed early.
  void End(bool watched) {
    // Does nothing when no callback has been installed.
    if (result) result(watched, watched ? "completed" : "closed before the end");
  }
};

// Builds the whole game for each test on a store in its own temporary folder. Tests open panels
// through the UI manager, press buttons by node name and read the results from the root's data,
// the stored records and the `rewards` list.
class CheckinScreensTest : public testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    // SDL reads this variable when its video part starts, so it must be set before the renderer is
    // made; the tests then need no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    hr::Resources::SetRoot(fs::path(HAYRIDE_SOURCE_DIR) / "assets");
    hr::Art::SetEmojiRoot(fs::path(HAYRIDE_SOURCE_DIR) / "node_modules/@twemoji/svg");
    // The store must be open before the scene is built, since the game reads its saved records
    // from it.
    ASSERT_TRUE(hr::PlayerPrefs::Open(temp_.path()));
    engine_ = std::make_unique<hr::Engine>();
    // `width_` is read here, so a derived fixture has to set it in its constructor.
    renderer_ = std::make_unique<hr::Renderer>(width_, 1080);
    // A fixed seed makes the draws from hr::Random repeat from run to run.
    hr::Random::InitState(7);
    ASSERT_TRUE(BuildGameScene(*engine_, BootOptions{}));
    engine_->StepFrames(1);
    root = GameMain::instance();
    ASSERT_NE(root, nullptr);
    rewards = std::make_shared<std::vector<RewardShow>>();
    // The callback holds its own share of the list, so a reward shown after the fixture has gone
    // still has somewhere to land.
    StoreServices::instance().AddOnShowReward(
        hr::Delegate<const RewardShow&>([list = rewards](const RewardShow& r) { list->push_back(r); }));
  }
  // Clears the static hooks and the vibration platform that a test may have installed, so they
  // don't reach the next test. The store closes last, so it is still open while the engine takes
  // the scene down.
  void TearDown() override {
    CheckInPanel::SetTutorialHooks(nullptr);
    Vibration::ResetPlatform();
    renderer_.reset();
    engine_.reset();
    hr::PlayerPrefs::Close();
  }

  UIManager& UI() { return *UIManager::Instance(); }
  // Opens the panel and runs one frame so that it has started before the test looks at it. The
  // check is an EXPECT because ASSERT can't be used in a function that returns a value.
  template <class T>
  T* Open() {
    T* p = UI().OpenPanel<T>();
    EXPECT_NE(p, nullptr) << hr::TypeNameOf<T>();
    engine_->StepFrames(1);
    return p;
  }
  bool Shown(const std::string& name) { return UI().IsShowed(name); }
  // Accepts a node's name or a path with slashes, such as "BtnComplete/Label".
  hr::Node* Find(BasePanel* panel, const std::string& name) {
    return ScriptUtils::FindTheChildNode(panel->node(), name);
  }
  // False for a node that doesn't exist, for one that is switched off and for one under a hidden
  // parent.
  bool Active(BasePanel* panel, const std::string& name) {
    hr::Node* n = Find(panel, name);
    return n && n->IsActiveInHierarchy();
  }
  // Presses the button as a tap would: only an active one can be pressed.
  void Press(BasePanel* panel, const std::string& name) {
    hr::Node* n = Find(panel, name);
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
    // without the press.
    ASSERT_NE(n, nullptr) << name;
    ASSERT_TRUE(n->IsActiveInHierarchy()) << name << " is hidden";
    n->GetComponent<hr::Button>()->Click();
    engine_->StepFrames(1);
  }
  // A missing text gives a marker with the node's name instead of an empty string, so a failed
  // comparison shows which node was looked for.
  std::string TextOf(BasePanel* panel, const std::string& name) {
    hr::Node* n = Find(panel, name);
    hr::Text* t = n ? n->GetComponent<hr::Text>() : nullptr;
    return t ? t->text() : "<no text " + name + ">";
  }
  // Runs frames for `seconds` of real time.
  void Run(double seconds) {
    // The small margin keeps rounding in the sum from adding a frame: 0.5 s is 30 steps of 1/60,
    // even if the sum ends a hair below 0.5.
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) engine_->Step(1.0f / 60);
  }
  // Passing false gives the record the root already holds; the replay test passes true to have it
  // read again from the store.
  TutorialData& Tutorial() { return *root->GetDataMgr().GetTutorialData(false); }
  // Completes just the steps that concern the check-in panel. The other steps stay pending, so a
  // test that needs them done must complete them itself.
  void FinishTutorial() {
    TutorialData& t = Tutorial();
    t.CompleteMain_3();
    t.CompleteMain_4();
    t.CompleteClickCheckIn();
  }

  // Declared before the engine and the renderer, so the folder is removed after both are
  // destroyed.
  testsupport::TempFolder temp_{"hayride-checkin"};
  std::unique_ptr<hr::Engine> engine_;
  std::unique_ptr<hr::Renderer> renderer_;
  // Not owned here; it belongs to the scene of `engine_` and must not be used once the engine is
  // reset.
  GameMain* root = nullptr;
  std::shared_ptr<std::vector<RewardShow>> rewards;
  int width_ = 1920;  // of the window; the height is 1080
};

// --- check-in -------------------------------------------------------------------------------------

TEST_F(CheckinScreensTest, TheCalendarTicksCollectedDaysAndMovesTodayOnWithTheDate) {
  // With Main_3 pending the panel would behave as a tutorial step, which is tested separately
  // below.
  FinishTutorial();
  auto* panel = Open<CheckInPanel>();
  ASSERT_EQ(panel->items().size(), 7u);
  const int64_t diamonds0 = root->GetUserData()->Diamond();
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE("day " + std::to_string(day + 1));
    // On the third pass (day 2), items 0 and 1 are ticked, item 2 is today, and items 3 to 6 are
    // neither.
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(panel->items()[i]->Checked, i < day) << "item " << i;
      EXPECT_EQ(panel->items()[i]->Today(), i == day) << "item " << i;
      EXPECT_EQ(panel->items()[i]->imgCheck()->node()->IsActiveSelf(), i < day) << "item " << i;
    }
    EXPECT_TRUE(Active(panel, "BtnCollect"));
    EXPECT_FALSE(Active(panel, "BtnComplete"));
    const size_t shownBefore = rewards->size();
    Press(panel, "BtnCollect");
    EXPECT_EQ(root->GetCheckInTimes(), day + 1);
    EXPECT_TRUE(panel->items()[day]->Checked);
    EXPECT_FALSE(panel->items()[day]->Today());
    EXPECT_EQ(rewards->size(), shownBefore + 1) << "the reward pop-up is asked to show the prize";
    EXPECT_FALSE(Active(panel, "BtnCollect"));
    EXPECT_TRUE(Active(panel, "BtnComplete"));

    // The same day again: nothing more, even when asked past the hidden button.
    const int64_t gold = root->GetUserData()->Gold();
    // Called directly, because Press refuses a hidden button. The guard against a second collect
    // on one day must therefore be in Collect itself, not just in the button's visibility.
    panel->Collect();
    EXPECT_EQ(root->GetCheckInTimes(), day + 1);
    EXPECT_EQ(root->GetUserData()->Gold(), gold);
    EXPECT_EQ(rewards->size(), shownBefore + 1);

    // Next morning: reopened, the next day is today.
    GameClock::Advance(86400);
    UI().ClosePanel<CheckInPanel>();
    panel = Open<CheckInPanel>();
  }
  EXPECT_EQ(root->GetUserData()->Diamond(), diamonds0 + 10 + 20) << "days 2 and 5 pay diamonds";

  // The calendar used up: every day ticked, none today, no promise of a tomorrow.
  for (const auto& item : panel->items()) {
    EXPECT_TRUE(item->Checked);
    EXPECT_FALSE(item->Today());
  }
  EXPECT_FALSE(Active(panel, "BtnCollect"));
  EXPECT_EQ(TextOf(panel, "BtnComplete/Label"), LocalizationManager::instance().GetLanguageText("Ci_CheckIn_AllDone"));
}

TEST_F(CheckinScreensTest, TheTutorialStepKeepsThePanelUpUntilTheCollect) {
  struct Hooks : CheckInTutorialHooks {
    // Counts how often the panel asks for the next tutorial step; the test expects exactly one
    // request, made by closing and not by collecting.
    int main4 = 0;
    void InitMain_4() override { ++main4; }
  };
  auto hooks = std::make_shared<Hooks>();
  CheckInPanel::SetTutorialHooks(hooks);
  // On a fresh save this step is pending, which is the condition that holds the panel open.
  ASSERT_TRUE(Tutorial().Main_3());
  auto* panel = Open<CheckInPanel>();
  // The background normally closes the panel; here the press must have no effect.
  Press(panel, "BtnBG");
  EXPECT_TRUE(Shown("CheckInPanel")) << "the step waits for the collect";
  Press(panel, "BtnCollect");
  EXPECT_FALSE(Tutorial().Main_3());
  EXPECT_TRUE(Tutorial().ClickCheckIn()) << "the collect is recorded";
  // Reads the stored record rather than the root's copy, to prove that the step was saved without
  // waiting for the panel to close.
  EXPECT_FALSE(TutorialData::GetLocalData().Main_3()) << "stored at once";
  Press(panel, "BtnComplete");
  EXPECT_FALSE(Shown("CheckInPanel"));
  EXPECT_EQ(hooks->main4, 1) << "the next tutorial step starts once the panel closes";
}

TEST_F(CheckinScreensTest, AReplayedTutorialDoesNotTrapThePanelWhenNothingIsDue) {
  FinishTutorial();
  auto* panel = Open<CheckInPanel>();
  Press(panel, "BtnCollect");
  // Today's reward is already collected when the tutorial starts over. Clearing the store alone
  // would leave the root's copy unchanged, so it is read again on the next line. Main_3 then waits
  // for a collect that can't happen today, and the panel must close all the same.
  PlayerPrefsGame::ClearTutorialData();
  root->GetDataMgr().GetTutorialData(true);
  ASSERT_TRUE(Tutorial().Main_3());
  Press(panel, "BtnComplete");
  EXPECT_FALSE(Shown("CheckInPanel"));
}

// --- radio ----------------------------------------------------------------------------------------

TEST_F(CheckinScreensTest, TheRadioPaysOnlyForAVideoWatchedToTheEndAndOnlyOnce) {
  auto ads = std::make_shared<FakeAds>();
  GameAd::instance().SetAdProvider(ads);
  auto* radio = Open<RadioPanel>();
  // The prize is drawn when the panel opens, before any video is asked for.
  ASSERT_TRUE(radio->prize());
  EXPECT_TRUE(Active(radio, "ProposalPanel"));
  EXPECT_FALSE(Active(radio, "ResultPanel"));
  EXPECT_FALSE(TextOf(radio, "ProposalContent").empty());

  // Closed early: nothing paid, the offer stays.
  Press(radio, "BtnAds");
  ASSERT_EQ(ads->shown, 1);
  ads->End(false);
  EXPECT_FALSE(radio->Paid());
  EXPECT_TRUE(rewards->empty());
  EXPECT_TRUE(Active(radio, "ProposalPanel"));

  // Watched to the end: paid once, the result shown; a repeated answer pays nothing more.
  Press(radio, "BtnAds");
  ASSERT_EQ(ads->shown, 2);
  ads->End(true);
  EXPECT_TRUE(radio->Paid());
  // Gold, Offline and CarSkin prizes ask for the reward pop-up once; for the other kinds no such
  // request is expected. The seed decides which prize comes up, so the expected count is taken
  // from the prize itself.
  EXPECT_EQ(rewards->size(), radio->prize()->type == Prize::PrizeType::Gold ||
                                     radio->prize()->type == Prize::PrizeType::Offline ||
                                     radio->prize()->type == Prize::PrizeType::CarSkin
                                 ? 1u
                                 : 0u);
  const int64_t gold = root->GetUserData()->Gold();
  const size_t shown = rewards->size();
  // The provider answers the same video a second time; the balance and the list of shown rewards
  // must both stay as they were.
  ads->End(true);
  EXPECT_EQ(root->GetUserData()->Gold(), gold);
  EXPECT_EQ(rewards->size(), shown);
  EXPECT_FALSE(Active(radio, "ProposalPanel"));
  EXPECT_TRUE(Active(radio, "ResultPanel"));
  Press(radio, "BtnLeave");
  EXPECT_FALSE(Shown("RadioPanel"));
}

TEST_F(CheckinScreensTest, AVideoAnsweredAfterTheRadioClosedPaysNothing) {
  auto ads = std::make_shared<FakeAds>();
  GameAd::instance().SetAdProvider(ads);
  auto* radio = Open<RadioPanel>();
  Press(radio, "BtnAds");
  // The panel closes while its video is still running. The answer then arrives with a new offer on
  // screen, and it must neither pay that offer nor mark it as paid.
  Press(radio, "BtnClose");
  radio = Open<RadioPanel>();  // the next event's offer
  const int64_t gold = root->GetUserData()->Gold();
  ads->End(true);
  EXPECT_FALSE(radio->Paid());
  EXPECT_EQ(root->GetUserData()->Gold(), gold);
  EXPECT_TRUE(rewards->empty());
}

TEST_F(CheckinScreensTest, TheRadioPaysAGoldPrizeIntoTheBalance) {
  // Every prize kind the radio may draw, paid through its own operator: gold lands in the balance.
  auto ads = std::make_shared<FakeAds>();
  GameAd::instance().SetAdProvider(ads);
  // Opens the radio until it draws gold. Any other prize is closed unpaid, so the balance read
  // below is changed only by the gold prize. The limit turns a gold prize that never comes into a
  // failure instead of an endless loop.
  for (int attempt = 0; attempt < 40; ++attempt) {
    auto* radio = Open<RadioPanel>();
    if (radio->prize()->type != Prize::PrizeType::Gold) {
      UI().ClosePanel<RadioPanel>();
      continue;
    }
    const int64_t gold = root->GetUserData()->Gold();
    Press(radio, "BtnAds");
    ads->End(true);
    EXPECT_EQ(root->GetUserData()->Gold(), gold + radio->prize()->count);
    ASSERT_FALSE(rewards->empty());
    EXPECT_EQ(rewards->back().kind, RewardShow::Kind::Gold);
    return;
  }
  FAIL() << "no gold prize drawn in 40 openings";
}

// --- settings -------------------------------------------------------------------------------------

TEST_F(CheckinScreensTest, TheSoundSwitchMutesFromTheNeverSetMarkerAndTurnsBackOnAtFullVolume) {
  // A save whose volume was never stored (the settings record exists, the volume key does not).
  PlayerPrefsGame::DeleteKey(PersistenceKey::Volume);
  // Confirms that the volume now reads as the never-set marker, not as a stored 0 or 1; the first
  // press below depends on that.
  ASSERT_TRUE(PlayerPrefsGame::IsEmpty(SystemData::GetLocalData().Volume()));
  auto* setUp = Open<SetUpPanel>();
  EXPECT_FALSE(setUp->volumeDisabled()->IsActiveSelf()) << "never set reads as on";
  // The marker counts as on, so the first press stores 0, the second 1 and the third 0 again. The
  // third press shows that muting also works from a stored volume, not just from the marker.
  const struct {
    float stored;
    bool crossed;
  } presses[] = {{0.0f, true}, {1.0f, false}, {0.0f, true}};
  for (const auto& p : presses) {
    Press(setUp, "BtnVolume");
    EXPECT_EQ(SystemData::GetLocalData().Volume(), p.stored);
    // The stored value and the running audio must change together, otherwise the switch would take
    // effect only after a restart.
    EXPECT_EQ(root->GetAudioMgr()->volume(), p.stored);
    EXPECT_EQ(setUp->volumeDisabled()->IsActiveSelf(), p.crossed);
  }
}

TEST_F(CheckinScreensTest, TurningVibrationOnBuzzesOnceAndTurningItOffDoesNot) {
  auto vibrator = std::make_shared<RecordingVibrator>();
  Vibration::InstallVibrator(vibrator, true);
  auto* setUp = Open<SetUpPanel>();
  ASSERT_TRUE(SystemData::GetLocalData().Vibrate());
  Press(setUp, "BtnVibrate");
  EXPECT_FALSE(SystemData::GetLocalData().Vibrate());
  EXPECT_FALSE(Vibration::enable);
  EXPECT_TRUE(setUp->vibrateDisabled()->IsActiveSelf());
  // Turning the setting off must not buzz, so the counter is still 0 here and reaches 1 with the
  // next press.
  EXPECT_EQ(vibrator->defaultVibrations, 0);
  Press(setUp, "BtnVibrate");
  EXPECT_TRUE(SystemData::GetLocalData().Vibrate());
  EXPECT_FALSE(setUp->vibrateDisabled()->IsActiveSelf());
  EXPECT_EQ(vibrator->defaultVibrations, 1);
  // The confirmation is the default buzz, not one with a given duration.
  EXPECT_TRUE(vibrator->durations.empty());
}

TEST_F(CheckinScreensTest, PickingALanguageRedrawsEveryShownPanelAtOnce) {
  FinishTutorial();
  // Starts from a language that is not among the picks below, so both picks are real changes and
  // the old marker can be seen to go away.
  LocalizationManager::instance().Language(GameLanguages::zh_cn);
  auto* checkIn = Open<CheckInPanel>();
  auto* radio = Open<RadioPanel>();
  // Remembered because a redraw that drew a new prize would change the offer the player is looking
  // at.
  const int radioPrize = radio->prize()->id;
  auto* setUp = Open<SetUpPanel>();
  Press(setUp, "BtnLanguage");
  ASSERT_TRUE(setUp->languageChooser()->IsActiveSelf());
  EXPECT_TRUE(setUp->toggle(GameLanguages::zh_cn)->IsOn()) << "the stored language is marked";
  EXPECT_TRUE(Active(setUp, "OptionCH_CN/OptionMarker"));

  const struct {
    const char* option;
    GameLanguages language;
  } picks[] = {{"OptionEN", GameLanguages::en}, {"OptionCH_TW", GameLanguages::zh_tw}};
  for (const auto& pick : picks) {
    SCOPED_TRACE(pick.option);
    // Switches the option's toggle itself, the same control a tap would change, so the panel has
    // to react through its own listener.
    setUp->toggle(pick.language)->node()->GetComponent<hr::Toggle>()->SetOn(true);
    engine_->StepFrames(1);
    auto& loc = LocalizationManager::instance();
    EXPECT_EQ(loc.Language(), pick.language);
    EXPECT_EQ(loc.StoredLanguage(), pick.language);
    // The expected texts are looked up after the switch, so these checks fail when a panel still
    // shows the old language but not when a translation is reworded.
    EXPECT_EQ(TextOf(checkIn, "TxtDay"), loc.GetLanguageText("CheckIn_Day1"));
    EXPECT_EQ(TextOf(radio, "ProposalContent"), loc.GetLanguageText(radio->prize()->content_1));
    EXPECT_EQ(radio->prize()->id, radioPrize) << "a redraw keeps the radio's prize";
    EXPECT_EQ(TextOf(setUp, "TxtLanguageName"), loc.GetLanguageText("Language_" + LanguageName(pick.language)));
    EXPECT_EQ(TextOf(setUp, "TxtVolumeState"), loc.GetLanguageText("Setting_On"));
    EXPECT_TRUE(Active(setUp, std::string(pick.option) + "/OptionMarker"));
    EXPECT_FALSE(Active(setUp, "OptionCH_CN/OptionMarker")) << "only the picked language is marked";
  }
  // The chooser has two ways out, the background and the close button, and both must leave it
  // hidden.
  for (const char* close : {"BtnBGLanguage", "BtnCloseLanguage"}) {
    Press(setUp, "BtnLanguage");
    Press(setUp, close);
    EXPECT_FALSE(setUp->languageChooser()->IsActiveSelf()) << close;
  }
}

TEST_F(CheckinScreensTest, ReplayingTheTutorialMakesEveryStepPendingForTheScreensAtOnce) {
  // Pairs the question whether a step is still pending with the call that completes it. A new
  // tutorial step needs a row below, or this test won't notice when a replay leaves it completed.
  struct Step {
    const char* name;
    bool (TutorialData::*pending)() const;
    void (TutorialData::*complete)();
  };
  const Step steps[] = {
      {"Farm_1", &TutorialData::Farm_1, &TutorialData::CompleteFarm_1},
      {"Farm_2", &TutorialData::Farm_2, &TutorialData::CompleteFarm_2},
      {"Farm_3", &TutorialData::Farm_3, &TutorialData::CompleteFarm_3},
      {"Farm_4", &TutorialData::Farm_4, &TutorialData::CompleteFarm_4},
      {"Main_1", &TutorialData::Main_1, &TutorialData::CompleteMain_1},
      {"Main_2", &TutorialData::Main_2, &TutorialData::CompleteMain_2},
      {"Main_3", &TutorialData::Main_3, &TutorialData::CompleteMain_3},
      {"Main_4", &TutorialData::Main_4, &TutorialData::CompleteMain_4},
      {"Game_1", &TutorialData::Game_1, &TutorialData::CompleteGame_1},
      {"Game_2", &TutorialData::Game_2, &TutorialData::CompleteGame_2},
      {"Game_3", &TutorialData::Game_3, &TutorialData::CompleteGame_3},
      {"Game_4", &TutorialData::Game_4, &TutorialData::CompleteGame_4},
      {"Game_5", &TutorialData::Game_5, &TutorialData::CompleteGame_5},
      {"Game_6", &TutorialData::Game_6, &TutorialData::CompleteGame_6},
      {"Weapon_1", &TutorialData::Weapon_1, &TutorialData::CompleteWeapon_1},
      {"HomeShop_1", &TutorialData::HomeShop_1, &TutorialData::CompleteHomeShop_1},
  };
  TutorialData& t = Tutorial();
  // Completes every listed step first, so that a pending step afterwards can only come from the
  // button. The check-in flag and the play count are changed as well, because the replay has to
  // reset them too.
  for (const Step& s : steps) (t.*s.complete)();
  t.CompleteClickCheckIn();
  t.AddPlayTimers();
  auto* setUp = Open<SetUpPanel>();
  Press(setUp, "BtnTutorial");
  // The root's cached record (what the screens read) and the stored one agree.
  const TutorialData stored = TutorialData::GetLocalData();
  // Compares both records, since resetting just one would show the old state either now or after a
  // restart. The cast gives the two pointers one type, which the braced list needs. Tutorial() is
  // called again in case the replay replaced the root's copy.
  for (const TutorialData* record : {static_cast<const TutorialData*>(&Tutorial()), &stored}) {
    for (const Step& s : steps) EXPECT_TRUE((record->*s.pending)()) << s.name;
    EXPECT_FALSE(record->ClickCheckIn()) << "the check-in counts as not pressed yet";
    EXPECT_EQ(record->PlayTimes(), 0);
  }
}

TEST_F(CheckinScreensTest, AboutShowsTheBuildsVersion) {
  LocalizationManager::instance().Language(GameLanguages::en);
  auto* setUp = Open<SetUpPanel>();
  Press(setUp, "BtnAbout");
  ASSERT_TRUE(Shown("AboutPanel"));
  auto* about = UI().GetShowedPanel<AboutPanel>();
  EXPECT_EQ(about->txtVersion()->text(), "Version " + AboutPanel::AppVersion());
  EXPECT_FALSE(AboutPanel::AppVersion().empty());
  Press(about, "BtnBG");
  EXPECT_FALSE(Shown("AboutPanel"));
  // Closing the about panel must return to the settings panel underneath, not close both.
  EXPECT_TRUE(Shown("SetUpPanel"));
}

// --- gold counter ---------------------------------------------------------------------------------

TEST_F(CheckinScreensTest, TheGoldCounterRollsToTheStoredGoldAndTakesItsThreePlaces) {
  root->GetUserData()->SetGold(1000);
  auto* gold = Open<GoldPanel>();
  // Lets the counter settle on 1000 before more gold is added, so that the roll below has a known
  // start.
  Run(0.5);
  EXPECT_EQ(gold->gold(), 1000.0f);
  root->GetUserData()->AddGold(2500);
  // Looks at the counter in the middle of its roll, where it must lie strictly between 1000 and
  // 3500; half a second later it must have arrived.
  Run(0.1);
  EXPECT_GT(gold->gold(), 1000.0f);
  EXPECT_LT(gold->gold(), 3500.0f) << "it rolls, it does not jump";
  Run(0.5);
  EXPECT_EQ(gold->gold(), 3500.0f);
  EXPECT_EQ(gold->txtGold()->text(), ProjectHelper::ShowNumber(3500.0f, true));

  gold->AdapTiveRight();
  EXPECT_EQ(gold->goldRoot()->anchorMin(), hr::Vec2(1, 1));
  EXPECT_EQ(gold->goldRoot()->anchoredPosition(), gold->RightPos);
  // Despite its name, AdaptiveLeft places the counter at the top centre: the horizontal anchor is
  // 0.5 and the position is TopPos.
  gold->AdaptiveLeft();
  EXPECT_EQ(gold->goldRoot()->anchorMin(), hr::Vec2(0.5f, 1));
  EXPECT_EQ(gold->goldRoot()->anchoredPosition(), gold->TopPos);

  // The pointer is still read after this, so closing must leave the panel object alive and merely
  // stop it from following the gold.
  UI().ClosePanel<GoldPanel>();
  root->GetUserData()->AddGold(100);
  Run(0.5);
  EXPECT_EQ(gold->gold(), 3500.0f) << "a closed counter stops following";
}

// --- city upgrade ---------------------------------------------------------------------------------

TEST_F(CheckinScreensTest, MovingOnConvertsTheGoldOnceThenShowsTheNewCitysStory) {
  GameCity* cities = root->GetGameCityMgr();
  ASSERT_EQ(cities->GetActiveCityId(), 0);
  cities->UnlockCity(1);  // the offer comes once the next city is open
  root->GetUserData()->SetGold(50000);
  auto* offer = Open<UpgradeCityPanel>();
  EXPECT_EQ(offer->upgradeCityId, 1);
  // Read before confirming, because the amount is worked out from income and gold that the move
  // replaces.
  const int diamonds = cities->CalcIncomeConvertDiamond();
  EXPECT_EQ(offer->txtGoldToDiamond()->text(), ProjectHelper::ShowNumber(static_cast<int64_t>(diamonds), true));
  const int32_t diamonds0 = root->GetUserData()->Diamond();
  Press(offer, "BtnYes");
  // Confirm is called past the button, which is gone with the panel. A second conversion would
  // show up as more diamonds than `diamonds0 + diamonds`.
  offer->Confirm();  // a second press reaching the same offer
  EXPECT_EQ(root->GetUserData()->Diamond(), diamonds0 + diamonds);
  // The old balance is replaced by the new city's starting gold, not reduced by some price.
  EXPECT_EQ(root->GetUserData()->Gold(), root->GetGameSetting().userDefault.NewCityGold);
  EXPECT_EQ(cities->GetActiveCityId(), 1);
  EXPECT_FALSE(Shown("UpgradeCityPanel"));
  EXPECT_TRUE(Shown("TransitionPanel"));
  // The active city has already changed with the press; the current city and the story are checked
  // after the transition has had time to run.
  Run(1.0);
  EXPECT_EQ(cities->GetCurCityId(), 1);
  EXPECT_TRUE(Shown("StoryPanel2"));

  // Offered again later: the city after the last one is refused and pays nothing.
  offer = Open<UpgradeCityPanel>();
  Press(offer, "BtnYes");
  EXPECT_EQ(root->GetUserData()->Diamond(), diamonds0 + diamonds);
  EXPECT_EQ(cities->GetActiveCityId(), 1);
}

// --- stories --------------------------------------------------------------------------------------

struct StoryCase {
  const char* panel;
  int steps;
};

class StoryTest : public CheckinScreensTest, public ::testing::WithParamInterface<StoryCase> {
 protected:
  // Opened by name, because both stories are handled through their common base class and the test
  // parameter carries just a string.
  StoryPanelBase* OpenStory() {
    auto* p = dynamic_cast<StoryPanelBase*>(UI().OpenPanel(GetParam().panel));
    EXPECT_NE(p, nullptr);
    engine_->StepFrames(1);
    return p;
  }
  // Asks whether the key exists, not what it holds; the value stored at the end of a story is 0.
  bool Stored() { return PlayerPrefsGame::HasData(PersistenceKey::PlayStory); }
};

TEST_P(StoryTest, TapsSkipOneStepEachFromTheSecondSecondAndTheFlagIsStoredOnlyAtTheEnd) {
  StoryPanelBase* story = OpenStory();
  ASSERT_EQ(story->StepCount(), GetParam().steps);
  // Taps are ignored during the opening step, so this press must leave the story at step 0. The
  // 1.1 s run below then gets past that first second.
  Press(story, "BtnBG");
  EXPECT_EQ(story->CurrentStep(), 0) << "a tap in the first second does nothing";
  Run(1.1);
  EXPECT_EQ(story->CurrentStep(), 1);
  // With 9 steps, seven taps lead from step 1 to step 8, the last; with 5 steps, three taps lead
  // to step 4. The flag must be missing before each of these taps and present after the last.
  for (int tap = 1; tap < GetParam().steps - 1; ++tap) {
    EXPECT_FALSE(Stored()) << "before tap " << tap;
    Press(story, "BtnBG");
    EXPECT_EQ(story->CurrentStep(), tap + 1);
  }
  EXPECT_TRUE(Stored()) << "the last step stores the flag as it starts";
  Press(story, "BtnBG");
  EXPECT_FALSE(Shown(GetParam().panel));
  EXPECT_EQ(story->Opacity(), 0.0f);
  // The default of 1 differs from the expected value, so a 0 here proves that something was
  // stored.
  EXPECT_EQ(PlayerPrefsGame::instance().GetDataInt(PersistenceKey::PlayStory, 1), 0);
}

TEST_P(StoryTest, WithoutTapsTheStoryEndsByItselfAfterEveryPageHadItsElevenSeconds) {
  StoryPanelBase* story = OpenStory();
  const double total = 11.0 * (GetParam().steps - 1) / 2 + 1.0;  // 45 s for four pages, 23 s for two
  // For four pages the checks fall at about 43.5, 44.5 and 45.5 s: before the fade-out, in the
  // middle of it and after the panel has closed. For two pages they fall at 21.5, 22.5 and 23.5 s.
  Run(total - 1.5);
  EXPECT_FALSE(Stored()) << "the last page is still up";
  Run(1.0);
  EXPECT_TRUE(Shown(GetParam().panel));
  EXPECT_TRUE(Stored()) << "the fade-out has begun";
  EXPECT_GT(story->Opacity(), 0.0f);
  EXPECT_LT(story->Opacity(), 1.0f);
  Run(1.0);
  EXPECT_FALSE(Shown(GetParam().panel));

  // Opened again in the same run, it plays from the start.
  story = OpenStory();
  EXPECT_EQ(story->CurrentStep(), 0);
  EXPECT_EQ(story->Opacity(), 1.0f);
}

// The step counts must match the panels; a story with another number of pages needs its count
// changed here, and the timing test follows from it.
INSTANTIATE_TEST_SUITE_P(Stories, StoryTest,
                         ::testing::Values(StoryCase{"StoryPanel", 9}, StoryCase{"StoryPanel2", 5}),
                         [](const auto& info) { return std::string(info.param.panel); });

TEST_F(CheckinScreensTest, OnTheFourthPageTheThirdCaptionLeavesRightAndTheThirdPictureLeft) {
  auto* story = dynamic_cast<StoryPanelBase*>(UI().OpenPanel("StoryPanel"));
  ASSERT_NE(story, nullptr);
  Run(1.1);
  // Six skips lead from step 1 to step 7. No frame runs in between, so the positions below are
  // those a skipping player gets, not the result of the timed moves.
  for (int step = 1; step < 7; ++step) story->PlayNext();  // step 7 (the fourth page) has played
  ASSERT_EQ(story->CurrentStep(), 7);
  auto x = [&](const char* name) { return Find(story, name)->GetComponent<hr::RectTransform>()->anchoredPosition().x; };
  // The third page leaves the opposite way from the second: its caption ends at +xpos and its
  // picture at -xpos, while on the second page the signs are swapped. The fourth page rests at 0.
  EXPECT_EQ(x("TxtContent3"), story->xpos);
  EXPECT_EQ(x("imgMovie3"), -story->xpos);
  EXPECT_EQ(x("TxtContent2"), -story->xpos);
  EXPECT_EQ(x("imgMovie2"), story->xpos);
  EXPECT_EQ(x("imgMovie4"), 0.0f);
  EXPECT_EQ(x("TxtContent4"), 0.0f);
}

}  // namespace
}  // namespace hayride

namespace hayride {
namespace {

// --- layout at three window shapes, in three languages --------------------------------------------

struct WindowShape {
  const char* shape;
  int width, height;
};

class CheckinLayoutTest : public CheckinScreensTest, public ::testing::WithParamInterface<WindowShape> {
 protected:
  // Set in the constructor because SetUp already builds the renderer with this width.
  CheckinLayoutTest() { width_ = GetParam().width; }
};

TEST_P(CheckinLayoutTest, EveryScreenFitsTheWindowInEveryLanguage) {
  const WindowShape shape = GetParam();
  // A screen in one state: the panel to open, what to do once it is open, the part to check.
  struct Case {
    // Used in failure messages and as the start of the picture's file name, so it should be unique
    // among the cases.
    const char* name;
    const char* panel;
    // May be empty, in which case the panel is checked as it opens.
    std::function<void(BasePanel*)> prepare;
    const char* part;  // a node under the panel, or null for the whole panel
  };
  auto ads = std::make_shared<FakeAds>();
  GameAd::instance().SetAdProvider(ads);
  const std::vector<Case> cases = {
      {"check_in", "CheckInPanel", nullptr, nullptr},
      {"check_in_done", "CheckInPanel", [](BasePanel* p) { static_cast<CheckInPanel*>(p)->Collect(); }, nullptr},
      {"radio", "RadioPanel", nullptr, nullptr},
      {"radio_result", "RadioPanel", [&](BasePanel* p) { static_cast<RadioPanel*>(p)->OnAdReward(); }, nullptr},
      {"set_up", "SetUpPanel", nullptr, nullptr},
      {"set_up_off", "SetUpPanel",
       [](BasePanel* p) {
         // Both switches start on, because every case resets them, so one call each turns them
         // off.
         static_cast<SetUpPanel*>(p)->OnVolume();
         static_cast<SetUpPanel*>(p)->OnVibrate();
       },
       nullptr},
      {"language", "SetUpPanel", [](BasePanel* p) { static_cast<SetUpPanel*>(p)->OnLanguage(); }, "SelectLanguageObj"},
      {"about", "AboutPanel", nullptr, nullptr},
      {"gold", "GoldPanel", nullptr, nullptr},
      {"upgrade_city", "UpgradeCityPanel", nullptr, nullptr},
      {"story_1", "StoryPanel", [](BasePanel* p) { static_cast<StoryPanelBase*>(p)->PlayNext(); }, nullptr},
      {"story_4", "StoryPanel",
       [](BasePanel* p) {
         // Page n is reached at step 2n - 1, so seven skips from step 0 show the fourth page.
         for (int i = 0; i < 7; ++i) static_cast<StoryPanelBase*>(p)->PlayNext();
       },
       nullptr},
      {"story2_1", "StoryPanel2", [](BasePanel* p) { static_cast<StoryPanelBase*>(p)->PlayNext(); }, nullptr},
      {"story2_2", "StoryPanel2",
       [](BasePanel* p) {
         // By the same count, three skips show the second page.
         for (int i = 0; i < 3; ++i) static_cast<StoryPanelBase*>(p)->PlayNext();
       },
       nullptr},
  };
  // HAYRIDE_PANEL_SHOTS=DIR keeps a picture of every case there, to look at.
  const char* shots = std::getenv("HAYRIDE_PANEL_SHOTS");
  // An empty variable counts as not set.
  const bool saveShots = shots && *shots;
  const fs::path out = saveShots ? fs::path(shots) : fs::path();
  if (saveShots) fs::create_directories(out);
  FinishTutorial();
  // The upgrade panel needs an open next city to have something to offer.
  root->GetGameCityMgr()->UnlockCity(1);
  for (GameLanguages language : kGameLanguages) {
    LocalizationManager::instance().Language(language);
    {
      for (const Case& c : cases) {
        const std::string what = std::string(c.name) + " " + shape.shape + " " + LanguageName(language);
        // Each case from a fresh record of the day: nothing collected, sound and vibration on.
        PlayerPrefsGame::ClearChcekInData();
        // Clearing the store isn't enough; the root's copy must be read again too, or the collect
        // made by "check_in_done" would carry over into the next language.
        root->GetCheckInData(true);
        // Undoes what "set_up_off" switched off in an earlier round.
        root->SetVolume(1);
        root->EnableVibrate(true);
        BasePanel* panel = UI().OpenPanel(c.panel);
        ASSERT_NE(panel, nullptr) << what;
        // Frames run before the preparation so that the panel has started, and again after it so
        // that the change has taken effect. Forcing the layout then makes the rectangles read
        // below current.
        engine_->StepFrames(2);
        if (c.prepare) c.prepare(panel);
        engine_->StepFrames(2);
        hr::Canvas::UpdateLayouts();
        const hr::Node* part = c.part ? Find(panel, c.part) : panel->node();
        ASSERT_NE(part, nullptr) << what;
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        std::vector<std::pair<std::string, hr::RectF>> texts;
        for (hr::Text* t : part->GetComponentsInChildren<hr::Text>()) {
          if (hr::CanvasGroup::AlphaAt(t->node()) < 0.01f) continue;  // a story page not shown yet
          const std::string name = t->node()->name();
          if (t->text().empty()) {
            ADD_FAILURE() << what << ": " << name << " shows no text";
            continue;
          }
          hr::RectF r = t->rectTransform()->ScreenRect();
          // Texts get no tolerance at the window's edge, while the buttons further down may stick
          // out by one pixel.
          EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) << what << ": " << name << " leaves the screen";
          const float lineHeight = t->ResolvedFontSize() * t->lineSpacing;
          // The box may be exceeded by 35 percent plus one pixel. In a box 40 high the limit is
          // 55, so two lines of 24 (48) pass and three (72) fail.
          EXPECT_LE(static_cast<float>(t->Lines().size()) * lineHeight, t->rectTransform()->rect().height * 1.35f + 1)
              << what << ": " << name << " overflows its box";
          texts.emplace_back(name, r);
        }
        // Compares each pair of visible texts once.
        for (size_t i = 0; i < texts.size(); ++i)
          for (size_t j = i + 1; j < texts.size(); ++j) {
            const hr::RectF &a = texts[i].second, &b = texts[j].second;
            // The comparisons are strict, so boxes that merely touch don't count as overlapping:
            // with one spanning 0 to 100 and the next starting at 100, the test 100 < 100 fails.
            const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << what << ": " << texts[i].first << " overlaps " << texts[j].first;
          }
        for (hr::Button* b : part->GetComponentsInChildren<hr::Button>()) {
          hr::RectF r = b->GetComponent<hr::RectTransform>()->ScreenRect();
          EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= w + 1 && r.y + r.h <= h + 1)
              << what << ": " << b->node()->name() << " leaves the screen";
        }
        if (saveShots) {
          // Frames are rendered only when pictures are wanted; the checks above work on the layout
          // alone.
          renderer_->RenderFrame(engine_->scene());
          renderer_->SaveScreenshot(out / (std::string(c.name) + "_" + shape.shape + "_" + LanguageName(language) + ".png"));
        }
        // Several cases reuse a panel, so it is closed here for the next case to open it in its
        // initial state.
        UI().ClosePanel(c.panel);
        engine_->StepFrames(1);
      }
    }
  }
}

// All three windows are 1080 high and differ in width: 1440 / 1080 is 4:3, 1920 / 1080 is 16:9 and
// 2520 / 1080 is 21:9. The shape's label also ends up in the test name and the picture names.
INSTANTIATE_TEST_SUITE_P(Shapes, CheckinLayoutTest,
                         ::testing::Values(WindowShape{"16x9", 1920, 1080}, WindowShape{"4x3", 1440, 1080},
                                           WindowShape{"21x9", 2520, 1080}),
                         [](const auto& info) { return std::string(info.param.shape); });

}  // namespace
}  // namespace hayride
