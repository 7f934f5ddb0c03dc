// MapPanel: the city map. A wide picture on a paper scroll that unrolls when the map opens and
// rolls up when it closes; one picture per city with its name and what unlocks it.
//
//   "BtnBack"    roll the map up, then behind the transition cover: map closed, main menu opened
//   "ImgCity_1"  select the first city, then leave as "BtnBack" does
//   "ImgCity_2"  unlocked but never moved to: offer the move (UpgradeCityPanel); moved to:
//                select it and leave; still locked: nothing (its lock mask shows)
//
// Each city picture has a child "ScrollPos" marking where the view centres on that city; the
// map unrolls towards the selected city. City names and unlock conditions are the texts
// "TxtCityName_N" and "TxtCityUnlock_N" (N from 1), one per city in settings order. The
// pictures come from each city's main-screen art. Arrows at the edges ("ImgMoreLeft",
// "ImgMoreRight") point to more map that way. All motion runs on real time.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

class MapPanel : public BasePanel {
 public:
  static constexpr const char* panelName = "MapPanel";

  // The roll: the right roller's x and the revealed width, open and closed (closed the roller
  // rests against the left one). The open width follows the screen: the panel's width less
  // the margins of the two rollers.
  static constexpr float kMargin = 120;
  static constexpr float kRollerClosedX = kMargin;
  static constexpr float kMaskHeight = 860;
  static constexpr float kOpenDelay = 0.15f;
  static constexpr float kOpenSeconds = 0.6f;
  static constexpr float kOpenScrollSeconds = 0.5f;
  static constexpr float kCloseSeconds = 0.5f;
  static constexpr float kCloseScrollSeconds = 0.4f;

  void InitPanel() override;
  void Open() override;
  void LateUpdate() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override;

  void BtnBackOnClick();
  void City1OnClick();
  void City2OnClick();

  // Runs the opening or closing roll, the view travelling to `worldPos` (a marker's position
  // in canvas units); `done` runs when the roll has finished.
  void TweenMap(bool open, hr::Vec2 worldPos, std::function<void()> done = {});
  // Where the view scrolls for a marker at `canvasPos`: its x in the content less half the
  // view, over what the content can move (0 when it cannot).
  float ScrollTarget(hr::Vec2 canvasPos) const;

  float OpenWidth() const;
  float RollerOpenX() const;
  bool Rolling() const { return mapSequence && mapSequence->IsActive(); }
  bool IsLockShown() const;
  hr::ScrollRect* scroll() const { return MapScrollRect.Get(); }

 private:
  hr::Vec2 MarkerPos(hr::RectTransform* city) const;
  void ShowCities();
  void Leave();

  hr::Ref<hr::ScrollRect> MapScrollRect;
  hr::Ref<hr::RectTransform> ImgRight;
  hr::Ref<hr::RectTransform> ImgMask;
  hr::Ref<hr::RectTransform> ImgCity_1;
  hr::Ref<hr::RectTransform> ImgCity_2;
  hr::Ref<hr::Node> ImgLockMask_City2;
  hr::Ref<hr::Node> ImgMoreLeft, ImgMoreRight;
  std::vector<hr::Ref<hr::Text>> TxtCityNames;
  std::vector<hr::Ref<hr::Text>> TxtCityUnlockConditions;
  std::vector<hr::Ref<hr::Image>> cityPictures;
  hr::SequencePtr mapSequence;
  bool leaving_ = false;
};

}  // namespace hayride
