// The main menu in a booted game: its buttons reach their screens by name, Play starts the
// player's current level behind the cover, the counters follow the stored values, the weapon
// button shakes without a weapon, the radio follows the reward event, and an opening leads to
// the right tutorial step or the check-in offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot_run_fixture.h"
#include "core/debuger.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "data/user_city_data.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/game_event.h"
#include "services/localization_manager.h"
#include "gameplay/skills/skill_manager.h"
#include "ui/main_panel.h"
#include "ui/ui_manager.h"
#include "util/game_clock.h"
#include "util/script_utils.h"

namespace hayride {
namespace {

// Drives the main panel of a booted game from outside: tests click buttons by node name, advance
// the engine with Run and read back panel state, stored data and texts. The log sink gathers error
// lines in errors, and Reached reads them next to the list of shown panels, so a refused opening
// counts as well as a real one. Because errors keeps growing, a test clears it before the action
// whose result it wants to judge. Reopen matters as much as Click, since the menu picks its
// tutorial step, offer or radio event while opening.
class MainMenu : public ::testing::Test {
 protected:
  // The sink is installed after run has been constructed, so error lines logged during the boot
  // are not in errors.
  MainMenu() : run(5) {
    Debuger::EnableLogger = true;
    hr::Log::SetSink([this](hr::LogLevel level, std::string_view m) {
      if (level == hr::LogLevel::Error) errors.emplace_back(m);
    });
    run.engine->StepFrames(1);
  }
  // The sink's lambda writes to errors through this, so it has to go before the members do; errors
  // is destroyed ahead of run, and a late log line would otherwise reach a dead vector.
  ~MainMenu() override { hr::Log::SetSink({}); }

  // Null while the menu is closed. Helpers such as Text dereference the result, so they need the
  // menu open.
  MainPanel* Menu() {
    return UI().IsShowed(MainPanel::panelName) ? UI().GetShowedPanel<MainPanel>() : nullptr;
  }
  UIManager& UI() { return *UIManager::Instance(); }
  bool Shown(std::string_view name) { return UI().IsShowed(name); }
  // Clicks the top active button of that name, as a tap on it would.
  bool Click(const std::string& name) {
    hr::Button* hit = nullptr;
    // There is no break, so of several buttons with the same name the last one found is clicked.
    for (hr::Button* b : hr::Scene::Current().FindObjectsOfType<hr::Button>())
      if (b->node()->name() == name) hit = b;
    if (!hit) return false;
    hit->Click();
    return true;
  }
  // The panel was opened, or asked for and refused because its screen is not in the game yet.
  bool Reached(const std::string& panel) {
    if (UI().IsShowed(panel)) return true;
    // The search matches the log wording exactly, spelling included. If that message changes,
    // every panel refused this way reads as not reached.
    for (const auto& e : errors)
      if (e.find("prefab " + panel + " is not exit!") != std::string::npos) return true;
    return false;
  }
  std::string Text(const char* node) {
    auto* t = ScriptUtils::GetChildComponetScript<hr::Text>(Menu()->node(), node);
    // A missing text gives "?", so a comparison fails with a visible value instead of a crash.
    return t ? t->text() : "?";
  }
  // Reopens the menu as a return to it does.
  void Reopen() {
    UI().ClosePanel(MainPanel::panelName);
    UI().OpenPanel(MainPanel::panelName);
  }
  TutorialData& Tutorial() { return *run.Root().GetDataMgr().GetTutorialData(false); }
  void Run(double seconds) { run.engine->RunFor(seconds); }

