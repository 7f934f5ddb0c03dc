// UpgradeCityPanel: the offer to move on to the next city. It shows how many diamonds the farm's
// gold turns into; "BtnYes" activates the next city behind the transition cover (the map closes,
// the main menu of the new city opens with its story on top), "BtnNo" keeps the player here.
#pragma once

#include "engine/object.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

class UpgradeCityPanel : public BasePanel {
 public:
  void InitPanel() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override;

  // "BtnYes". Activating pays the diamonds once: a second confirm of the same offer is refused
  // by the city rules.
  void Confirm();

  int upgradeCityId = 0;
  hr::Text* txtGoldToDiamond() const { return TxtGoldToDiamond.Get(); }

 private:
  hr::Ref<hr::Text> TxtContent, TxtGoldToDiamond, TxtCityName;
};

}  // namespace hayride
