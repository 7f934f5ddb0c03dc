// The collection book: entry ids generated across two cities, stages collected as the farm
// receives animals (a stage jumped over included), the rebuild from animals owned before, the
// next-city gate, and the authored settings of the game (12 kinds × 3 stages over two cities,
// the achievements and their texts).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/farm_data.h"
#include "data/illustration_data.h"
#include "data/player_prefs_game.h"
#include "economy/unlock_system.h"
#include "engine/resources.h"
#include "game/meta_fixture_test.h"
#include "services/localization_asset.h"

namespace hayride::testing_meta {
namespace {

class MetaIllustrationTest : public MetaFixture {
 protected:
  std::vector<int> Collected() { return root_->GetDataMgr().GetIllustration(false)->Chickens(); }
  void Receive(int kind, int count) { Farm().ReceivedAnimal(store_->farmAnimal[static_cast<size_t>(kind)], count); }
};

TEST_F(MetaIllustrationTest, EntryIdsRunOnAcrossCitiesKindByKindAndStageByStage) {
  struct Entry {
    int id, productId;
    AnimalStage stage;
    std::string image;
    bool operator==(const Entry&) const = default;
  };
  auto entries = [](const ChickenIllusGroup& g) {
    std::vector<Entry> out;
    for (const ChickenIllusItem& e : g.list)
      out.push_back({e.id, e.unlockCondition.productId, e.unlockCondition.stage, e.image.path});
    return out;
  };
  using S = AnimalStage;
  ASSERT_EQ(illus_->cityChickens.size(), 2u);
  const ChickenIllusGroup& first = illus_->cityChickens[0];
  const ChickenIllusGroup& second = illus_->cityChickens[1];
  EXPECT_EQ(first.cityId, 0);
  EXPECT_EQ(first.groupName, "city.0.name");
  EXPECT_EQ(entries(first), (std::vector<Entry>{{0, kA, S::Stage1, "a0s1.svg"},
                                                {1, kA, S::Stage2, "a0s2.svg"},
                                                {2, kA, S::Stage3, "a0s3.svg"},
                                                {3, kB, S::Stage1, "a1s1.svg"},
                                                {4, kB, S::Stage2, "a1s2.svg"},
                                                {5, kB, S::Stage3, "a1s3.svg"}}));
  EXPECT_EQ(second.cityId, 1);
  EXPECT_EQ(second.groupName, "city.1.name");
  EXPECT_EQ(entries(second), (std::vector<Entry>{{6, kC, S::Stage1, "a2s1.svg"},
                                                 {7, kC, S::Stage2, "a2s2.svg"},
                                                 {8, kC, S::Stage3, "a2s3.svg"}}));
  EXPECT_EQ(first.list[4].name, "animal.1");
}

TEST_F(MetaIllustrationTest, EachStageReachedOnTheFarmIsCollectedWithThoseBelowIt) {
  Start();
  Book();
  Receive(kA, 1);
  EXPECT_EQ(Collected(), (std::vector<int>{0}));
  Receive(kA, 2);  // three owned: Stage2
  EXPECT_EQ(Collected(), (std::vector<int>{0, 1}));
  Receive(kB, 6);  // none straight to Stage3, as an animal prize or the five-more offer gives them
  EXPECT_EQ(Collected(), (std::vector<int>{0, 1, 3, 4, 5}));
  EXPECT_EQ(StoredRow("IllustrationChicken"), "[0,1,3,4,5]");

  std::vector<bool> unlocked;
  for (const ChickenIllusItem& e : Book().GetCityChickenIllus(0)) unlocked.push_back(e.unlock);
  EXPECT_EQ(unlocked, (std::vector<bool>{true, true, false, true, true, true}));

  EXPECT_FALSE(Book().IsComplete_ChickenIllus(0));
  Book().UnlockChicken(kB, AnimalStage::none);  // matches nothing
  EXPECT_EQ(Collected().size(), 5u);
  Book().UnlockChicken(kA, AnimalStage::Stage3);
  EXPECT_TRUE(Book().IsComplete_ChickenIllus(0));
  EXPECT_FALSE(Book().IsComplete_ChickenIllus(1));
  EXPECT_EQ(Collected().size(), 6u);
}

TEST_F(MetaIllustrationTest, TheFirstManagerCollectsTheStagesOfAnimalsOwnedBefore) {
  Start();
  FarmData& farm = *root_->GetDataMgr().GetFarmData(false);
  farm.RecordAnimal(kB, 7);  // Stage3 before the collection existed
  farm.RecordAnimal(kC, 3);  // Stage2, in the other city
  Book();
  EXPECT_EQ(Collected(), (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(StoredRow("UpgradeIllustrationData"), "0");
}

TEST_F(MetaIllustrationTest, ALaterLaunchRepairsAStageThatWasJumpedOver) {
  // A save from before jumped stages were collected: kind B went from one to six at once and
  // only B1 and B3 are in the book, the first rebuild long done.
  Start();
  root_->GetDataMgr().GetFarmData(false)->RecordAnimal(kB, 6);
  PlayerPrefsGame::instance().SaveData(PersistenceKey::UpgradeIllustrationData, false);
  root_->GetDataMgr().GetIllustration(false)->RecordChicken(3);
  root_->GetDataMgr().GetIllustration(false)->RecordChicken(5);
  Book();
  EXPECT_EQ(Collected(), (std::vector<int>{3, 5, 4}));
  EXPECT_EQ(StoredRow("IllustrationChicken"), "[3,5,4]");
  EXPECT_EQ(StoredRow("UpgradeIllustrationData"), "0");
}

TEST_F(MetaIllustrationTest, TheNextCityWaitsForTheSelectedCitysCollection) {
  Start();
  for (int level = 0; level < kLevels; ++level) City().UnlockLevel(level);
  for (int i = 0; i < 6; ++i) Receive(kA, 1);  // A1, A2 and A3 on the way
  Receive(kB, 4);  // B1 and B2 at once
  EXPECT_FALSE(UnlockSystem::instance().CheckUnlockNextCity()) << "B3 is missing";
  EXPECT_EQ(City().GetUnlockCityId(), 0);
  Receive(kB, 5);
  EXPECT_TRUE(Book().IsComplete_ChickenIllus(0));
  EXPECT_TRUE(UnlockSystem::instance().CheckUnlockNextCity());
  EXPECT_EQ(City().GetUnlockCityId(), 1);
  UnlockSystem::ResetInstance();
}

TEST_F(MetaIllustrationTest, AKindKeptInTwoCitiesIsCollectedInTheFirst) {
  auto cities = std::make_shared<CitySetting>(*cities_);
  cities->citys[1].farm.AnimalIDs = {kB, kC};
  auto setting = std::make_shared<IllustrationSetting>();
  setting->storeSetting = store_;
  setting->citySetting = cities;
  ASSERT_EQ(setting->Generate(), "");
  illus_ = setting;
  Start();
  Book().UnlockChicken(kB, AnimalStage::Stage2);
  EXPECT_EQ(Collected(), (std::vector<int>{3, 4}));
  EXPECT_EQ(Book().GetCityChickenIllus(1)[1].id, 7);  // B2 of city 1
  EXPECT_FALSE(Book().GetCityChickenIllus(1)[1].unlock);
}

TEST_F(MetaIllustrationTest, AFarmKeepingAnAnimalTheStoreLacksIsASettingsFault) {
  auto cities = std::make_shared<CitySetting>(*cities_);
  cities->citys[1].farm.AnimalIDs = {kC, 3};
  IllustrationSetting setting;
  setting.storeSetting = store_;
  setting.citySetting = cities;
  EXPECT_EQ(setting.Generate(), "city 1 keeps animal 3, but the store has 3 farm animals");
}

// The game's own settings files, loaded the way the start-up loads them.
class MetaAuthoredTest : public DataStoreTest {
 protected:
  void SetUp() override {
    DataStoreTest::SetUp();
    hr::Resources::SetRoot(HAYRIDE_SOURCE_DIR "/assets");
    mgr_ = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
    std::string error = SettingsLoader::LoadAll(*mgr_);
    ASSERT_EQ(error, "");
    ASSERT_EQ(LoadMetaSettings(*mgr_), "");
  }
  SettingMananger* mgr_ = nullptr;
};

TEST_F(MetaAuthoredTest, TwelveKindsInThreeStagesAcrossTwoCities) {
  const auto& groups = mgr_->GetIllusSetting()->cityChickens;
  ASSERT_EQ(groups.size(), 2u);
  int next = 0;
  std::set<int> kinds;
  for (const ChickenIllusGroup& g : groups) {
    EXPECT_EQ(g.list.size(), 18u) << g.groupName;
    for (const ChickenIllusItem& e : g.list) {
      EXPECT_EQ(e.id, next++);
      EXPECT_FALSE(e.image.empty()) << e.id;
      kinds.insert(e.unlockCondition.productId);
    }
  }
  EXPECT_EQ(kinds.size(), 12u);
}

TEST_F(MetaAuthoredTest, AchievementsRiseInBothCitiesAndEveryTextIsTranslated) {
  const auto& list = mgr_->GetAchievementSetting()->starAchievements;
  std::map<int, std::vector<std::pair<int, int>>> byCity;  // city → (target, diamonds)
  for (const StarAchievement& a : list) byCity[a.Condition.cityId].push_back({a.Condition.starSum, a.Reward.amount});
  ASSERT_EQ(byCity.size(), 2u);
  for (const auto& [city, steps] : byCity) {
    for (size_t i = 1; i < steps.size(); ++i) {
      EXPECT_GT(steps[i].first, steps[i - 1].first) << "city " << city;
      EXPECT_GT(steps[i].second, steps[i - 1].second) << "city " << city;
    }
    const int maxStars = 3 * static_cast<int>(mgr_->citySetting->citys[static_cast<size_t>(city)].levelSetting->levels.size());
    EXPECT_LE(steps.back().first, maxStars) << "city " << city << " asks for more stars than it has";
  }

  auto loc = LocalizationAsset::Load();
  ASSERT_TRUE(loc) << loc.error;
  for (const auto& table : loc.value->LocalizationKeyTexts) {
    ASSERT_TRUE(table.texts.has_value());
    std::set<std::string> keys;
    for (const KeyText& kt : *table.texts) keys.insert(kt.key);
    for (const StarAchievement& a : list)
      for (const std::string& key : {a.name, a.content})
        EXPECT_TRUE(keys.contains(key)) << key << " in " << LanguageName(table.language);
    // The description names the target: a changed target must not leave an old number behind.
    for (const KeyText& kt : *table.texts)
      for (const StarAchievement& a : list)
        if (kt.key == a.content) {
          EXPECT_NE(kt.text.find(" " + std::to_string(a.Condition.starSum) + " "), std::string::npos)
              << kt.key << " in " << LanguageName(table.language) << ": " << kt.text;
        }
  }
}

TEST_F(MetaAuthoredTest, NoAchievementWaitsOnACityPlayedLater) {
  // The checks stop at the first achievement not yet met in display order: a later city's
  // target placed before an earlier city's would hold that one back until the later city is
  // reached.
  const auto& list = mgr_->GetAchievementSetting()->starAchievements;
  std::vector<int> cities;
  for (int id : GameAchievement::DisplayOrder(list)) cities.push_back(list[static_cast<size_t>(id)].Condition.cityId);
  EXPECT_TRUE(std::is_sorted(cities.begin(), cities.end())) << ::testing::PrintToString(cities);
}

TEST_F(MetaAuthoredTest, PrizesNameSkinsTheStoreSellsAndEventsOfferEveryAllowedKind) {
  const GameSetting& game = *mgr_->gameSetting;
  const GoldStoreSetting& store = *mgr_->goldStoreSetting;
  using T = Prize::PrizeType;
  auto checkSkin = [&](const Prize& p) {
    if (p.type == T::CarSkin) {
      EXPECT_LT(static_cast<size_t>(p.productId), store.carSkins.size()) << p.name;
    }
    if (p.type == T::RoleSkin) {
      EXPECT_LT(static_cast<size_t>(p.productId), store.CharacterSkins.size()) << p.name;
    }
  };
  std::set<T> calendar, offered;
  EXPECT_GE(game.checkInSetting.Times, 7);
  for (const Prize& p : game.checkInSetting.prizes) {
    checkSkin(p);
    calendar.insert(p.type);
  }
  EXPECT_EQ(calendar, (std::set<T>{T::Gold, T::Diamond, T::CarSkin, T::RoleSkin}));
  for (const EventPrize& p : game.eventPrizeSetting.prizes) {
    checkSkin(p);
    offered.insert(p.type);
  }
  EXPECT_EQ(offered, (std::set<T>{T::Gold, T::CarSkin, T::Offline, T::Income, T::IncomeCycle}));
}

}  // namespace
}  // namespace hayride::testing_meta
