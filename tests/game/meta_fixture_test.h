// Shared set-up of the check-in, achievement, collection and reward-event tests: the persistence
// fixture (a fresh store in a temporary folder, a pinned clock, captured log lines) plus a root
// object whose settings manager holds small hand-made settings: a four-day check-in calendar,
// a store of three farm animal kinds A, B, C (stages at 1, 3 and 6 owned), two cities of ten
// levels whose farms keep (A, B) and (C), star achievements read from JSON, and the collection
// generated from those. Balances and records are read back from the store.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "core/settings/game_setting.h"
#include "core/settings/prize_settings.h"
#include "data/persistent_data_mgr.h"
#include "data/score_grade.h"
#include "economy/attribute.h"
#include "economy/city_setting.h"
#include "economy/game_city.h"
#include "economy/reward_operator.h"
#include "economy/store_services.h"
#include "economy/store_setting.h"
#include "engine/time.h"
#include "farm/game_farm.h"
#include "game/data_fixture_test.h"
#include "meta/game_achievement.h"
#include "meta/game_illustration.h"
#include "meta/meta_setup.h"
#include "services/analytics/game_track.h"

namespace hayride::testing_meta {

using namespace hayride::testing_data;

struct EventLog : IGameTracker {
  std::vector<std::string> events;
  void NormalEvent(std::string_view name, const TrackAttributes*, int) override { events.emplace_back(name); }
  void LevelStartEvent(std::string_view) override {}
  void LevelPassEvent(std::string_view) override {}
  void LevelFailEvent(std::string_view) override {}
};

inline constexpr int kA = 0, kB = 1, kC = 2;

inline FarmAnimal MakeAnimal(int kind) {
  FarmAnimal a;
  a.name = "animal." + std::to_string(kind);
  a.price = 10;
  a.currency = CurrencyType::Gold;
  const int thresholds[] = {1, 3, 6};
  AnimalStageData* stages[] = {&a.stage1, &a.stage2, &a.stage3};
  for (int i = 0; i < 3; ++i) {
    stages[i]->num_stage = thresholds[i];
    stages[i]->img_stage = SpriteRef{"a" + std::to_string(kind) + "s" + std::to_string(i + 1) + ".svg"};
  }
  a.countMax = 20;
  a.priceCurve = hr::Curve::Constant(0);
  a.income = 1;
  a.incomeCurve = hr::Curve::Constant(0);
  a.incomeCycle = 10;
  return a;
}

inline Prize MakePrize(int id, Prize::PrizeType type, int count, int productId, std::string name) {
  Prize p;
  p.id = id;
  p.type = type;
  p.count = count;
  p.productId = productId;
  p.name = std::move(name);
  p.image = SpriteRef{p.name + ".svg"};
  p.rewardOperator = CreateRewardOperator(type, PrizeList::CheckIn);
  return p;
}

// Settings order (city 0, 10), (city 0, 20), (city 1, 10), (city 1, 20); rewards 5, 10, 15, 20.
inline const char* kAchievementJson = R"({"starAchievements": [
  {"name": "a0", "content": "c0", "icon": "twemoji/2b50.svg", "Condition": {"cityId": 0, "starSum": 10}, "Reward": {"amount": 5}},
  {"name": "a1", "content": "c1", "Condition": {"cityId": 0, "starSum": 20}, "Reward": {"amount": 10}},
  {"name": "a2", "content": "c2", "Condition": {"cityId": 1, "starSum": 10}, "Reward": {"amount": 15}},
  {"name": "a3", "content": "c3", "Condition": {"cityId": 1, "starSum": 20}, "Reward": {"amount": 20}}]})";

class MetaFixture : public DataStoreTest {
 protected:
  static constexpr int kLevels = 10;

