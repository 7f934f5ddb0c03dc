// The button sounds of the check-in, radio, settings, about, city-upgrade and story screens.
#pragma once

#include "core/game_main.h"
#include "services/audio_mgr.h"

namespace hayride::checkin_ui {

inline AudioMgr* Audio() {
  GameMain* root = GameMain::instance();
  return root ? root->GetAudioMgr() : nullptr;
}
inline void PlayClick() {
  if (AudioMgr* a = Audio()) a->PlayClick();
}
inline void PlayClose() {
  if (AudioMgr* a = Audio()) a->PlayClose();
}

}  // namespace hayride::checkin_ui
