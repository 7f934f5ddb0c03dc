// Shared loading and saving steps of the player records: the first-run test, reads that report
// missing or unreadable values by name, JSON fields that fall back to their empty value, and
// arithmetic that stops at the ends of the range instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/debuger.h"
#include "data/int_map.h"
#include "data/player_prefs_game.h"
#include "engine/log.h"
#include "engine/player_prefs.h"

namespace hayride::record_io {

inline PlayerPrefsGame& Prefs() { return PlayerPrefsGame::instance(); }

// True when the record behind `flag` has never been created in the current data set. A flag
// that is stored at all, whatever its value or kind, means the record exists and is loaded, so
// a damaged flag never makes a record overwrite the player's values with first-run ones. A flag
// that is missing while other keys of its block are stored is a lost row, not a new player: it is
// written back (false) with a warning and the record is loaded.
bool IsFirstRun(PersistenceKey flag);

// Keeps the stored value of `key` in the store's rescue table before anything can replace it,
// because the game could not read it (all of it, or some of its entries).
void KeepUnreadable(PersistenceKey key, std::string_view reason);

// "stored value "<key>" is missing; …" for a value a created record should have.
void WarnMissing(PersistenceKey key);

enum class IfAbsent { Warn, Quiet };

int32_t LoadInt(PersistenceKey key, int32_t defaultValue, IfAbsent absent = IfAbsent::Warn);
float LoadFloat(PersistenceKey key, float defaultValue, IfAbsent absent = IfAbsent::Warn);
std::string LoadString(PersistenceKey key, std::string_view defaultValue, IfAbsent absent = IfAbsent::Warn);
// A flag through ToBoolen: an absent flag reads as true.
bool LoadFlag(PersistenceKey key, IfAbsent absent = IfAbsent::Warn);

// A JSON field, read with `read(json, T&, why, skipped)`. An absent key, null, text that does not
// parse (or nests too deep) and text of the wrong shape all give the empty value; each logs a
// warning naming the key, except an absence or a null the caller declares normal. Entries of a
// collection that cannot be read are left out one by one, each with a warning, and the others
// load. Text that did not load whole is kept in the rescue table first.
template <class T, class Read>
T LoadJson(PersistenceKey key, IfAbsent absent, IfAbsent null, Read read) {
  T out{};
  const std::string text = Prefs().GetDataStr(key, PlayerPrefsGame::DefaultStr);
  if (PlayerPrefsGame::IsEmpty(text)) {
    // A value of another kind has been reported by the read already.
    if (absent == IfAbsent::Warn && !PlayerPrefsGame::HasData(key)) WarnMissing(key);
    return out;
  }
  json_text::Json j;
  std::string why;
  if (!json_text::Parse(text, j, why)) {
    hr::Log::Warning(Format("stored value \"{0}\" cannot be read ({1}); the default is used",
                            PlayerPrefsGame::KeyText(key), why));
    KeepUnreadable(key, why);
    return out;
  }
  if (j.is_null()) {
    if (null == IfAbsent::Warn) {
      hr::Log::Warning(
          Format("stored value \"{0}\" is null; the default is used", PlayerPrefsGame::KeyText(key)));
    }
    return out;
  }
  T value{};
  json_text::Skipped skipped;
  if (!read(j, value, why, &skipped)) {
    hr::Log::Warning(Format("stored value \"{0}\" has the wrong shape ({1}); the default is used",
                            PlayerPrefsGame::KeyText(key), why));
    KeepUnreadable(key, "wrong shape: " + why);
    return out;
  }
  if (!skipped.empty()) {
    std::string all;
    for (const std::string& s : skipped) {
      hr::Log::Warning(
          Format("stored value \"{0}\": {1}; that entry is left out", PlayerPrefsGame::KeyText(key), s));
      all += (all.empty() ? "" : "; ") + s;
    }
    KeepUnreadable(key, "entries left out: " + all);
  }
  return value;
}

// Saves the compact text of `j` under `key` and returns it.
std::string SaveJson(PersistenceKey key, const json_text::Json& j);

template <class T>
T SaturatingAdd(T a, T b) {
  T sum{};
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace hayride::record_io
