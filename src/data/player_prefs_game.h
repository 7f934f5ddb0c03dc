// PlayerPrefsGame: the game's only way into the preferences store. It names every value by a
// PersistenceKey, picks the production or the test data set, converts the game's value types to
// what the store holds, and reports a missing value through the sentinels below.
//
// Key text: the member name of the key, followed by "_Test" while the root object's test flag is
// set. The flag is read on every call, so flipping it moves the whole game to the other data set.
//
// Encodings: bool → int 1/0; 32-bit int → int; float → float; string → string; 64-bit int →
// string holding decimal text (an optional "-" and digits, nothing else).
//
// Reads never fail: an absent key gives the caller's default. A value of the wrong kind, or a
// 64-bit text that is not a decimal integer, also gives the default and logs a warning naming the
// key and keeps a copy in the store's rescue table; nothing is rewritten or deleted by a read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/singleton.h"
#include "data/int_boolen.h"
#include "data/persistence_key.h"

namespace hayride {

class PlayerPrefsGame : public SingletonClass<PlayerPrefsGame> {
 public:
  // Sentinels: pass them as the default of a read, then test the result with IsEmpty.
  static inline const std::string DefaultStr = "DefaultStrValue";
  static constexpr int32_t DefaultInt = std::numeric_limits<int32_t>::min();
  static constexpr int64_t DefaultLong = std::numeric_limits<int64_t>::max();
  static constexpr float DefaultFloat = std::numeric_limits<float>::lowest();
  static constexpr bool DefaultBoolen = true;
  static inline const std::string TestStr = "_Test";

  PlayerPrefsGame() = default;

  // Each write is committed when it returns.
  void SaveData(PersistenceKey key, bool value);
  void SaveData(PersistenceKey key, int32_t value);
  void SaveData(PersistenceKey key, float value);
  void SaveData(PersistenceKey key, std::string_view value);
  void SaveData(PersistenceKey key, const std::string& value) { SaveData(key, std::string_view(value)); }
  void SaveData(PersistenceKey key, const char* value) {
    SaveData(key, std::string_view(value ? value : ""));
  }
  void SaveData(PersistenceKey key, int64_t value);
  // Any other value (a double, a record, …) is accepted and changes nothing. Integers and enums
  // of other widths do not fall in here: they must be converted to one of the types above.
  template <class T>
  requires(!std::is_integral_v<std::remove_cvref_t<T>> &&
           !std::is_enum_v<std::remove_cvref_t<T>>) void SaveData(PersistenceKey, const T&) {}

  std::string GetDataStr(PersistenceKey key, std::string_view defaultValue);
  int32_t GetDataInt(PersistenceKey key, int32_t defaultValue);
  float GetDataFloat(PersistenceKey key, float defaultValue);
  // The int slot read with DefaultInt as default: DefaultInt gives IntBoolen::Empty(), anything
  // else an IntBoolen holding it. `defaultValue` has no effect.
  IntBoolen GetDataBoolen(PersistenceKey key, bool defaultValue = DefaultBoolen);
  // The string slot read with DefaultStr as default: DefaultStr gives `defaultValue`, other text
  // is parsed as a decimal 64-bit integer (text that is not one gives `defaultValue` too).
  int64_t GetDataLong(PersistenceKey key, int64_t defaultValue);
  // The same, telling apart a missing or unreadable value (nullopt) from any stored number.
  std::optional<int64_t> TryGetDataLong(PersistenceKey key);

  // Removes the key text of the current data set.
  static void DeleteKey(PersistenceKey key);
  // True when the key text of the current data set is stored, whatever its kind.
  static bool HasData(PersistenceKey key);

  // The stored text of a key in the current data set, or in the one asked for.
  static std::string KeyText(PersistenceKey key);
  static std::string KeyText(PersistenceKey key, bool test);

  // Decimal 64-bit text: an optional "-" followed by digits, no sign "+", spaces or separators.
  static bool ParseLong(std::string_view text, int64_t& out);

  // IsEmpty, in this order: no value; a 32-bit int equal to DefaultInt; a float equal to
  // DefaultFloat; a string equal to DefaultStr; an empty IntBoolen; a 64-bit int equal to
  // DefaultLong; any value of another type is empty.
  static bool IsEmpty(std::nullptr_t) { return true; }
  static bool IsEmpty(std::nullopt_t) { return true; }
  static bool IsEmpty(int32_t value) { return value == DefaultInt; }
  static bool IsEmpty(float value) { return value == DefaultFloat; }
  static bool IsEmpty(std::string_view value) { return value == DefaultStr; }
  static bool IsEmpty(const std::string& value) { return value == DefaultStr; }
  static bool IsEmpty(const char* value) { return !value || std::string_view(value) == DefaultStr; }
  static bool IsEmpty(const IntBoolen& value) { return value.IsEmpty(); }
  static bool IsEmpty(int64_t value) { return value == DefaultLong; }
  template <class T>
  static bool IsEmpty(const std::optional<T>& value) {
    return !value.has_value() || IsEmpty(*value);
  }
  template <class T>
  static bool IsEmpty(const T&) {
    return true;
  }

  // Clear operations: every key of the block, in the data set named, then the message.
  static void ClearUserData();         // 100–199, production
  static void ClearTestUserData();     // 100–199, test
  static void ClearSystemData();       // 300–399, production
  static void ClearTestSystemData();   // 300–399, test
  static void ClearFarmData();         // 400–499, production
  static void ClearTestFarmData();     // 400–499, test
  static void ClearTutorialData();     // 500–599, both (test first)
  static void ClearChcekInData();      // 600–699, production
  static void ClearTestCheckInData();  // 600–699, test
  static void ClearUerCity();          // 700–799, both
  static void ClearIllusration();      // 800–899, both
  static void ClearAchievement();      // 900–999, both
  // Every key the game has stored, of both data sets.
  static void ClearAllData();
};

}  // namespace hayride
