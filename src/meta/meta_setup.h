// Wiring of the check-in, achievement, collection and reward-event area into the start-up.
//
//   // after the store and city settings are in the manager (SettingsLoader::LoadAll):
//   if (std::string e = LoadMetaSettings(mgr); !e.empty()) return e;   // exit 2 at start
//   // at the root's start:
//   StartRewardEvents(root);     // meta/game_event.h
//
// The city manager and the farm reach the achievements and the collection through events the
// root connects when it creates them (GameMain::GetGameCityMgr).
#pragma once

#include <string>

namespace hayride {

class SettingMananger;

// Reads settings/achievement.json (city ids checked against mgr.citySetting) and
// settings/illustration.json (entries generated from the store and city settings it names) into
// `mgr`. Returns "" or the first problem as "file: JSON path: reason"; `mgr` is left as it was
// on failure.
std::string LoadMetaSettings(SettingMananger& mgr);

}  // namespace hayride
