// SaveWarning: tells the player when the game cannot save (the device's storage is full, the
// save went read-only) and keeps trying meanwhile.
//
// The saved game keeps every change it could not write in memory and writes them all with the
// next save that works (hr::PlayerPrefs::UnsavedCount). This component, on the root, looks every
// two seconds of real time: while changes wait it tries them again, so room made while the game
// sits on a screen is used without waiting for the next purchase. The first time in a stretch of
// failures that the main menu or the farm is on screen (never in the middle of a level), it opens
// the message dialog with "Error_StorageFull". Once everything is written it says nothing more
// until saving fails again.
#pragma once

#include "engine/component.h"

namespace hayride {

class SaveWarning : public hr::Component {
 public:
  static constexpr double kCheckSeconds = 2.0;

  void Update() override;
  // Whether the warning has been shown in the current stretch of failures.
  bool warned() const { return warned_; }

 private:
  double nextCheck_ = 0.0;
  bool warned_ = false;
};

}  // namespace hayride
