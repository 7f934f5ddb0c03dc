/*
 * Brings the game up in an order that later steps rely on. Component types are registered before
 * the template that names them is instantiated, and the settings, tutorial hooks and launch
 * overrides are in place before GameMain is created inside that call. The first step that fails
 * ends the boot, so no root scene is built on settings that did not load.
 */
#include "core/game_boot.h"

#include <cstdio>

#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "gameplay/gameplay_registry.h"
#include "gameplay/skills/skill_components.h"
#include "services/audio_mgr.h"
#include "services/localization_components.h"
#include "util/auto_motion.h"
#include "ui/new_tutorial_panel.h"
#include "ui/ui_components.h"

namespace hayride {

void RegisterGameComponents() {
  // The flag makes later calls do nothing, so building a scene again does not register the types
  // twice.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterAudioComponents();
  RegisterLocalizationComponents();
  RegisterGameplayComponents();
  RegisterSkillComponents();
  RegisterMotionComponents();
  RegisterPanelComponents();
  // Templates refer to the type by this string and not by its C++ name, so renaming it breaks
  // templates that use it.
  hr::ComponentRegistry::Register<GameMain>("GameMain")
      .Field("isTest", &GameMain::isTest)
      .Field("isAllUnlockGame", &GameMain::isAllUnlockGame)
      .Field("audioMgr", &GameMain::audioMgr)
      .Field("CarRoot", &GameMain::CarRoot)
      .Field("GameSceneObj", &GameMain::GameSceneObj);
  hr::ComponentRegistry::Register<SettingMananger>("SettingMananger");
}

bool BuildGameScene(hr::Engine&, const BootOptions& options) {
  hr::RegisterEngineComponents();
  RegisterGameComponents();

  // The settings come first, on a node of their own, so every component of the root template
  // finds them when it wakes up.
  hr::Node* settingsNode = hr::Node::Create("SettingMananger");
  settingsNode->MarkPersistent();
  auto* settings = settingsNode->AddComponent<SettingMananger>();
  std::string error;
  if (!LoadGameSettings(*settings, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }

  // The check-in panel and the boss show their guided steps through the tutorial overlay.
  InstallTutorialHooks();
  // Set before the instantiation, since GameMain comes to life during it.
  GameMain::launchOverrides = {options.testData, options.allUnlock};
  std::vector<hr::JsonError> errors;
  hr::Node* root = hr::NodeTemplate::Instantiate(options.rootTemplate, nullptr, &errors);
  if (!root) {
    // Just the first error is printed; the fixed text covers a failure that reported none.
    std::fprintf(stderr, "%s\n", errors.empty() ? "the root template could not be built"
                                                : errors.front().Message().c_str());
    return false;
  }
  // A template can be built without errors and still hold no GameMain, which the null test on
  // `root` would not notice.
  if (!GameMain::instance()) {
    std::fprintf(stderr, "%s: the root template has no GameMain\n", options.rootTemplate.c_str());
    return false;
  }
  return true;
}

}  // namespace hayride
