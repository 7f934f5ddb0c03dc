// GameMain: the root component of the game and the one access point to its shared services.
// It lives on a node that survives scene resets. Services arrive here as they are built.
#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/object.h"

namespace hayride {

class GameMain : public hr::Component {
 public:
  // Authored on the root template; --test-data and --all-unlock override them for a run.
  bool isTest = false;
  bool isAllUnlockGame = false;

  static GameMain* instance() { return instance_.Get(); }
  bool IsTest() const { return isTest; }
  // True when a GameMain exists and has its test flag set.
  static bool IsTestData() { return instance_ && instance_->isTest; }

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline hr::Ref<GameMain> instance_;

 public:
  // Set by the start-up from the command line; applied when the root wakes up.
  struct LaunchOverrides {
    std::optional<bool> isTest;
    std::optional<bool> isAllUnlockGame;
  };
  static inline LaunchOverrides launchOverrides;
};

}  // namespace hayride
