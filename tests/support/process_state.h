// The one reset of the engine's and the game's process-wide state. Every fixture derives from
// ProcessStateTest (or ProcessStateTestWithParam), whose constructor and destructor call
// ResetProcessState() around the fixture's own members, SetUp and TearDown, so no test sees what
// an earlier one left: the game's single instances (the store's services, localization, ads,
// analytics, the next-city rule, the preferences facade), the root's launch overrides, the
// logging switches, the vibration switch, the clock, the first-run defaults, the engine's log
// sink and level, the assets folder, and the first-run guide (on, its hooks not installed).
//
// A new process-wide value belongs here, not in one fixture.
#pragma once

#include <gtest/gtest.h>

#include "core/debuger.h"
#include "core/game_main.h"
#include "data/player_prefs_game.h"
#include "data/user_defaults.h"
#include "economy/store_services.h"
#include "economy/unlock_system.h"
#include "engine/log.h"
#include "gameplay/items/boss_tutorial.h"
#include "engine/resources.h"
#include "services/ads/game_ad.h"
#include "services/analytics/game_track.h"
#include "services/localization_manager.h"
#include "services/vibration.h"
#include "ui/check_in_panel.h"
#include "ui/new_tutorial_panel.h"
#include "util/game_clock.h"

namespace hayride::testing_support {

inline void ResetProcessState() {
  // The build's own level, as the first call finds it.
  static const hr::LogLevel buildLevel = hr::Log::MinLevel();
  StoreServices::ResetInstance();
  LocalizationManager::ResetInstance();
  GameAd::ResetInstance();
  MyGameTrack::ResetInstance();
  UnlockSystem::ResetInstance();
  PlayerPrefsGame::ResetInstance();
  GameMain::launchOverrides = {};
  Debuger::EnableLogger = true;
  Vibration::enable = true;
  GameClock::Release();
  SetDefaultsProvider({});
  hr::Log::SetSink({});
  hr::Log::SetMinLevel(buildLevel);
  hr::Resources::SetRoot("assets");
  NewTutorialPanel::SetEnabled(true);
  BossTutorial::Install(nullptr);
  CheckInPanel::SetTutorialHooks(nullptr);
}

class ProcessStateTest : public ::testing::Test {
 protected:
  ProcessStateTest() { ResetProcessState(); }
  ~ProcessStateTest() override { ResetProcessState(); }
};

template <class Param>
class ProcessStateTestWithParam : public ProcessStateTest, public ::testing::WithParamInterface<Param> {};

}  // namespace hayride::testing_support
