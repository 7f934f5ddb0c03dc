// SystemData: master volume, vibration switch and interface language, stored under Volume
// (float), Vibrate (flag) and Language (int); first-run flag isNewSystem. Written through.
#pragma once

#include "core/settings/setting_types.h"

namespace hayride {

class SystemData {
 public:
  static SystemData GetLocalData();

  float Volume() const { return volume_; }
  bool Vibrate() const { return vibrate_; }
  GameLanguages Language() const { return language_; }

  void SetVolume(float value);
  void EnableVibrate(bool enable);
  void SetLanguage(GameLanguages language);

 private:
  float volume_ = 1.0f;
  bool vibrate_ = true;
  GameLanguages language_ = GameLanguages::en;
};

}  // namespace hayride
