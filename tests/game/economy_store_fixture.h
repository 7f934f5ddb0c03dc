// Shared set-up of the store and prize tests: the persistence fixture (a fresh preferences file,
// a pinned clock, captured logs) plus a root object with its bonus multipliers, a settings
// manager holding a small store written for the tests and one city whose farm keeps animal 0, a
// recorder of analytics events and of what the reward pop-up was asked to show, and the running
// game's farm made to earn a chosen amount per second (SetFarmIncome).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "data/persistent_data_mgr.h"
#include "data/user_data.h"
#include "data/user_defaults.h"
#include "economy/attribute.h"
#include "economy/city_setting.h"
#include "data/farm_data.h"
#include "farm/game_farm.h"
#include "economy/store.h"
#include "economy/store_services.h"
#include "economy/store_setting.h"
#include "engine/node.h"
#include "services/analytics/game_track.h"
#include "services/localization_manager.h"
#include "game/data_fixture_test.h"

namespace hayride::testing_store {

using testing_data::DataStoreTest;
using testing_data::Int;
using testing_data::Str;

class RecordingTracker : public IGameTracker {
 public:
  void NormalEvent(std::string_view name, const TrackAttributes*, int) override { events.emplace_back(name); }
  void LevelStartEvent(std::string_view) override {}
  void LevelPassEvent(std::string_view) override {}
  void LevelFailEvent(std::string_view) override {}
  std::vector<std::string> events;
};

// The store of the tests. Truck skins 0..2 carry income bonuses of 0.1, 0.2 and 0.3 (skin 2 is
// priced in diamonds), character skins 0..1 score bonuses of 0.05 and 0.25; weapon 0 has size
// and duration tracks of 3 levels; income pack 0 pays 600 seconds for 5 diamonds; 12 animals.
inline hr::Json TestStoreJson() {
  auto product = [](std::string name, const char* currency, int price) {
    return hr::Json{{"name", std::move(name)}, {"currency", currency}, {"price", price}};
  };
  auto bonus = [](const char* type, float amount) {
    return hr::Json{{"content", "attr.test"}, {"type", type}, {"parms", {amount}}};
  };
  hr::Json doc;
  doc["carSkins"] = hr::Json::array();
  const float carBonus[] = {0.1f, 0.2f, 0.3f};
  for (int i = 0; i < 3; ++i) {
    hr::Json p = product("car." + std::to_string(i), i == 2 ? "Diamond" : "Gold", i == 0 ? 0 : 400);
    p["UIImage"] = "twemoji/1f69a.svg";
    p["attributeItem"] = bonus("Income", carBonus[i]);
    doc["carSkins"].push_back(p);
  }
  doc["CharacterSkins"] = hr::Json::array();
  const float roleBonus[] = {0.05f, 0.25f};
  for (int i = 0; i < 2; ++i) {
    hr::Json p = product("role." + std::to_string(i), "Gold", 300);
    p["attributeItem"] = bonus("ScoreBonuds", roleBonus[i]);
    doc["CharacterSkins"].push_back(p);
  }
  hr::Json income = product("income.0", "Diamond", 5);
  income["amount"] = 600;
  doc["IncomeProducts"] = hr::Json::array({income});
  doc["carLevel"] = hr::Json::array();
  for (int i = 0; i < 6; ++i) {
    hr::Json p = product("truck", "Gold", 100 * i);
    p["capacity"] = 10 + i;
    doc["carLevel"].push_back(p);
  }
  doc["farmAnimal"] = hr::Json::array();
  hr::Json stage = {{"scoreMulti", 0}, {"punishHpMulti", 0}, {"num_stage", 1}, {"img_stage", "twemoji/1f414.svg"}};
  for (int i = 0; i < 12; ++i) {
    hr::Json p = product("animal." + std::to_string(i), "Gold", 50);
    p.update({{"UnlockLevel", 0}, {"score", 10}, {"punishScore", 1}, {"stage1", stage}, {"stage2", stage},
              {"stage3", stage}, {"countMax", 20}, {"priceMulitple", 0}, {"priceCurve", {{"keys", {{{"time", 0}, {"value", 1}}}}}},
              {"income", 1}, {"incomeMulitple", 0}, {"incomeCurve", {{"keys", {{{"time", 0}, {"value", 1}}}}}},
              {"incomeCycle", 10}});
    doc["farmAnimal"].push_back(p);
  }
  auto track = [&](const char* name, const char* valueKey, const char* curveKey, int price) {
    hr::Json t = product(name, "Gold", price);
    t.update({{"countMax", 3}, {"priceMulitple", 0}, {"priceCurve", {{"mode", "constant"}, {"constantMax", 1}}},
              {valueKey, 1}, {curveKey, {{"mode", "constant"}, {"constantMax", 1}}}});
    return t;
  };
  doc["skills"] = hr::Json::array();
  for (int i = 0; i < 2; ++i) {
    hr::Json w = product("weapon." + std::to_string(i), "Gold", 0);
    w["UnlockLevel"] = 0;
    w["sizeProduct"] = track("size", "size", "sizeCurve", 100);
    w["durationProduct"] = track("duration", "duration", "durationCurve", 150);
    w["attributeItem"] = {{"type", "none"}};
    doc["skills"].push_back(w);
  }
  return doc;
}

inline std::shared_ptr<const GoldStoreSetting> TestStore() {
  static const hr::Json doc = TestStoreJson();
  auto loaded = ReadGoldStoreSetting(doc, "test store");
  EXPECT_TRUE(loaded) << loaded.error;
  return loaded.value;
}

// First-run values of the store tests: truck level 3, skins 0 and 0, 500 gold, 30 diamonds.
inline UserDefaultSetting StoreDefaults() {
  UserDefaultSetting d;
  d.carLvId = 3;
  d.carSkinId = 0;
  d.CharacterSkinId = 0;
  d.gold = 500;
  d.diamond = 30;
  return d;
}

class StoreFixture : public DataStoreTest {
 protected:
  void SetUp() override {
    DataStoreTest::SetUp();
    SetDefaultsProvider(StoreDefaults);
    settings_ = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
    settings_->goldStoreSetting = TestStore();
    auto cities = std::make_shared<CitySetting>();
    CityData city;
    city.name = "city.0.name";
    auto levels = std::make_shared<LevelSetting>();
    levels->levels.resize(3);
    levels->AssignIds();
    city.levelSetting = levels;
    city.farm.offlineDurationLimitMin = 60;
    city.farm.offlineDurationLimitMax = 7200;
    city.farm.IncomeMulti = 1;
    city.farm.AnimalIDs = {0};
    cities->citys.push_back(std::move(city));
    cities->AssignIds();
    settings_->citySetting = cities;
    root_ = MakeRoot(false);
    root_->settingMgr = settings_;
    root_->SetAdditionalAttributes(std::make_shared<GameAdditionalAttributes>());
    tracker_ = std::make_shared<RecordingTracker>();
    MyGameTrack::instance().SetTracker(tracker_);
    StoreServices::instance().AddOnShowReward([this](const RewardShow& r) {
      switch (r.kind) {
        case RewardShow::Kind::Gold: shown_.push_back("gold " + r.text); break;
        case RewardShow::Kind::Diamond: shown_.push_back("diamond " + r.text); break;
        case RewardShow::Kind::Common: shown_.push_back("common " + r.text + " " + r.image.path); break;
      }
    });
    user_ = root_->GetUserData().get();
  }

