// A first launch creates every player record, key by key as a new player has them; a second
// launch loads them and writes nothing. The test data set gets records of its own.
#include "core/setting_mananger.h"
#include "data/persistent_data_mgr.h"
#include "data_fixture_test.h"
#include "engine/resources.h"

namespace hayride::testing_data {
namespace {

class DataFirstLaunchTest : public DataStoreTest {};

TEST_F(DataFirstLaunchTest, FirstLaunchStoresExactlyTheNewPlayer) {
  EnsureFirstLaunchRecords();
  EXPECT_EQ(Store(), NewPlayer(Now()));
  EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(DataFirstLaunchTest, SecondLaunchLoadsTheRecordsUnchanged) {
  const std::string created = Now();
  EnsureFirstLaunchRecords();
  const Rows first = Store();

  Reopen();
  GameClock::Advance(86400);
  log_.clear();
  PersistentDataMgr mgr;
  EnsureFirstLaunchRecords(mgr);
  EXPECT_EQ(Store(), first);
  EXPECT_EQ(Warnings(), std::vector<std::string>{});

  auto user = mgr.GetUserData(false);
  EXPECT_EQ(user->Gold(), 1500);
  EXPECT_EQ(user->CarLevelId(), 2);
  EXPECT_EQ(*user->CarSkin().Find(3), created);
  auto system = mgr.GetSystem(false);
  EXPECT_EQ(system->Volume(), 1.0f);
  EXPECT_TRUE(system->Vibrate());
  EXPECT_EQ(system->Language(), GameLanguages::zh_tw);
  EXPECT_TRUE(mgr.GetTutorialData(false)->Main_1());
  EXPECT_EQ(mgr.GetUserCityData(false)->GetCurLevelId(), 0);
  EXPECT_EQ(mgr.GetFarmData(false)->FarmOfflineTimeStamp(), created);
  EXPECT_EQ(mgr.GetCheckInData(false)->FirstCheckIn, created);
  EXPECT_TRUE(mgr.GetIllustration(false)->Chickens().empty());
  EXPECT_TRUE(mgr.GetAchievement(false)->StarAchievement().empty());

  // The cache hands out the same records until a refresh reloads them.
  EXPECT_EQ(mgr.GetUserData(false), user);
  user->AddGold(5);
  auto reloaded = mgr.GetUserData(true);
  EXPECT_NE(reloaded, user);
  EXPECT_EQ(reloaded->Gold(), 1505);
}

TEST_F(DataFirstLaunchTest, TheTestDataSetHasRecordsOfItsOwn) {
  GameMain* root = MakeRoot(true);
  const std::string testTime = Now();
  EnsureFirstLaunchRecords();
  EXPECT_EQ(Store(), NewPlayer(testTime, "_Test"));

  root->isTest = false;
  GameClock::Advance(10);
  EnsureFirstLaunchRecords();
  Rows both = NewPlayer(testTime, "_Test");
  both.merge(NewPlayer(Now()));
  EXPECT_EQ(Store(), both);
}

// Without a provider of their own the records take the first-run values of the current settings,
// the test ones while the test flag is set.
TEST_F(DataFirstLaunchTest, FirstRunValuesComeFromTheCurrentSettings) {
  hr::Resources::SetRoot(HAYRIDE_SOURCE_DIR "/assets");
  SettingMananger* settings = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
  std::string error;
  ASSERT_TRUE(LoadGameSettings(*settings, error)) << error;
  SetDefaultsProvider({});

  GameMain* root = MakeRoot(false);
  for (bool test : {false, true}) {
    SCOPED_TRACE(test ? "test" : "production");
    root->isTest = test;
    const UserDefaultSetting& d = settings->GetGameSetting().userDefault;
    EXPECT_EQ(&settings->GetGameSetting(), (test ? settings->gameSetting_test : settings->gameSetting).get());
    const std::string suffix = test ? "_Test" : "";
    EnsureFirstLaunchRecords();
    const Rows stored = Store();
    EXPECT_EQ(stored.at("NewGold" + suffix), Str(std::to_string(d.gold)));
    EXPECT_EQ(stored.at("Diamond" + suffix), Int(d.diamond));
    EXPECT_EQ(stored.at("CarId" + suffix), Int(d.carLvId));
    EXPECT_EQ(stored.at("CurCarSkinId" + suffix), Int(d.carSkinId));
    EXPECT_EQ(stored.at("CurCharacterSkinId" + suffix), Int(d.CharacterSkinId));
    EXPECT_EQ(stored.at("Language" + suffix), Int(static_cast<int>(d.language)));
  }
}

}  // namespace
}  // namespace hayride::testing_data
