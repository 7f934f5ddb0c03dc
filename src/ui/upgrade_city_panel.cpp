/*
 * Offers the city after the active one and, once confirmed, activates it and swaps the screens.
 * RefreshPanel sets the offered id that LocalizationRefresh and Confirm use, so it must run before
 * them. Confirm activates the city at once but leaves the screen swap to the transition panel's
 * callback.
 */
#include "ui/upgrade_city_panel.h"

#include <string>

#include "core/game_main.h"
#include "economy/game_city.h"
#include "engine/resources.h"
#include "services/localization_manager.h"
#include "ui/checkin_sounds.h"
#include "ui/story_panel.h"
#include "ui/transition_panel.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"

namespace hayride {

void UpgradeCityPanel::InitPanel() {
  TxtContent = GetChildComponentByName<hr::Text>("TxtContent");
  TxtGoldToDiamond = GetChildComponentByName<hr::Text>("TxtGoldToDiamond");
  TxtCityName = GetChildComponentByName<hr::Text>("TxtCityName");
  AddBtnBtnEvent("BtnYes", [this] {
    checkin_ui::PlayClick();
    Confirm();
  });
  AddBtnBtnEvent("BtnNo", [] {
    checkin_ui::PlayClose();
    UIManager::Instance()->ClosePanel<UpgradeCityPanel>();
  });
}

void UpgradeCityPanel::RefreshPanel() {
  GameMain* root = GameMain::instance();
  GameCity* cities = root ? root->GetGameCityMgr() : nullptr;
  if (!cities) return;
  // With city 2 active the offer is 3. The id then stays put until the next refresh, which lets
  // Confirm recognise an offer that has been overtaken.
  upgradeCityId = cities->GetActiveCityId() + 1;
  if (hr::Text* t = TxtGoldToDiamond.Get())
    t->SetText(ProjectHelper::ShowNumber(static_cast<int64_t>(cities->CalcIncomeConvertDiamond()), true));
  LocalizationRefresh();
}

void UpgradeCityPanel::LocalizationRefresh() {
  auto& loc = LocalizationManager::instance();
  if (hr::Text* t = TxtContent.Get()) t->SetText(loc.GetLanguageText("City_UpgradeContent"));
  if (hr::Text* t = TxtCityName.Get()) {
    // Two lookups: id 3 gives the key city.3.name, and its translation is filled into the
    // Ci_CityNext text.
    std::string key = "city." + std::to_string(upgradeCityId) + ".name";
    t->SetText(loc.GetLanguageText("Ci_CityNext", loc.GetLanguageText(key)));
  }
}

void UpgradeCityPanel::Confirm() {
  GameMain* root = GameMain::instance();
  GameCity* cities = root ? root->GetGameCityMgr() : nullptr;
  UIManager::Instance()->ClosePanel<UpgradeCityPanel>();
  if (!cities) return;
  // A local copy, so the callback captures the number and not this panel, which is already closed.
  const int cityId = upgradeCityId;
  // If city 3 was offered and is already active, 3 <= 3 ends here and ActiveCity is not called
  // again.
  if (cityId <= cities->GetActiveCityId()) return;  // this offer was taken already
  cities->ActiveCity(cityId);
  if (cities->GetActiveCityId() != cityId) return;  // refused (no such city)
  // The managers are looked up when the swap runs, not captured. The city is switched before
  // MainPanel opens, so that panel opens on the new city, and the story opens after it to lie on
  // top.
  auto swapScreens = [cityId] {
    UIManager& ui = *UIManager::Instance();
    ui.ClosePanel("MapPanel");
    if (GameMain* r = GameMain::instance())
      if (GameCity* c = r->GetGameCityMgr()) c->SwitchCity(cityId);
    ui.OpenPanel("MainPanel");
    ui.OpenPanel<StoryPanel2>();
    hr::Resources::ClearCache();  // what the old city loaded and nobody holds
  };
  if (auto* cover = UIManager::Instance()->OpenPanel<TransitionPanel>())
    cover->SetCallBack(swapScreens, nullptr);
  else
    swapScreens();  // no cover to hide behind: the new city is still reached
}

}  // namespace hayride