  // The farm earns `perSecond` gold a second: one animal 0 (1 gold per 10-second cycle) with
  // the farm's multiplier raised to match.
  void SetFarmIncome(int64_t perSecond) {
    GameFarm& farm = *root_->GetGameFarm();
    if (farm.GetAnimalCount(0) == 0) root_->GetDataMgr().GetFarmData(false)->RecordAnimal(0, 1);
    farm.setting.IncomeMulti = 10.0f * static_cast<float>(perSecond);
    // Exact for the amounts a farm really earns; huge ones only need to be huge.
    if (perSecond < (int64_t{1} << 24)) {
      ASSERT_EQ(farm.CalcIncomePerSecond(), perSecond);
    } else {
      ASSERT_NEAR(static_cast<double>(farm.CalcIncomePerSecond()), static_cast<double>(perSecond),
                  static_cast<double>(perSecond) * 1e-6);
    }
  }

  GoldStore& Store() { return *root_->GetGoldStore(); }
  GameAdditionalAttributes& Attributes() { return *root_->AdditionalAttributes(); }

  // The balances as the preferences store holds them.
  int64_t StoredGold() const {
    auto rows = DataStoreTest::Store();
    auto it = rows.find("NewGold");
    return it == rows.end() ? -1 : std::stoll(it->second.value);
  }
  int StoredDiamond() const {
    auto rows = DataStoreTest::Store();
    auto it = rows.find("Diamond");
    return it == rows.end() ? -1 : std::stoi(it->second.value);
  }
  std::string StoredRow(const std::string& key) const {
    auto rows = DataStoreTest::Store();
    auto it = rows.find(key);
    return it == rows.end() ? "<absent>" : it->second.value;
  }

  SettingMananger* settings_ = nullptr;
  GameMain* root_ = nullptr;
  UserData* user_ = nullptr;
  std::shared_ptr<RecordingTracker> tracker_;
  std::vector<std::string> shown_;
};

}  // namespace hayride::testing_store
