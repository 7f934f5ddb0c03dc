// LevelScreen: the in-level screen as the level's pieces see it. Items and weapons sit below
// the screens and cannot name them, so the screen (GamePanel) registers itself here while it is
// shown and they reach it through Shown():
//
//   if (LevelScreen* hud = LevelScreen::Shown()) hud->PerfectShow(count);
//
// Between levels nothing is shown and Shown() is null: there is no screen to draw on then, and
// a caller does without (a perfect hit still burns, the power-up still runs).
#pragma once

#include "engine/object.h"

namespace hr {
class Component;
}

namespace hayride {

class LevelScreen {
 public:
  virtual ~LevelScreen() = default;

  // A perfect hit of `perfectNum` animals: the perfect counter shows the number.
  virtual void PerfectShow(int perfectNum) = 0;
  // The score-multiplier power-up started (true) or ended (false).
  virtual void ShowDoubleEffect(bool show) = 0;
  // A tap on the weapon button, as a finger gives it: nothing happens while the button is
  // hidden or disabled. Answers whether the button took the tap.
  virtual bool PressWeaponButton() = 0;

  // The shown in-level screen, or null.
  static LevelScreen* Shown();

 protected:
  // The screen calls these as it opens and closes; `self` is its component, so a screen freed
  // while shown reads as none.
  static void SetShown(LevelScreen* screen, hr::Component* self);
  static void ClearShown(const LevelScreen* screen);
};

}  // namespace hayride
