// The root component's start: first launch, the all-unlock switch, the first-screen choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <type_traits>

#include "core/game_boot.h"
#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/player_prefs_game.h"
#include "data/tutorial_data.h"
#include "data/user_city_data.h"
#include "data/user_data.h"
#include "engine/engine.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "economy/product.h"
#include "farm/game_farm.h"
#include "util/game_clock.h"

namespace fs = std::filesystem;

namespace hayride {
namespace {

class GameMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hayride-main-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    hr::Resources::SetRoot(fs::path(HAYRIDE_SOURCE_DIR) / "assets");
  }
  void TearDown() override {
    hr::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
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
  fs::path dir_;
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
  }
}

}  // namespace
}  // namespace hayride

namespace hayride {
namespace {

TEST_F(GameMainTest, FocusRegainedPaysTheFarmsOfflineIncome) {
  GameClock::Pin({2026, 12, 1, 12, 0, 0, 0});
  Launch(false, [&](GameMain& main, hr::Engine& engine) {
    GameFarm* farm = main.GetGameFarm();
    ASSERT_NE(farm, nullptr);
    auto user = main.GetUserData();
    ASSERT_EQ(farm->BuyAnimal(*user, farm->GetAnimal(0), 1), StoreReceipt::successed);
    int64_t perSecond = static_cast<int64_t>(farm->CalcIncomePerSecond());
    ASSERT_GT(perSecond, 0);
    int64_t before = user->Gold();
    engine.SetFocus(false);
    GameClock::Advance(600);
    engine.SetFocus(true);
    EXPECT_EQ(user->Gold() - before, perSecond * 600) << "ten minutes away, paid on return";
    int64_t after = user->Gold();
    engine.SetFocus(false);
    engine.SetFocus(true);
    EXPECT_EQ(user->Gold(), after) << "no time away, nothing paid";
  });
  GameClock::Release();
}

}  // namespace
}  // namespace hayride
