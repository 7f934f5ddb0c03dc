#include "core/game_boot.h"

#include <cstdio>

#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/node_template.h"

namespace hayride {

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  hr::ComponentRegistry::Register<GameMain>("GameMain")
      .Field("isTest", &GameMain::isTest)
      .Field("isAllUnlockGame", &GameMain::isAllUnlockGame);
  hr::ComponentRegistry::Register<SettingMananger>("SettingMananger");
}

bool BuildGameScene(hr::Engine&, const BootOptions& options) {
  hr::RegisterEngineComponents();
  RegisterGameComponents();

  GameMain::launchOverrides = {options.testData, options.allUnlock};
  std::vector<hr::JsonError> errors;
  hr::Node* root = hr::NodeTemplate::Instantiate(options.rootTemplate, nullptr, &errors);
  if (!root) {
    std::fprintf(stderr, "%s\n", errors.empty() ? "the root template could not be built"
                                                : errors.front().Message().c_str());
    return false;
  }
  SettingMananger* settings = SettingMananger::instance();
  if (!settings) {
    std::fprintf(stderr, "%s: the root template has no SettingMananger\n", options.rootTemplate.c_str());
    return false;
  }
  std::string error;
  if (!LoadGameSettings(*settings, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace hayride
