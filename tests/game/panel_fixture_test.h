// Shared set-up of the panel tests: an engine with a headless renderer and pointer input, the
// game's component types, a settings holder carrying the panel catalogue under test, captured
// log lines, and a clean panel manager, mask and localization per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/debuger.h"
#include "core/game_boot.h"
#include "core/setting_mananger.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/ui/input.h"
#include "services/localization_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_mask_mgr.h"
#include "ui/ui_prefab_setting.h"
#include "engine/render_fixture_test.h"

namespace hayride::testing_ui {

class PanelFixture : public hr::testing::RenderFixture {
 protected:
  PanelFixture() {
    hr::RegisterEngineComponents();
    RegisterGameComponents();
    hr::Input::Install(*engine);
    Debuger::EnableLogger = true;
    hr::Log::SetSink([this](hr::LogLevel level, std::string_view m) {
      (level == hr::LogLevel::Error ? errors : warnings).emplace_back(m);
    });
    UIMaskMgr::ResetInstance();
    LocalizationManager::ResetInstance();
    settingsNode = hr::Node::Create("SettingMananger");
    settings = settingsNode->AddComponent<SettingMananger>();
  }
  ~PanelFixture() override {
    hr::Log::SetSink({});
    UIMaskMgr::ResetInstance();
    LocalizationManager::ResetInstance();
    hr::Resources::SetRoot(HAYRIDE_SOURCE_DIR "/assets");
  }

  // Localization from the real tables, in `language`, without touching the store.
  void UseRealTexts(GameLanguages language) {
    auto& loc = LocalizationManager::instance();
    loc.loadLanguage = [this] { return language_; };
    loc.saveLanguage = [this](GameLanguages l) { language_ = l; };
    loc.Language(language);
  }

  UIManager& UI() { return *UIManager::Instance(); }
  hr::Node* Canvas() { return UIMaskMgr::instance().UICanvas(); }
  hr::Node* Mask() { return UIMaskMgr::instance().MaskPanel(); }
  hr::Node* Layer(UIFormType t) { return UI().LayerRoot(t); }

  bool Logged(const std::vector<std::string>& lines, const std::string& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  hr::Node* settingsNode = nullptr;
  SettingMananger* settings = nullptr;
  std::vector<std::string> errors, warnings;
  GameLanguages language_ = GameLanguages::en;
};

}  // namespace hayride::testing_ui