  BotRun run;
  std::vector<std::string> errors;
};

TEST_F(MainMenu, EachButtonReachesItsScreenByName) {
  const struct {
    const char* button;
    const char* panel;
    bool closesMenu;  // behind the transition cover
  } cases[] = {
      {"BtnFarm", "FarmPanel", true},         {"BtnMap", "MapPanel", true},
      {"BtnTruck", "TruckPanel", false},      {"BtnSetting", "SetUpPanel", false},
      {"BtnCollection", "IllustrationPanel", false}, {"BtnAchievement", "AchievementPanel", false},
      {"BtnCheckIn", "CheckInPanel", false},  {"BtnMyHome", "HomePanel", false},
      {"GoldPanel", "HomePanel", false},      {"DiamondPanel", "HomePanel", false},
      {"ImgTruck", "HomePanel", false},       {"ImgCharacter", "HomePanel", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The farm and map rows leave the menu closed, so the row after them has to open it again.
    if (!Menu()) Reopen();
    // Cleared after Reopen and before the click: five rows lead to HomePanel, and one old refusal
    // would satisfy all the later ones.
    errors.clear();
    ASSERT_TRUE(Click(c.button));
    if (c.closesMenu) {
      EXPECT_FALSE(Reached(c.panel)) << "the screens swap only once the cover is up";
      Run(0.5);
      EXPECT_FALSE(Shown(MainPanel::panelName));
    }
    EXPECT_TRUE(Reached(c.panel));
    UI().ClosePanel(c.panel);
    // For the rows with a cover this makes a full second since the click, the time after which the
    // Play test finds the cover gone.
    Run(0.5);
  }
}

TEST_F(MainMenu, PlayStartsThePlayersCurrentLevelOnceBehindTheCover) {
  run.Root().GetDataMgr().GetUserCityData(false)->UnlockLevel(0, 2);
  Reopen();
  // Levels count from 0 in the data and from 1 on screen, so level 2 of city 0 reads "3".
  EXPECT_EQ(Text("TxtLevel"), "3");
  ASSERT_TRUE(Click("BtnStart"));
  ASSERT_TRUE(Click("BtnStart")) << "a second tap while the cover comes in";
  EXPECT_TRUE(Shown(MainPanel::panelName)) << "the menu closes once the cover is up";
  EXPECT_FALSE(run.Level().IsInPlayGame());
  // The start runs in two halves: by 0.5 s the menu has gone behind the cover, and by 1.0 s the
  // level is running and the cover is gone too, even after two taps.
  Run(0.5);
  EXPECT_FALSE(Shown(MainPanel::panelName));
  EXPECT_FALSE(run.Root().IsFarmOrMainShown()) << "no offline income during the level";
  Run(0.5);
  EXPECT_TRUE(run.Level().IsInPlayGame());
  EXPECT_EQ(run.Level().GetGameScene().level.id, 2);
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_FALSE(Shown("TransitionPanel"));
}

TEST_F(MainMenu, TheCountersFollowTheStoredValuesWithinHalfASecond) {
  // Lets the counters settle on the stored values, so that the increases below are measured from a
  // known start.
  Run(0.5);
  auto user = run.Root().GetUserData();
  const int64_t gold = user->Gold();
  const int32_t diamonds = user->Diamond();
  EXPECT_EQ(Menu()->curGold(), gold);
  // Gold and diamonds arriving in the background (farm income, a purchase elsewhere).
  user->AddGold(1000);
  user->AddDiamond(50);
  // At 0.55 s the count must have begun but not finished, and at 0.80 s it must stand exactly on
  // gold + 1000. Changing the re-read interval or the length of the count shifts both limits.
  Run(0.55);
  EXPECT_GT(Menu()->curGold(), gold) << "re-read within half a second";
  EXPECT_LT(Menu()->curGold(), gold + 1000) << "and counting up, not jumping";
  Run(0.25);
  EXPECT_EQ(Menu()->curGold(), gold + 1000);
  EXPECT_EQ(Menu()->curDiamond(), diamonds + 50);
  // A closed menu stops re-reading; the next opening catches up.
  UI().ClosePanel(MainPanel::panelName);
  user->AddDiamond(7);
  Run(1);
  // A closed menu gives -1 here; one that had come back during that second would give its diamond
  // count instead.
  EXPECT_EQ(Menu() ? Menu()->curDiamond() : -1, -1);
  UI().OpenPanel(MainPanel::panelName);
  Run(0.25);
  // 50 added while the menu was open and 7 while it was closed make 57.
  EXPECT_EQ(Menu()->curDiamond(), diamonds + 57);
}

// The widest balances a save can show ("1000.02K" diamonds, "9999.99K" gold) fit their pills in
// every language: the number is fitted inside its box, and the box stays clear of the "+".
TEST_F(MainMenu, LargeBalancesFitTheirPillsBesideThePlus) {
  auto user = run.Root().GetUserData();
  const struct {
    int64_t gold;
    int32_t diamonds;
  } balances[] = {{9'999'990, 1'000'020}, {1'999'999'999, 9'999'994}};
  // The language belongs to a shared singleton, so the one found here is put back after the loop.
  const GameLanguages before = LocalizationManager::instance().Language();
  for (GameLanguages language : kGameLanguages) {
    LocalizationManager::instance().Language(language);
    for (const auto& b : balances) {
      SCOPED_TRACE(testing::Message() << LanguageName(language) << " " << b.gold << " " << b.diamonds);
      user->SetGold(b.gold);
      user->SetDiamond(b.diamonds);
      // Longer than the 0.8 s the counter test allows for re-reading and counting up, so the texts
      // show the final balances.
      Run(1.5);
      // The rectangles read below depend on the layout, which has to be brought up to date with
      // the new texts first.
      hr::Canvas::UpdateLayouts();
      for (const char* pill : {"GoldPanel", "DiamondPanel"}) {
        auto* pillRect = ScriptUtils::GetChildComponetScript<hr::RectTransform>(Menu()->node(), pill);
        ASSERT_NE(pillRect, nullptr) << pill;
        hr::Node* node = pillRect->node();
        // Wrapping one side in std::string compares the characters; two char pointers would
        // compare addresses.
        auto* text = ScriptUtils::GetChildComponetScript<hr::Text>(node, pill == std::string("GoldPanel") ? "TxtGold" : "TxtDiamond");
        hr::Node* plus = node->FindChild("Plus");
        ASSERT_TRUE(text && plus) << pill;
        ASSERT_FALSE(text->text().empty());
        const hr::RectF t = text->rectTransform()->ScreenRect();
        const hr::RectF p = plus->GetComponent<hr::RectTransform>()->ScreenRect();
        EXPECT_LE(t.x + t.w, p.x) << pill << ": the number's box runs under the +";
        EXPECT_EQ(text->Lines().size(), 1u) << text->text();
        // Scales the preferred width from the nominal font size to the fitted one: 200 wide at
        // size 40, fitted to size 30, shows as 150. The limit is in the box's own units, with one
        // unit of tolerance.
        const float shown = text->preferredWidth() * text->ResolvedFontSize() / static_cast<float>(text->fontSize);
        EXPECT_LE(shown, text->rectTransform()->rect().width + 1) << text->text() << " is cut";
      }
    }
  }
  LocalizationManager::instance().Language(before);
}

TEST_F(MainMenu, WithoutAWeaponTheWeaponButtonOnlyShakesAndASecondTapWaits) {
  ASSERT_TRUE(Click("BtnWeapon"));
  EXPECT_TRUE(Menu()->IsWeaponShaking());
  EXPECT_FALSE(Reached("WeaponPanel"));
  Run(0.5);
  ASSERT_TRUE(Click("BtnWeapon"));
  // This is 0.85 s after the first tap but only 0.35 s after the second. The first shake has ended
  // by then, whereas one restarted by the second tap should still be running.
  Run(0.35);
  EXPECT_FALSE(Menu()->IsWeaponShaking()) << "the second tap did not start the shake again";
  EXPECT_TRUE(Shown(MainPanel::panelName));
}

TEST_F(MainMenu, TheWeaponButtonsLockPillGoesWithItsWordsOnceAWeaponIsEquipped) {
  auto lockShown = [this](const char* node) {
    hr::Node* n = ScriptUtils::FindTheChildNode(Menu()->node(), node);
    // A missing node also counts as not shown, so the two positive checks that follow prove the
    // nodes exist before the negative ones at the end rely on them.
    return n && n->IsActiveInHierarchy();
  };
  EXPECT_TRUE(lockShown("Lock"));
  EXPECT_TRUE(lockShown("TxtWeaponLock"));
  SkillManager& skills = *run.Root().GetSkillManager();
  skills.UnlockSkill(1);
  skills.ChangeSkill(1);
  Reopen();
  EXPECT_FALSE(lockShown("Lock")) << "an empty dark pill left over the weapon";
  EXPECT_FALSE(lockShown("TxtWeaponLock"));
}

TEST_F(MainMenu, TheRadioRocksWhileAnEventRunsAndAReturnPresentsIt) {
  GameEventManager* events = run.Root().GetGameEventMgr();
  ASSERT_NE(events, nullptr);
  events->CreatEvent();
  EXPECT_TRUE(Menu()->IsRadioRocking());
  GameEvent event;
  TimerObj* timer = nullptr;
  // Returns whether an event is running and fills both arguments; the same call gives false once
  // the menu has presented the event.
  ASSERT_TRUE(events->GetCurEvent(event, timer));
  // Back on the menu with the event still running: its screen opens and the event ends.
  errors.clear();
  Reopen();
  EXPECT_TRUE(Reached("RadioPanel"));
  EXPECT_FALSE(events->GetCurEvent(event, timer));
  EXPECT_FALSE(Menu()->IsRadioRocking());
  // Reached accepts an open panel or a logged refusal, so both traces of the first visit are
  // removed before the radio button is tried.
  UI().ClosePanel("RadioPanel");
  errors.clear();
  ASSERT_TRUE(Click("BtnAd"));
  EXPECT_FALSE(Reached("RadioPanel")) << "without an event the radio button does nothing";
}

TEST_F(MainMenu, AnOpeningTakesTheNextTutorialStepOrOffersTheCheckInOncePerRun) {
  // The rows build on each other: each prepare adds to the progress left by the rows above, so
  // they cannot be reordered or run singly. Main_3, for example, needs Main_2 complete and two
  // plays; the third row supplies the first play and gets None, the fourth supplies the second.
  TutorialData& t = Tutorial();
  const struct {
    const char* name;
    void (*prepare)(TutorialData&);
    MainOpenStep want;
  } cases[] = {
      {"fresh", [](TutorialData&) {}, MainOpenStep::Main_1},
      {"main 1 done", [](TutorialData& d) { d.CompleteMain_1(); }, MainOpenStep::Main_2},
      {"main 3 after one play",
       [](TutorialData& d) {
         d.CompleteMain_2();
         d.AddPlayTimers();
       },
       MainOpenStep::None},
      {"main 3 after two plays", [](TutorialData& d) { d.AddPlayTimers(); }, MainOpenStep::Main_3},
      {"main 4", [](TutorialData& d) { d.CompleteMain_3(); }, MainOpenStep::Main_4},
      {"shop waits for level 6", [](TutorialData& d) { d.CompleteMain_4(); }, MainOpenStep::None},
      {"weapon waits for a weapon", [](TutorialData& d) { d.CompleteHomeShop_1(); }, MainOpenStep::None},
      {"check-in", [](TutorialData& d) { d.CompleteWeapon_1(); }, MainOpenStep::CheckIn},
      {"check-in offered already", [](TutorialData&) {}, MainOpenStep::None},
  };
  ASSERT_TRUE(run.Root().HasCheckInReward());
  // The play count has to start at zero, or the row with one play would already reach Main_3.
  ASSERT_EQ(t.PlayTimes(), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(t);
    errors.clear();
    Reopen();
    EXPECT_EQ(Menu()->lastOpenStep(), c.want);
    // Compares two booleans, so the check-in panel must appear in its own row and stay away in all
    // the others.
    EXPECT_EQ(Reached("CheckInPanel"), c.want == MainOpenStep::CheckIn);
    UI().ClosePanel("CheckInPanel");
  }
}

}  // namespace
}  // namespace hayride

namespace hayride {
namespace {

TEST_F(MainMenu, ATruckUpgradeIsPaidInGoldOnceAndARefusedOneLogsItsReceipt) {
  auto user = run.Root().GetUserData();
  const int level = user->CarLevelId();
  run.Script("wallet 0 0\n");
  errors.clear();
  Menu()->BtnUpgradeOnClick();
  EXPECT_EQ(user->CarLevelId(), level);
  ASSERT_FALSE(errors.empty());
  // The refusal has to be the last error logged, with the reason after the colon.
  EXPECT_NE(errors.back().find("升级卡车失败:notEnoughGold"), std::string::npos) << errors.back();

  run.Script("wallet 100000 0\n");
  Menu()->BtnUpgradeOnClick();
  EXPECT_EQ(user->CarLevelId(), level + 1) << "one level per purchase";
  EXPECT_LT(user->Gold(), 100000);
  // Read without reopening the menu, so the purchase itself must have redrawn the capacity.
  EXPECT_EQ(Text("TxtCarHp"), std::to_string(run.Root().GetCarLevel(level + 1)->capacity));
}

}  // namespace
}  // namespace hayride
