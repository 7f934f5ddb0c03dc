#include "data/system_data.h"

#include <cmath>
#include <string>

#include "data/record_io.h"
#include "data/user_defaults.h"

namespace hayride {

using namespace record_io;
using K = PersistenceKey;

namespace {

void WarnOutOfRange(PersistenceKey key, const std::string& value, std::string_view allowed, const std::string& out) {
  hr::Log::Warning(Format("stored value \"{0}\" is {1}, outside what the game allows ({2}); it reads as {3}",
                          PlayerPrefsGame::KeyText(key), value, allowed, out));
}

// The volume goes from 0 (silent) to 1; what is not a number reads as a new player's full volume.
// A volume never stored keeps the store's empty marker, which its readers take for full volume.
float CheckedVolume(float stored) {
  if (PlayerPrefsGame::IsEmpty(stored)) return stored;
  const float out = std::isnan(stored) ? 1.0f : std::fmin(std::fmax(stored, 0.0f), 1.0f);
  if (out != stored) WarnOutOfRange(K::Volume, Format("{0}", stored), "0 to 1", Format("{0}", out));
  return out;
}

// A language never stored keeps the empty marker (reported by the read already), which
// localization replaces with the default user's language.
GameLanguages CheckedLanguage(int32_t stored) {
  const bool known =
      stored >= static_cast<int32_t>(GameLanguages::zh_cn) && stored <= static_cast<int32_t>(GameLanguages::zh_tw);
  if (known || PlayerPrefsGame::IsEmpty(stored)) return static_cast<GameLanguages>(stored);
  const GameLanguages out = CurrentUserDefaults().language;
  WarnOutOfRange(K::Language, std::to_string(stored), "1 zh_cn, 2 en or 3 zh_tw",
                 std::to_string(static_cast<int32_t>(out)));
  return out;
}

}  // namespace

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
  // Values no setting of the game can give read as the nearest one it can (only memory changes).
  data.volume_ = CheckedVolume(LoadFloat(K::Volume, PlayerPrefsGame::DefaultFloat));
  data.vibrate_ = LoadFlag(K::Vibrate);
  data.language_ = CheckedLanguage(LoadInt(K::Language, PlayerPrefsGame::DefaultInt));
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
