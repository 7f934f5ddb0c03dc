/*
 * Decides from the stored keys whether a record was ever created, and wraps the PlayerPrefsGame
 * reads so that a missing value can be reported by name before the default is used. Values of
 * another kind are reported further down, by the typed reads themselves. JSON is saved as text in
 * a string slot.
 */
#include "data/record_io.h"

#include <optional>

#include "engine/log.h"
#include "engine/player_prefs.h"

namespace hayride::record_io {

namespace {

// A stored key of the flag's block other than the flag itself, if any.
std::optional<PersistenceKey> StoredKeyOfBlock(PersistenceKey flag) {
  const int first = static_cast<int>(flag);
  for (PersistenceKey key : AllPersistenceKeys()) {
    const int value = static_cast<int>(key);
    // For flag 100 this looks at 101 to 199. The keys come in ascending order, so the lowest
    // stored one is returned.
    if (value > first && value < first + 100 && PlayerPrefsGame::HasData(key)) return key;
  }
  return std::nullopt;
}

}  // namespace

bool IsFirstRun(PersistenceKey flag) {
  IntBoolen value = Prefs().GetDataBoolen(flag, PlayerPrefsGame::DefaultBoolen);
  if (!value.IsEmpty()) return false;
  // GetDataBoolen is empty both for an absent flag and for one it could not read; only the second
  // is still stored.
  if (PlayerPrefsGame::HasData(flag)) {
    hr::Log::Warning(Format("flag \"{0}\" holds an unexpected value; it counts as stored",
                            PlayerPrefsGame::KeyText(flag)));
    return false;
  }
  // Only a record's own flag (the first key of its block) has a block to look at.
  const bool blockFlag = static_cast<int>(flag) % 100 == 0;
  // isNewGame has the value 1, so it is no block flag, and a stored PlayStory does not make it
  // count as lost.
  if (std::optional<PersistenceKey> stored = blockFlag ? StoredKeyOfBlock(flag) : std::nullopt) {
    hr::Log::Warning(Format(
        "flag \"{0}\" is missing but the record's values are stored (\"{1}\" among them); they are "
        "loaded and the flag is written back",
        PlayerPrefsGame::KeyText(flag), PlayerPrefsGame::KeyText(*stored)));
    // Once written, the flag is found by the tests above on the next call and the block is not
    // scanned again.
    Prefs().SaveData(flag, false);
    return false;
  }
  return true;
}

void KeepUnreadable(PersistenceKey key, std::string_view reason) {
  // A failed rescue is logged but not returned, so callers carry on without knowing.
  if (!hr::PlayerPrefs::Rescue(PlayerPrefsGame::KeyText(key), reason)) {
    Debuger::LogError(Format("stored value \"{0}\" could not be kept aside", PlayerPrefsGame::KeyText(key)));
  }
}

void WarnMissing(PersistenceKey key) {
  hr::Log::Warning(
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
  // There is no early return here, unlike in the other loads: the read still runs, and ToBoolen
  // gives the empty flag its value.
  if (absent == IfAbsent::Warn && !PlayerPrefsGame::HasData(key)) WarnMissing(key);
  return Prefs().GetDataBoolen(key, PlayerPrefsGame::DefaultBoolen).ToBoolen();
}

std::string SaveJson(PersistenceKey key, const json_text::Json& j) {
  std::string text = json_text::Dump(j);
  Prefs().SaveData(key, text);
  return text;
}

}  // namespace hayride::record_io
