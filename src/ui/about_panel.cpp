/*
 * Fills in the version line and closes on a tap. The text is set in LocalizationRefresh alone,
 * which runs at creation and again on each Open, so a changed language is picked up with the same
 * version number.
 */
#include "ui/about_panel.h"

#include "services/localization_manager.h"
#include "ui/checkin_sounds.h"
#include "ui/ui_manager.h"

#ifndef HAYRIDE_VERSION
#error "HAYRIDE_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace hayride {

std::string AboutPanel::AppVersion() { return HAYRIDE_VERSION; }

void AboutPanel::InitPanel() {
  TxtVersion = GetChildComponentByName<hr::Text>("TxtVersion");
  AddBtnBtnEvent("BtnBG", [] {
    UIManager::Instance()->ClosePanel<AboutPanel>();
    checkin_ui::PlayClose();
  });
  LocalizationRefresh();
}

void AboutPanel::LocalizationRefresh() {
  if (hr::Text* t = TxtVersion.Get())
    t->SetText(LocalizationManager::instance().GetLanguageText("Ci_Version", AppVersion()));
}

}  // namespace hayride
