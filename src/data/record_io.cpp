#include "data/record_io.h"

namespace hayride::record_io {

bool IsFirstRun(PersistenceKey flag) {
  IntBoolen value = Prefs().GetDataBoolen(flag, PlayerPrefsGame::DefaultBoolen);
  if (!value.IsEmpty()) return false;
  if (!PlayerPrefsGame::HasData(flag)) return true;
  Debuger::LogWarning(Format("flag \"{0}\" holds an unexpected value; it counts as stored",
                             PlayerPrefsGame::KeyText(flag)));
  return false;
}

void WarnMissing(PersistenceKey key) {
  Debuger::LogWarning(
      Format("stored value \"{0}\" is missing; the default is used", PlayerPrefsGame::KeyText(key)));
}

int32_t LoadInt(PersistenceKey key, int32_t defaultValue, IfAbsent absent) {
  if (absent == IfAbsent::Warn && !PlayerPrefsGame::HasData(key)) {
    WarnMissing(key);
    return defaultValue;
  }
  return Prefs().GetDataInt(key, defaultValue);
}

float LoadFloat(PersistenceKey key, float defaultValue, IfAbsent absent) {
  if (absent == IfAbsent::Warn && !PlayerPrefsGame::HasData(key)) {
    WarnMissing(key);
    return defaultValue;
  }
  return Prefs().GetDataFloat(key, defaultValue);
}

std::string LoadString(PersistenceKey key, std::string_view defaultValue, IfAbsent absent) {
  if (absent == IfAbsent::Warn && !PlayerPrefsGame::HasData(key)) {
    WarnMissing(key);
    return std::string(defaultValue);
  }
  return Prefs().GetDataStr(key, defaultValue);
}

bool LoadFlag(PersistenceKey key, IfAbsent absent) {
  if (absent == IfAbsent::Warn && !PlayerPrefsGame::HasData(key)) WarnMissing(key);
  return Prefs().GetDataBoolen(key, PlayerPrefsGame::DefaultBoolen).ToBoolen();
}

std::string SaveJson(PersistenceKey key, const json_text::Json& j) {
  std::string text = json_text::Dump(j);
  Prefs().SaveData(key, text);
  return text;
}

}  // namespace hayride::record_io
