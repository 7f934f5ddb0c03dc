#include "data/system_data.h"

#include "data/record_io.h"
#include "data/user_defaults.h"

namespace hayride {

using namespace record_io;
using K = PersistenceKey;

SystemData SystemData::GetLocalData() {
  SystemData data;
  if (IsFirstRun(K::isNewSystem)) {
    hr::PlayerPrefs::Batch batch;  // the new record is stored whole or not at all
    data.SetVolume(1.0f);
    data.EnableVibrate(true);
    data.SetLanguage(CurrentUserDefaults().language);
    Prefs().SaveData(K::isNewSystem, false);
    return data;
  }
  data.volume_ = LoadFloat(K::Volume, PlayerPrefsGame::DefaultFloat);
  data.vibrate_ = LoadFlag(K::Vibrate);
  data.language_ = static_cast<GameLanguages>(LoadInt(K::Language, PlayerPrefsGame::DefaultInt));
  return data;
}

void SystemData::SetVolume(float value) {
  volume_ = value;
  Prefs().SaveData(K::Volume, volume_);
}

void SystemData::EnableVibrate(bool enable) {
  vibrate_ = enable;
  Prefs().SaveData(K::Vibrate, vibrate_);
}

void SystemData::SetLanguage(GameLanguages language) {
  language_ = language;
  Prefs().SaveData(K::Language, static_cast<int32_t>(language_));
}

}  // namespace hayride
