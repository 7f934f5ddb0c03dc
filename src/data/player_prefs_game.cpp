/*
 * Translates typed reads and writes of PersistenceKeys into calls on the text-keyed store. Access
 * to a key first resolves it to its text for the data set in use; a key without a name is logged
 * and the access dropped, so a read gives its default. Reads detect values of the wrong kind by
 * asking twice, and flags and 64-bit integers are layered on the int and string reads with
 * sentinel defaults. The block clears walk the key list and choose keys by numeric range.
 */
#include "data/player_prefs_game.h"

#include <charconv>

#include "core/debuger.h"
#include "core/game_main.h"
#include "engine/log.h"
#include "engine/player_prefs.h"

namespace hayride {

namespace {

// The key text of `key` in the data set asked for; false (with an error logged) for a value that
// is not a member of PersistenceKey.
bool Resolve(PersistenceKey key, bool test, std::string& text) {
  std::string_view name = PersistenceKeyName(key);
  if (name.empty()) {
    Debuger::LogError(Format("PlayerPrefsGame: {0} is not a persistence key", static_cast<int>(key)));
    return false;
  }
  // For Gold this gives "Gold", or "Gold_Test" in the test data set. When the key has no name,
  // text is left as it was, so KeyText returns an empty string.
  text.assign(name);
  if (test) text += PlayerPrefsGame::TestStr;
  return true;
}

bool Resolve(PersistenceKey key, std::string& text) { return Resolve(key, GameMain::IsTestData(), text); }

// A value the game cannot read is kept aside before a later write replaces it.
void WarnWrongKind(const std::string& text, std::string_view kind) {
  hr::Log::Warning(Format("stored value \"{0}\" is not {1}; the default is used", text, kind));
  hr::PlayerPrefs::Rescue(text, "not " + std::string(kind));
}

// Deletes the keys of one block in the data sets asked for, then logs the message (if any).
void ClearBlock(int first, int last, bool production, bool test, bool testFirst, std::string_view message) {
  // A record's flag lies in the range too, so after a clear IsFirstRun treats the record as new in
  // that data set. Only the store changes: a copy already cached by a PersistentDataMgr stays
  // until it is refreshed.
  for (PersistenceKey key : AllPersistenceKeys()) {
    int value = static_cast<int>(key);
    if (value < first || value > last) continue;
    std::string text;
    if (testFirst) {
      if (test && Resolve(key, true, text)) hr::PlayerPrefs::DeleteKey(text);
      if (production && Resolve(key, false, text)) hr::PlayerPrefs::DeleteKey(text);
    } else {
      if (production && Resolve(key, false, text)) hr::PlayerPrefs::DeleteKey(text);
      if (test && Resolve(key, true, text)) hr::PlayerPrefs::DeleteKey(text);
    }
  }
  if (!message.empty()) Debuger::Log(message);
}

}  // namespace

std::string PlayerPrefsGame::KeyText(PersistenceKey key) {
  std::string text;
  Resolve(key, text);
  return text;
}

std::string PlayerPrefsGame::KeyText(PersistenceKey key, bool test) {
  std::string text;
  Resolve(key, test, text);
  return text;
}

void PlayerPrefsGame::SaveData(PersistenceKey key, bool value) {
  std::string text;
  // Goes to the int slot because GetDataBoolen reads flags back through GetDataInt.
  if (Resolve(key, text)) hr::PlayerPrefs::SetInt(text, value ? 1 : 0);
}

void PlayerPrefsGame::SaveData(PersistenceKey key, int32_t value) {
  std::string text;
  if (Resolve(key, text)) hr::PlayerPrefs::SetInt(text, value);
}

void PlayerPrefsGame::SaveData(PersistenceKey key, float value) {
  std::string text;
  if (Resolve(key, text)) hr::PlayerPrefs::SetFloat(text, value);
}

void PlayerPrefsGame::SaveData(PersistenceKey key, std::string_view value) {
  std::string text;
  if (Resolve(key, text)) hr::PlayerPrefs::SetString(text, value);
}

void PlayerPrefsGame::SaveData(PersistenceKey key, int64_t value) {
  std::string text;
  // TryGetDataLong accepts the form std::to_string gives: an optional minus sign and digits.
  if (Resolve(key, text)) hr::PlayerPrefs::SetString(text, std::to_string(value));
}

// A read that gives back exactly the default is checked once more with another default: if the
// answer follows the default, the key holds a value of another kind.
std::string PlayerPrefsGame::GetDataStr(PersistenceKey key, std::string_view defaultValue) {
  std::string text;
  if (!Resolve(key, text)) return std::string(defaultValue);
  std::string value = hr::PlayerPrefs::GetString(text, defaultValue);
  // An absent key gives the default too but is normal, so HasKey keeps it from being reported.
  if (value == defaultValue && hr::PlayerPrefs::HasKey(text)) {
    // The added character makes this default differ from the first, whatever the caller passed.
    std::string other = std::string(defaultValue) + "?";
    if (hr::PlayerPrefs::GetString(text, other) == other) WarnWrongKind(text, "a string");
  }
  return value;
}

int32_t PlayerPrefsGame::GetDataInt(PersistenceKey key, int32_t defaultValue) {
  std::string text;
  if (!Resolve(key, text)) return defaultValue;
  int32_t value = hr::PlayerPrefs::GetInt(text, defaultValue);
  if (value == defaultValue && hr::PlayerPrefs::HasKey(text)) {
    // With default 0, a stored int 0 answers 0 to both reads and passes. A stored string answers 0
    // and then 1, following the default, so it is reported.
    int32_t other = defaultValue == 0 ? 1 : 0;
    if (hr::PlayerPrefs::GetInt(text, other) == other) WarnWrongKind(text, "an int");
  }
  return value;
}

float PlayerPrefsGame::GetDataFloat(PersistenceKey key, float defaultValue) {
  std::string text;
  if (!Resolve(key, text)) return defaultValue;
  float value = hr::PlayerPrefs::GetFloat(text, defaultValue);
  if (value == defaultValue && hr::PlayerPrefs::HasKey(text)) {
    float other = defaultValue == 0.0f ? 1.0f : 0.0f;
    if (hr::PlayerPrefs::GetFloat(text, other) == other) WarnWrongKind(text, "a float");
  }
  return value;
}

// An absent key, a value of another kind and a stored number equal to DefaultInt all come out as
// empty. A caller that must tell them apart asks HasData, as IsFirstRun does.
IntBoolen PlayerPrefsGame::GetDataBoolen(PersistenceKey key, bool /*defaultValue*/) {
  int32_t value = GetDataInt(key, DefaultInt);
  if (value == DefaultInt) return IntBoolen::Empty();
  return IntBoolen(value);
}

std::optional<int64_t> PlayerPrefsGame::TryGetDataLong(PersistenceKey key) {
  std::string text = GetDataStr(key, DefaultStr);
  // Covers an absent key and a value of another kind; the latter was already reported by
  // GetDataStr.
  if (text == DefaultStr) return std::nullopt;
  int64_t value = 0;
  if (ParseLong(text, value)) return value;
  hr::Log::Warning(Format("stored value \"{0}\" is not a decimal integer: \"{1}\"; the default is used",
                          KeyText(key), text));
  hr::PlayerPrefs::Rescue(KeyText(key), "not a decimal integer");
  return std::nullopt;
}

int64_t PlayerPrefsGame::GetDataLong(PersistenceKey key, int64_t defaultValue) {
  return TryGetDataLong(key).value_or(defaultValue);
}

bool PlayerPrefsGame::ParseLong(std::string_view text, int64_t& out) {
  std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  // Checks the shape first: "-42" leaves "42" and passes, while "", "-" and "+5" are rejected.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number beyond 64 bits, such as 9223372036854775808, passes the digit test but makes
  // from_chars report an error. The caller's variable is written only after this test, so a
  // failure leaves it untouched.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

void PlayerPrefsGame::DeleteKey(PersistenceKey key) {
  std::string text;
  if (Resolve(key, text)) hr::PlayerPrefs::DeleteKey(text);
}

bool PlayerPrefsGame::HasData(PersistenceKey key) {
  std::string text;
  return Resolve(key, text) && hr::PlayerPrefs::HasKey(text);
}

void PlayerPrefsGame::ClearUserData() { ClearBlock(100, 199, true, false, false, "已清除 正式 用户 数据"); }
void PlayerPrefsGame::ClearTestUserData() {
  ClearBlock(100, 199, false, true, false, "已清除 测试 用户 数据");
}
void PlayerPrefsGame::ClearSystemData() { ClearBlock(300, 399, true, false, false, "已清除 正式 系统 数据"); }
void PlayerPrefsGame::ClearTestSystemData() {
  ClearBlock(300, 399, false, true, false, "已清除 测试 系统 数据");
}
void PlayerPrefsGame::ClearFarmData() { ClearBlock(400, 499, true, false, false, "已清除 正式 农场 数据"); }
void PlayerPrefsGame::ClearTestFarmData() {
  ClearBlock(400, 499, false, true, false, "已清除 测试 农场 数据");
}
// Both data sets are cleared whichever one is active, since ClearBlock names the set itself
// instead of reading the test flag.
void PlayerPrefsGame::ClearTutorialData() { ClearBlock(500, 599, true, true, true, "已重置教程"); }
void PlayerPrefsGame::ClearChcekInData() {
  ClearBlock(600, 699, true, false, false, "已清除 正式 签到 数据");
}
void PlayerPrefsGame::ClearTestCheckInData() {
  ClearBlock(600, 699, false, true, false, "已清除 测试 签到 数据");
}
// The empty message makes ClearBlock skip its log line.
void PlayerPrefsGame::ClearUerCity() { ClearBlock(700, 799, true, true, false, {}); }
void PlayerPrefsGame::ClearIllusration() { ClearBlock(800, 899, true, true, false, "已清除 图鉴 数据"); }
void PlayerPrefsGame::ClearAchievement() { ClearBlock(900, 999, true, true, false, "已清除 成就 数据"); }

// Bypasses the key table and the choice of data set, and logs no message itself.
void PlayerPrefsGame::ClearAllData() { hr::PlayerPrefs::DeleteAll(); }

}  // namespace hayride
