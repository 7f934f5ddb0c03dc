// The root component's start: first launch, the all-unlock switch, the first-screen choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/game_boot.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/player_prefs_game.h"
#include "data/tutorial_data.h"
#include "data/user_city_data.h"
#include "data/user_data.h"
#include "engine/engine.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "economy/game_city.h"
#include "economy/product.h"
#include "economy/store.h"
#include "farm/game_farm.h"
#include "support/process_state.h"
#include "support/temp_folder.h"
#include "ui/offline_panel.h"
#include "ui/ui_manager.h"
#include "util/game_clock.h"

namespace fs = std::filesystem;

namespace hayride {
namespace {

class GameMainTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    hr::Resources::SetRoot(fs::path(HAYRIDE_SOURCE_DIR) / "assets");
  }
  void TearDown() override {
    hr::PlayerPrefs::Close();
  }
  // One launch of the game: a fresh engine, the store, the root scene, the first frame.
  template <class F>
  void Launch(bool allUnlock, F&& check) {
    ASSERT_TRUE(hr::PlayerPrefs::Open(dir_));
    {
      hr::Engine engine;
      BootOptions boot;
      boot.allUnlock = allUnlock;
      ASSERT_TRUE(BuildGameScene(engine, boot));
      engine.StepFrames(1);
      ASSERT_NE(GameMain::instance(), nullptr);
      if constexpr (std::is_invocable_v<F, GameMain&, hr::Engine&>)
        check(*GameMain::instance(), engine);
      else
        check(*GameMain::instance());
    }
    hr::PlayerPrefs::Close();
  }
  testsupport::TempFolder temp_{"hayride-main"};
  const fs::path dir_ = temp_.path();
};

TEST_F(GameMainTest, AllUnlockRunsOnTheFirstLaunchOnly) {
  int64_t goldAfterFirst = 0;
  Launch(true, [&](GameMain& main) {
    auto user = main.GetUserData();
    goldAfterFirst = user->Gold();
    EXPECT_GE(goldAfterFirst, 999999999);
    EXPECT_GE(user->Diamond(), 999999);
    EXPECT_FALSE(main.GetDataMgr().GetTutorialData(false)->Main_1());
    EXPECT_EQ(main.GetDataMgr().GetTutorialData(false)->PlayTimes(), 2);
  });
  Launch(true, [&](GameMain& main) {
    EXPECT_EQ(main.GetUserData()->Gold(), goldAfterFirst) << "isNewGame is false now";
  });
}

TEST_F(GameMainTest, AFreshInstallShowsTheMenuWithTheStory) {
  Launch(false, [&](GameMain& main) {
    EXPECT_EQ(main.firstScreen(), FirstScreen::MainWithStory);
    EXPECT_TRUE(UIManager::Instance()->IsShowed("MainPanel")) << "the story opens on top of the menu";
    EXPECT_FALSE(PlayerPrefsGame::instance().GetDataBoolen(PersistenceKey::isNewGame).ToBoolen());
  });
}

TEST_F(GameMainTest, FirstScreenFollowsTheTutorialFlags) {
  struct Case {
    const char* name;
    void (*complete)(TutorialData&);
    FirstScreen want;
  };
  const Case cases[] = {
      {"main steps pending", [](TutorialData&) {}, FirstScreen::Main},
      {"farm 1 pending",
       [](TutorialData& t) {
         t.CompleteMain_1();
         t.CompleteMain_2();
       },
       FirstScreen::Farm},
      {"main 4 pending",
       [](TutorialData& t) {
         t.CompleteMain_1();
         t.CompleteMain_2();
         t.CompleteFarm_1();
       },
       FirstScreen::Main},
      {"all done",
       [](TutorialData& t) {
         t.CompleteMain_1();
         t.CompleteMain_2();
         t.CompleteFarm_1();
         t.CompleteMain_4();
         t.CompleteClickCheckIn();
         t.CompleteFarm_2();
       },
       FirstScreen::Main},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
    Launch(false, [&](GameMain& main) {
      PlayerPrefsGame::instance().SaveData(PersistenceKey::PlayStory, true);
      c.complete(*main.GetDataMgr().GetTutorialData(false));
      EXPECT_EQ(main.ChooseFirstScreen(), c.want);
    });
    // The next launch opens that screen through the panel manager, and only that one.
    Launch(false, [&](GameMain& main) {
      EXPECT_EQ(main.firstScreen(), c.want);
      EXPECT_EQ(UIManager::Instance()->IsShowed("MainPanel"), c.want != FirstScreen::Farm);
      EXPECT_EQ(main.IsFarmOrMainShown(), c.want != FirstScreen::Farm || UIManager::Instance()->IsShowed("FarmPanel"));
    });
  }
}

}  // namespace
}  // namespace hayride

