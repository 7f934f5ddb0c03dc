// PersistentDataMgr: one cached copy of each player record, loaded on first request and shared
// by every caller. A refresh loads the record again from the store; holders of the previous copy
// keep a valid object (records write through, so both copies store the same keys).
#pragma once

#include <memory>

#include "data/achievement_data.h"
#include "data/check_in_data.h"
#include "data/farm_data.h"
#include "data/illustration_data.h"
#include "data/system_data.h"
#include "data/tutorial_data.h"
#include "data/user_city_data.h"
#include "data/user_data.h"

namespace hayride {

class PersistentDataMgr {
 public:
  std::shared_ptr<UserData> GetUserData(bool refresh);
  std::shared_ptr<UserCityData> GetUserCityData(bool refresh);
  std::shared_ptr<TutorialData> GetTutorialData(bool refresh);
  std::shared_ptr<FarmData> GetFarmData(bool refresh);
  std::shared_ptr<CheckInData> GetCheckInData(bool refresh);
  std::shared_ptr<IllustrationData> GetIllustration(bool refresh);
  std::shared_ptr<AchievementData> GetAchievement(bool refresh);
  std::shared_ptr<SystemData> GetSystem(bool refresh);

 private:
  std::shared_ptr<UserData> user;
  std::shared_ptr<TutorialData> tutorial;
  std::shared_ptr<FarmData> farm;
  std::shared_ptr<CheckInData> checkIn;
  std::shared_ptr<UserCityData> cityLevel;
  std::shared_ptr<IllustrationData> illus;
  std::shared_ptr<AchievementData> achievement;
  std::shared_ptr<SystemData> system;
};

// Loads every player record into `mgr`, which creates on a first launch each one that is not
// stored yet, in the order the start-up first reaches them: system (language), user (skins),
// tutorial (first screen), city, farm, check-in, collection, achievements. On later launches it
// only loads them (and runs the one-time migrations of older stores).
void EnsureFirstLaunchRecords(PersistentDataMgr& mgr);
// The same into a cache of its own, dropped afterwards.
void EnsureFirstLaunchRecords();

// Brings the loaded user, city, farm, check-in and tutorial records of `mgr` into what the
// settings allow (see data/stored_limits.h).
void ClampStoredRecords(PersistentDataMgr& mgr, const StoredLimits& limits);

}  // namespace hayride
