/*
 * Loads and changes the player's gold, diamonds, truck level, skins and weapon skills. A first run
 * stores the defaults through the ordinary setters; a later load also brings older stores forward,
 * turning float gold into whole gold and adding a missing character skin. Unlocking must come
 * before applying, because the Apply methods refuse ids that are not in their map. ClampTo fits a
 * loaded record to the settings in memory, moving a selection to an owned entry when its own is
 * not there.
 */
#include "data/user_data.h"

#include <cmath>

#include "data/persistence_key.h"
#include "data/record_io.h"
#include "data/user_defaults.h"
#include "engine/log.h"
#include "util/time_stamp_helper.h"

namespace hayride {

using namespace record_io;
using json_text::Json;
using K = PersistenceKey;

namespace {

Json SkillToJson(const SkillLvData& s) {
  Json j = Json::object();
  j["sizeLv"] = s.sizeLv;
  j["durationLv"] = s.durationLv;
  return j;
}

bool ReadSkill(const Json& j, SkillLvData& out, std::string& why) {
  return json_text::ReadIntMember(j, "sizeLv", out.sizeLv, why) &&
         json_text::ReadIntMember(j, "durationLv", out.durationLv, why);
}

bool ReadSkills(const Json& j, IntMap<SkillLvData>& out, std::string& why, json_text::Skipped* skipped) {
  return json_text::ReadMap(j, out, ReadSkill, why, skipped);
}

bool ReadStampMap(const Json& j, IntMap<std::string>& out, std::string& why, json_text::Skipped* skipped) {
  return json_text::ReadMap(j, out, json_text::ReadString, why, skipped);
}

Json StampMapToJson(const IntMap<std::string>& map) {
  return json_text::MapToJson(map, [](const std::string& s) { return Json(s); });
}

IntMap<std::string> LoadStampMap(K key) {
  return LoadJson<IntMap<std::string>>(key, IfAbsent::Warn, IfAbsent::Warn, ReadStampMap);
}

// Legacy gold was a float; it becomes whole gold by truncation toward zero.
int64_t LegacyGoldToLong(float legacy) {
  // NaN would pass both range checks below, since comparisons with it are false, and casting it to
  // an integer is undefined.
  if (std::isnan(legacy)) {
    hr::Log::Warning(
        Format("stored value \"{0}\" is not a number; gold starts at 0", PlayerPrefsGame::KeyText(K::Gold)));
    return 0;
  }
  const double v = std::trunc(static_cast<double>(legacy));
  // The constant is 2 to the power 63, one above the largest int64_t, which has no exact double of
  // its own; hence >=. The lower limit is exact, hence <. Infinities end at these limits too,
  // while 1250.75 arrives here as 1250 and goes on to the cast.
  if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (v < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

UserData UserData::GetLocalData() {
  UserData data;
  if (IsFirstRun(K::isNewUser)) {
    hr::PlayerPrefs::Batch batch;  // the new record is stored whole or not at all
    data.InitUserData(CurrentUserDefaults());
    return data;
  }

  data.carLevelId_ = LoadInt(K::CarId, PlayerPrefsGame::DefaultInt);

  // Gold: a legacy float moves to NewGold once; the new text is saved before the old key goes,
  // so a stop in between keeps the gold.
  const float legacy = Prefs().GetDataFloat(K::Gold, PlayerPrefsGame::DefaultFloat);
  // Legacy gold wins over NewGold while its key exists: after a stop before the delete, the next
  // load converts the same float again and gets the same amount.
  if (!PlayerPrefsGame::IsEmpty(legacy)) {
    data.gold_ = LegacyGoldToLong(legacy);
    Prefs().SaveData(K::NewGold, data.gold_);
    PlayerPrefsGame::DeleteKey(K::Gold);
  } else if (std::optional<int64_t> gold = Prefs().TryGetDataLong(K::NewGold)) {
    data.gold_ = *gold;
  } else {
    // Neither key holds gold: the player starts from none rather than from the sentinel.
    if (!PlayerPrefsGame::HasData(K::NewGold)) WarnMissing(K::NewGold);
    // This branch also takes a NewGold that is present but gives no number; the missing-key
    // warning is skipped for it.
    data.gold_ = 0;
  }

  data.diamond_ = LoadInt(K::Diamond, 0);
  data.curCarSkinId_ = LoadInt(K::CurCarSkinId, PlayerPrefsGame::DefaultInt);

  // Stores written before character skins existed gain the default skin, unlocked and applied.
  data.curCharacterSkinId_ = Prefs().GetDataInt(K::CurCharacterSkinId, PlayerPrefsGame::DefaultInt);
  if (PlayerPrefsGame::IsEmpty(data.curCharacterSkinId_)) {
    const int32_t skin = CurrentUserDefaults().CharacterSkinId;
    Debuger::Log(Format("no applied character skin stored; skin {0} is unlocked and applied", skin));
    // Skins already stored are kept: the default one is added to them.
    if (PlayerPrefsGame::HasData(K::UnlockCharacterSkins))
      data.characterSkin_ = LoadStampMap(K::UnlockCharacterSkins);
    // Unlocking saves the whole skin map, which is why the stored skins had to be read first;
    // applying then needs the skin to be in that map.
    data.UnlockCharacterSkin(skin);
    data.ApplyCharacterSkin(skin);
  }

  data.curSkillId_ = LoadInt(K::CurSkillId, PlayerPrefsGame::DefaultInt);
  data.carSkin_ = LoadStampMap(K::UnlockCarSkins);
  data.characterSkin_ = LoadStampMap(K::UnlockCharacterSkins);
  data.skillsLevel_ =
      LoadJson<IntMap<SkillLvData>>(K::SkillsLevel, IfAbsent::Warn, IfAbsent::Quiet, ReadSkills);
  return data;
}

// UnlockSkill selects the skill only under a condition, so ApplySkill(0) follows to select it in
// either case. The first-run flag is cleared after the values.
void UserData::InitUserData(const UserDefaultSetting& defaults) {
  SetCarId(defaults.carLvId);
  SetGold(defaults.gold);
  SetDiamond(defaults.diamond);
  UnlockCarSkin(defaults.carSkinId);
  ApplyCarSkin(defaults.carSkinId);
  UnlockCharacterSkin(defaults.CharacterSkinId);
  ApplyCharacterSkin(defaults.CharacterSkinId);
  UnlockSkill(0);
  ApplySkill(0);
  Prefs().SaveData(K::isNewUser, false);
}

void UserData::SetGold(int64_t value) {
  gold_ = value;
  Prefs().SaveData(K::NewGold, gold_);
}

// Plain signed addition past the int64_t limit would be undefined behaviour, so the sum is made by
// SaturatingAdd before SetGold saves it.
void UserData::AddGold(int64_t amount) { SetGold(SaturatingAdd(gold_, amount)); }

void UserData::SetDiamond(int32_t value) {
  diamond_ = value;
  Prefs().SaveData(K::Diamond, diamond_);
}

void UserData::AddDiamond(int32_t amount) { SetDiamond(SaturatingAdd(diamond_, amount)); }

void UserData::SetCarId(int32_t value) {
  carLevelId_ = value;
  Prefs().SaveData(K::CarId, carLevelId_);
}

void UserData::UpgradeCar() { SetCarId(SaturatingAdd(carLevelId_, 1)); }

bool UserData::UnlockCarSkin(int32_t skinId) {
  // A skin already owned keeps the time of its first unlock and causes no save; the result is true
  // either way.
  if (!carSkin_.Contains(skinId)) {
    carSkin_.Set(skinId, TimeStampHelper::GetTimeStamp_SecondStr());
    SaveCarSkins();
  }
  return true;
}

bool UserData::UnlockCharacterSkin(int32_t skinId) {
  if (!characterSkin_.Contains(skinId)) {
    characterSkin_.Set(skinId, TimeStampHelper::GetTimeStamp_SecondStr());
    SaveCharacterSkins();
  }
  return true;
}

bool UserData::ApplyCarSkin(int32_t skinId) {
  // This keeps the stored selection on an owned skin, a rule ClampSkins restores for loaded data
  // as long as a skin is left.
  if (!carSkin_.Contains(skinId)) return false;
  curCarSkinId_ = skinId;
  Prefs().SaveData(K::CurCarSkinId, curCarSkinId_);
  return true;
}

bool UserData::ApplyCharacterSkin(int32_t skinId) {
  if (!characterSkin_.Contains(skinId)) return false;
  curCharacterSkinId_ = skinId;
  Prefs().SaveData(K::CurCharacterSkinId, curCharacterSkinId_);
  return true;
}

void UserData::UnlockSkill(int32_t skillId) {
  if (skillsLevel_.Contains(skillId)) return;
  skillsLevel_.Set(skillId, SkillLvData{1, 1});
  SaveSkills();
  // A current id of 0 or below gives way to the new skill: with 0 in use, unlocking 3 switches to
  // it; with 2 in use, 3 is just added. The entry is set first because ApplySkill looks for it.
  if (curSkillId_ <= 0) ApplySkill(skillId);
}

bool UserData::ApplySkill(int32_t skillId) {
  if (!skillsLevel_.Contains(skillId)) return false;
  curSkillId_ = skillId;
  Prefs().SaveData(K::CurSkillId, curSkillId_);
  return true;
}

void UserData::UpgradeSkillSize(int32_t skillId) {
  // A sizeLv of 3 becomes 4. A skill without an entry starts at 1 and 1 instead, which makes it
  // owned; both paths save.
  if (SkillLvData* s = skillsLevel_.Find(skillId))
    s->sizeLv = SaturatingAdd(s->sizeLv, 1);
  else
    skillsLevel_.Set(skillId, SkillLvData{1, 1});
  SaveSkills();
}

void UserData::UpgradeSkillDuration(int32_t skillId) {
  if (SkillLvData* s = skillsLevel_.Find(skillId))
    s->durationLv = SaturatingAdd(s->durationLv, 1);
  else
    skillsLevel_.Set(skillId, SkillLvData{1, 1});
  SaveSkills();
}

void UserData::ResetSKill(int32_t skillId) {
  skillsLevel_.Set(skillId, SkillLvData{1, 1});
  SaveSkills();
}

void UserData::SaveSkills() const {
  SaveJson(K::SkillsLevel, json_text::MapToJson(skillsLevel_, SkillToJson));
}
void UserData::SaveCarSkins() const { SaveJson(K::UnlockCarSkins, StampMapToJson(carSkin_)); }
void UserData::SaveCharacterSkins() const {
  SaveJson(K::UnlockCharacterSkins, StampMapToJson(characterSkin_));
}

}  // namespace hayride

namespace hayride {

namespace {

std::string Entry(K key, int32_t id, std::string_view member = {}) {
  std::string text = PlayerPrefsGame::KeyText(key) + "." + std::to_string(id);
  if (!member.empty()) text += "." + std::string(member);
  return text;
}

// Drops the skins whose id is not in the list; the applied one must be among those left.
void ClampSkins(K mapKey, K curKey, IntMap<std::string>& skins, int32_t& current, int32_t count) {
  IntMap<std::string> kept;
  // The stamps are moved out of the old map, so a caller that wants to compare must copy it
  // beforehand.
  for (auto& [id, stamp] : skins) {
    if (id >= 0 && id < count)
      kept.Set(id, std::move(stamp));
    else
      stored_limits::WarnDropped(PlayerPrefsGame::KeyText(mapKey), "skin " + std::to_string(id), "no such skin");
  }
  skins = std::move(kept);
  // With no skin left there is nothing to fall back on, so `current` stays as it was.
  if (!skins.empty() && !skins.Contains(current)) {
    const int32_t first = skins.begin()->first;
    hr::Log::Warning(Format("stored value \"{0}\" is {1}, a skin not unlocked; it reads as {2}",
                            PlayerPrefsGame::KeyText(curKey), current, first));
    current = first;
  }
}

}  // namespace

void UserData::ClampTo(const StoredLimits& limits) {
  using stored_limits::Clamp;
  gold_ = Clamp(PlayerPrefsGame::KeyText(K::NewGold), gold_, int64_t{0}, std::numeric_limits<int64_t>::max());
  diamond_ = Clamp(PlayerPrefsGame::KeyText(K::Diamond), diamond_, 0, std::numeric_limits<int32_t>::max());
  // Ids run from 0, so 5 truck levels allow 0 to 4, and a stored 7 becomes 4.
  carLevelId_ = Clamp(PlayerPrefsGame::KeyText(K::CarId), carLevelId_, 0, limits.truckLevels - 1);

  // The stored text of a collection that changes here is kept before the next save replaces it.
  const IntMap<SkillLvData> storedSkills = skillsLevel_;
  const IntMap<std::string> storedCarSkins = carSkin_, storedCharacterSkins = characterSkin_;

  IntMap<SkillLvData> skills;
  // `levels` is a reference into the old map, so the clamps below write there; the comparison at
  // the end works because storedSkills was copied first.
  for (auto& [id, levels] : skillsLevel_) {
    if (id < 0 || static_cast<size_t>(id) >= limits.weapons.size()) {
      stored_limits::WarnDropped(PlayerPrefsGame::KeyText(K::SkillsLevel), "weapon " + std::to_string(id),
                                 "no such weapon");
      continue;
    }
    const StoredLimits::Weapon& w = limits.weapons[static_cast<size_t>(id)];
    // Levels start at 1: with a maximum of 5, a stored 9 becomes 5 and a stored 0 becomes 1.
    levels.sizeLv = Clamp(Entry(K::SkillsLevel, id, "sizeLv"), levels.sizeLv, 1, w.maxSizeLv);
    levels.durationLv = Clamp(Entry(K::SkillsLevel, id, "durationLv"), levels.durationLv, 1, w.maxDurationLv);
    skills.Set(id, levels);
  }
  skillsLevel_ = std::move(skills);
  // Dropping weapons can remove the selected one, so this check has to follow the filtering. An
  // empty map leaves curSkillId_ unchanged.
  if (!skillsLevel_.empty() && !skillsLevel_.Contains(curSkillId_)) {
    const int32_t first = skillsLevel_.begin()->first;
    hr::Log::Warning(Format("stored value \"{0}\" is {1}, a weapon not owned; it reads as {2}",
                            PlayerPrefsGame::KeyText(K::CurSkillId), curSkillId_, first));
    curSkillId_ = first;
  }

  ClampSkins(K::UnlockCarSkins, K::CurCarSkinId, carSkin_, curCarSkinId_, limits.truckSkins);
  ClampSkins(K::UnlockCharacterSkins, K::CurCharacterSkinId, characterSkin_, curCharacterSkinId_,
             limits.characterSkins);

  // A level clamped inside an entry counts as a difference just as a dropped entry does. Corrected
  // selections, gold, diamonds and truck level are not compared, so their stored values are not
  // kept aside here.
  if (skillsLevel_ != storedSkills) KeepUnreadable(K::SkillsLevel, "beyond what the settings allow");
  if (carSkin_ != storedCarSkins) KeepUnreadable(K::UnlockCarSkins, "beyond what the settings allow");
  if (characterSkin_ != storedCharacterSkins) KeepUnreadable(K::UnlockCharacterSkins, "beyond what the settings allow");
}

}  // namespace hayride