namespace hayride {
namespace {

// The farm as a player lives with it: launches on one data folder, the clock moving while the
// game is closed or away, focus lost while frames still run. One chicken earns 1 gold a second
// (10 gold every 10 seconds); the farm pays absences of 60 s to 2 h.
class FarmAcrossLaunchesTest : public GameMainTest {
 protected:
  void SetUp() override {
    GameMainTest::SetUp();
    GameClock::Pin({2026, 12, 1, 12, 0, 0, 0});
    // A first launch buys the chicken and ends.
    Launch(false, [&](GameMain& main) {
      GameFarm& farm = *main.GetGameFarm();
      ASSERT_EQ(farm.BuyAnimal(*main.GetUserData(), farm.GetAnimal(0), 1), StoreReceipt::successed);
      ASSERT_EQ(farm.CalcIncomePerSecond(), 1);
      gold_ = main.GetUserData()->Gold();
    });
  }
  int64_t Gold(GameMain& main) { return main.GetUserData()->Gold(); }
  int64_t gold_ = 0;  // at the end of the first launch
};

TEST_F(FarmAcrossLaunchesTest, TheTimeClosedIsPaidOnceAtTheNextLaunch) {
  GameClock::Advance(126);
  Launch(false, [&](GameMain& main, hr::Engine& engine) {
    EXPECT_EQ(Gold(main), gold_ + 126) << "the launch report pays the 126 s closed";
    engine.SetFocus(true);
    EXPECT_EQ(Gold(main), gold_ + 126) << "a report that changes nothing pays nothing";
    engine.SetFocus(false);
    engine.SetFocus(true);
    EXPECT_EQ(Gold(main), gold_ + 126) << "no time away, nothing paid";
    gold_ = Gold(main);
  });
  // Closed again at once: too short to pay, and the 126 s are not paid a second time.
  Launch(false, [&](GameMain& main) { EXPECT_EQ(Gold(main), gold_); });
}

TEST_F(FarmAcrossLaunchesTest, TheFarmEarnsFromTheFirstFrame) {
  Launch(false, [&](GameMain& main, hr::Engine& engine) {
    engine.RunFor(120);
    EXPECT_EQ(Gold(main), gold_ + 120) << "twelve cycles of the income timer";
    // An income pack pays its seconds of the running farm's income.
    const int64_t before = Gold(main);
    ASSERT_EQ(main.GetGoldStore()->BuyIncome(*main.GetUserData(), 0, 1), StoreReceipt::successed);
    EXPECT_EQ(Gold(main), before + 600);
  });
}

TEST_F(FarmAcrossLaunchesTest, AnAbsenceWhileFramesRunIsPaidOnceByTheOfflineIncome) {
  Launch(false, [&](GameMain& main, hr::Engine& engine) {
    const int64_t start = Gold(main);
    engine.SetFocus(false);
    // A desktop window behind others: frames go on for 2 minutes while the clock moves with them.
    engine.RunFor(120);
    GameClock::Advance(120);
    EXPECT_EQ(Gold(main), start) << "the income timers wait while the game is away";
    engine.SetFocus(true);
    EXPECT_EQ(Gold(main), start + 120) << "the offline payment covers the absence";
    engine.RunFor(30);
    EXPECT_EQ(Gold(main), start + 150) << "the timers go on where they stopped";
  });
}

TEST_F(FarmAcrossLaunchesTest, AReturnDuringALevelPaysNothingAndTheTimersResume) {
  Launch(false, [&](GameMain& main, hr::Engine& engine) {
    // The menu closes behind the cover as the level starts.
    ASSERT_TRUE(main.IsFarmOrMainShown());
    UIManager::Instance()->ClosePanel("MainPanel");
    main.GetLogicController()->PlayLevel(main.GetGameCityMgr()->GetCurCityLevel(0));
    EXPECT_FALSE(main.IsFarmOrMainShown()) << "a level covers the menu";
    const int64_t start = Gold(main);
    engine.SetFocus(false);
    GameClock::Advance(600);
    engine.SetFocus(true);
    EXPECT_EQ(Gold(main), start);
    engine.RunFor(10);
    EXPECT_EQ(Gold(main), start + 10);
  });
}

// The first screen is a real panel, and the launch's focus report pays the time the game was
// closed and shows it on the offline screen over the menu.
TEST_F(FarmAcrossLaunchesTest, TheFirstScreenIsShownAndTheTimeAwayOpensTheOfflineScreen) {
  GameClock::Advance(600);
  ASSERT_TRUE(hr::PlayerPrefs::Open(dir_));
  {
    hr::Engine engine;
    ASSERT_TRUE(BuildGameScene(engine, BootOptions{}));
    engine.StepFrames(1);
    EXPECT_TRUE(UIManager::Instance()->IsShowed("MainPanel"));
    OfflinePanel* offline = UIManager::Instance()->GetShowedPanel<OfflinePanel>();
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->income, 600);
    EXPECT_EQ(offline->duration, 600);
  }
  hr::PlayerPrefs::Close();
}

}  // namespace
}  // namespace hayride
