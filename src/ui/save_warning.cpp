/*
 * Polls for unsaved changes, retries the save and raises one dialog per stretch of failures.
 */
#include "ui/save_warning.h"

#include "core/game_main.h"
#include "engine/player_prefs.h"
#include "engine/time.h"
#include "services/localization_manager.h"
#include "ui/ui_manager.h"

namespace hayride {

void SaveWarning::Update() {
  const double now = hr::Time::UnscaledTime();
  if (now < nextCheck_) return;
  nextCheck_ = now + kCheckSeconds;
  if (hr::PlayerPrefs::UnsavedCount() == 0 || hr::PlayerPrefs::Save()) {
    warned_ = false;
    return;
  }
  // On any other screen warned_ stays false, so a later check can still open the dialog.
  if (warned_ || !GameMain::IsFarmOrMainShown()) return;
  warned_ = true;
  UIManager::Instance()->ShowDialog_0Btn(LocalizationManager::instance().GetLanguageText("Error_StorageFull"), {});
}

}  // namespace hayride
