// Shared set-up of the city, farm and offline income tests: the persistence fixture (a fresh
// store in a temporary folder, pinned clock, captured log) plus a root object whose settings
// manager holds small hand-made settings: two cities of `kLevels` levels, each with a farm of
// six animal kinds whose figures the tests set per case. Balances are read back from the store.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "data/persistent_data_mgr.h"
#include "data/user_city_data.h"
#include "data/user_data.h"
#include "data_fixture_test.h"
#include "economy/attribute.h"
#include "economy/city_setting.h"
#include "economy/game_city.h"
#include "economy/store_services.h"
#include "economy/store_setting.h"
#include "engine/time.h"
#include "farm/game_farm.h"
#include "services/analytics/game_track.h"

namespace hayride::testing_city {

using namespace hayride::testing_data;

// Records every analytics event.
struct EventLog : IGameTracker {
  std::vector<std::pair<std::string, int>> events;
  void NormalEvent(std::string_view name, const TrackAttributes*, int count) override {
    events.emplace_back(std::string(name), count);
  }
  void LevelStartEvent(std::string_view) override {}
  void LevelPassEvent(std::string_view) override {}
  void LevelFailEvent(std::string_view) override {}
};

// An animal kind with round figures: stages at 1, 5 and 10 animals, price 100 growing by
// (0.2 × 0.5 + 1) per unit, income 10 gold per 10-second cycle growing the same way.
inline FarmAnimal MakeAnimal(int kind) {
  FarmAnimal a;
  a.name = "animal." + std::to_string(kind);
  a.price = 100;
  a.currency = CurrencyType::Gold;
  a.img_Unlock = SpriteRef{"twemoji/1f512.svg"};
  a.UnlockLevel = 0;
  a.score = 10;
  a.punishScore = 1;
  const int thresholds[] = {1, 5, 10};
  AnimalStageData* stages[] = {&a.stage1, &a.stage2, &a.stage3};
  for (int i = 0; i < 3; ++i) {
    stages[i]->num_stage = thresholds[i];
    stages[i]->img_stage = SpriteRef{"stage" + std::to_string(i + 1) + ".svg"};
  }
  a.countMax = 20;
  a.priceMulitple = 0.5f;
  a.priceCurve = hr::Curve::Constant(0.2f);
  a.income = 10;
  a.incomeMulitple = 0.5f;
  a.incomeCurve = hr::Curve::Constant(0.2f);
  a.incomeCycle = 10;
  return a;
}

class CityFarmTest : public DataStoreTest {
 protected:
  static constexpr int kLevels = 10;

  void SetUp() override {
    DataStoreTest::SetUp();
    events_ = std::make_shared<EventLog>();
    MyGameTrack::instance().SetTracker(events_);

    game_ = std::make_shared<GameSetting>();
    game_->CityDiamondConvertMulti = 0.01f;
    game_->CityDiamondConvertSum = 50;
    game_->userDefault.NewCityGold = 500;

    store_ = std::make_shared<GoldStoreSetting>();
    for (int i = 0; i < 12; ++i) store_->farmAnimal.push_back(MakeAnimal(i));
    store_->Init();

    cities_ = std::make_shared<CitySetting>();
    for (int c = 0; c < 2; ++c) {
      CityData city;
      city.name = "city." + std::to_string(c) + ".name";
      city.Sprite_UIFarm = SpriteRef{"farm" + std::to_string(c) + ".svg"};
      auto levels = std::make_shared<LevelSetting>();
      levels->levels.resize(kLevels);
      levels->AssignIds();
      city.levelSetting = levels;
      city.farm.offlineDurationLimitMin = 60;
      city.farm.offlineDurationLimitMax = 7200;
      city.farm.IncomeMulti = 1;
      for (int i = 0; i < 6; ++i) city.farm.AnimalIDs.push_back(c * 6 + i);
      cities_->citys.push_back(std::move(city));
    }
    cities_->AssignIds();
  }

  void TearDown() override {
    hr::Time::SetTimeScale(1);
    DataStoreTest::TearDown();
  }

  // The root with the settings as the test left them; records are created on first use.
  GameMain* Start() {
    auto* mgr = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
    mgr->gameSetting = game_;
    mgr->citySetting = cities_;
    mgr->goldStoreSetting = store_;
    root_ = MakeRoot(false);
    root_->settingMgr = mgr;
    attributes_ = std::make_shared<GameAdditionalAttributes>();
    root_->SetAdditionalAttributes(attributes_);
    return root_;
  }

  FarmAnimal& Animal(int id) { return store_->farmAnimal[static_cast<size_t>(id)]; }
  GameCity& City() { return *root_->GetGameCityMgr(); }
  GameFarm& Farm() { return *root_->GetGameFarm(); }
  UserData& User() { return *root_->GetUserData(); }
  UserCityData& CityRecord() { return *root_->GetDataMgr().GetUserCityData(false); }

  // The balances as stored.
  int64_t StoredGold() const {
    Rows rows = Store();
    auto it = rows.find("NewGold");
    return it == rows.end() ? -1 : std::stoll(it->second.value);
  }
  int StoredDiamond() const {
    Rows rows = Store();
    auto it = rows.find("Diamond");
    return it == rows.end() ? -1 : std::stoi(it->second.value);
  }
  // The stored farm record text.
  std::string StoredAnimals() const {
    Rows rows = Store();
    auto it = rows.find("AnimalRecord");
    return it == rows.end() ? "" : it->second.value;
  }

  std::shared_ptr<GameSetting> game_;
  std::shared_ptr<GoldStoreSetting> store_;
  std::shared_ptr<CitySetting> cities_;
  std::shared_ptr<GameAdditionalAttributes> attributes_;
  std::shared_ptr<EventLog> events_;
  GameMain* root_ = nullptr;
};

}  // namespace hayride::testing_city
