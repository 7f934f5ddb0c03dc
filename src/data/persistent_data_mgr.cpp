/*
 * Loads player records on demand and keeps one shared copy of each in the manager's slots. The
 * getters go through one helper that fills a slot when it is empty or a refresh is asked for. The
 * start-up functions call those getters without a refresh, so they work on copies other callers
 * may already hold.
 */
#include "data/persistent_data_mgr.h"

namespace hayride {

namespace {
template <class T>
std::shared_ptr<T> Cached(std::shared_ptr<T>& slot, bool refresh) {
  // The new copy is complete before the slot, a reference to the manager's own member, is
  // replaced.
  if (!slot || refresh) slot = std::make_shared<T>(T::GetLocalData());
  return slot;
}
}  // namespace

std::shared_ptr<UserData> PersistentDataMgr::GetUserData(bool refresh) { return Cached(user, refresh); }
std::shared_ptr<UserCityData> PersistentDataMgr::GetUserCityData(bool refresh) {
  return Cached(cityLevel, refresh);
}
std::shared_ptr<TutorialData> PersistentDataMgr::GetTutorialData(bool refresh) {
  return Cached(tutorial, refresh);
}
std::shared_ptr<FarmData> PersistentDataMgr::GetFarmData(bool refresh) { return Cached(farm, refresh); }
std::shared_ptr<CheckInData> PersistentDataMgr::GetCheckInData(bool refresh) {
  return Cached(checkIn, refresh);
}
std::shared_ptr<IllustrationData> PersistentDataMgr::GetIllustration(bool refresh) {
  return Cached(illus, refresh);
}
std::shared_ptr<AchievementData> PersistentDataMgr::GetAchievement(bool refresh) {
  return Cached(achievement, refresh);
}
std::shared_ptr<SystemData> PersistentDataMgr::GetSystem(bool refresh) { return Cached(system, refresh); }

void EnsureFirstLaunchRecords(PersistentDataMgr& mgr) {
  mgr.GetSystem(false);
  mgr.GetUserData(false);
  mgr.GetTutorialData(false);
  mgr.GetUserCityData(false);
  mgr.GetFarmData(false);
  mgr.GetCheckInData(false);
  mgr.GetIllustration(false);
  mgr.GetAchievement(false);
}

void ClampStoredRecords(PersistentDataMgr& mgr, const StoredLimits& limits) {
  // Passing false clamps the cached objects themselves, so callers holding them see the result.
  // The system record takes no part.
  mgr.GetUserData(false)->ClampTo(limits);
  mgr.GetUserCityData(false)->ClampTo(limits);
  mgr.GetFarmData(false)->ClampTo(limits);
  mgr.GetCheckInData(false)->ClampTo(limits);
  mgr.GetTutorialData(false)->ClampTo(limits);
  mgr.GetIllustration(false)->ClampTo(limits);
  mgr.GetAchievement(false)->ClampTo(limits);
}

void EnsureFirstLaunchRecords() {
  // The records die with this local manager; what remains is whatever loading wrote to the store.
  PersistentDataMgr mgr;
  EnsureFirstLaunchRecords(mgr);
}

}  // namespace hayride