  void SetUp() override {
    DataStoreTest::SetUp();
    events_ = std::make_shared<EventLog>();
    MyGameTrack::instance().SetTracker(events_);
    StoreServices::instance().AddOnShowReward([this](const RewardShow& r) {
      switch (r.kind) {
        case RewardShow::Kind::Gold: shown_.push_back("gold " + r.text); break;
        case RewardShow::Kind::Diamond: shown_.push_back("diamond " + r.text); break;
        case RewardShow::Kind::Common: shown_.push_back("common " + r.image.path); break;
      }
    });

    game_ = std::make_shared<GameSetting>();
    game_->checkInSetting.Times = 4;
    game_->checkInSetting.prizes = {MakePrize(0, Prize::PrizeType::Gold, 100, 0, "gold"),
                                    MakePrize(1, Prize::PrizeType::Diamond, 7, 0, "diamond"),
                                    MakePrize(2, Prize::PrizeType::CarSkin, 1, 1, "truck"),
                                    MakePrize(3, Prize::PrizeType::RoleSkin, 1, 2, "farmer")};
    game_->eventSetting = {.minTime = 60, .maxTime = 120, .lostTime = 30};

    store_ = std::make_shared<GoldStoreSetting>();
    for (int i = 0; i < 3; ++i) store_->farmAnimal.push_back(MakeAnimal(i));
    store_->Init();

    cities_ = std::make_shared<CitySetting>();
    const std::vector<std::vector<int>> farms = {{kA, kB}, {kC}};
    for (size_t c = 0; c < farms.size(); ++c) {
      CityData city;
      city.name = "city." + std::to_string(c) + ".name";
      auto levels = std::make_shared<LevelSetting>();
      levels->levels.resize(kLevels);
      levels->AssignIds();
      city.levelSetting = levels;
      city.farm.offlineDurationLimitMin = 60;
      city.farm.offlineDurationLimitMax = 7200;
      city.farm.IncomeMulti = 1;
      city.farm.AnimalIDs = farms[c];
      cities_->citys.push_back(std::move(city));
    }
    cities_->AssignIds();

    static const hr::Json achievementDoc = hr::Json::parse(kAchievementJson);
    auto achievements = ReadAchievementSetting(achievementDoc, "achievement test", cities_.get());
    ASSERT_TRUE(achievements) << achievements.error;
    achievements_ = achievements.value;

    auto illus = std::make_shared<IllustrationSetting>();
    illus->storeSetting = store_;
    illus->citySetting = cities_;
    ASSERT_EQ(illus->Generate(), "");
    illus_ = illus;
  }

  void TearDown() override {
    hr::Time::SetTimeScale(1);
    DataStoreTest::TearDown();
  }

  // The root with the settings as the test left them; records and managers come on first use.
  GameMain* Start() {
    auto* mgr = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
    mgr->gameSetting = game_;
    mgr->citySetting = cities_;
    mgr->goldStoreSetting = store_;
    mgr->achievementSetting = achievements_;
    mgr->illusSetting = illus_;
    root_ = MakeRoot(false);
    root_->settingMgr = mgr;
    root_->SetAdditionalAttributes(std::make_shared<GameAdditionalAttributes>());
    root_->GetUserData();  // the player's balances exist from the start
    return root_;
  }

  GameCity& City() { return *root_->GetGameCityMgr(); }
  GameFarm& Farm() { return *root_->GetGameFarm(); }
  GameAchievement& Achievements() { return *root_->GetGameAchievementMgr(); }
  GameIllustration& Book() { return *root_->GetGameIllustrationMgr(); }

  // Plays the levels of `city` from the first until it holds `stars` stars (S grades, the last
  // one lower), storing each grade the way a settled level does.
  void EarnStars(int city, int stars) {
    GameCity& c = City();
    if (city > c.GetUnlockCityId()) c.UnlockCity(city);
    ASSERT_TRUE(c.SwitchCity(city));
    for (int level = 0; stars > 0; ++level) {
      ASSERT_LT(level, kLevels);
      const int grade = stars >= 3 ? 3 : stars;
      c.UnlockLevel(level);
      c.SetLevelGrade(level, static_cast<ScoreGrade>(grade));
      stars -= grade;
    }
  }

  std::string StoredRow(const std::string& key) const {
    Rows rows = Store();
    auto it = rows.find(key);
    return it == rows.end() ? "<absent>" : it->second.value;
  }
  long long StoredNumber(const std::string& key) const { return std::stoll(StoredRow(key)); }

  std::shared_ptr<GameSetting> game_;
  std::shared_ptr<GoldStoreSetting> store_;
  std::shared_ptr<CitySetting> cities_;
  std::shared_ptr<const AchievementSetting> achievements_;
  std::shared_ptr<const IllustrationSetting> illus_;
  std::shared_ptr<EventLog> events_;
  std::vector<std::string> shown_;
  GameMain* root_ = nullptr;
};

}  // namespace hayride::testing_meta
