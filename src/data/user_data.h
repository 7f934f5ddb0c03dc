// UserData: the player's currencies, truck, skins and weapons. Loaded once from the store (or
// created with the first-run values of the settings) and written through: every mutator saves
// the keys it changed before it returns.
//
// Stored under: SkillsLevel (JSON), UnlockCarSkins (JSON), CurCarSkinId, UnlockCharacterSkins
// (JSON), CurCharacterSkinId, CurSkillId, CarId, NewGold (decimal text), Diamond; first-run flag
// isNewUser.
#pragma once

#include <cstdint>
#include <string>

#include "core/settings/game_setting.h"
#include "data/int_map.h"
#include "data/stored_limits.h"

namespace hayride {

// One weapon's upgrade levels; both are 1 when the weapon is first owned.
struct SkillLvData {
  int32_t sizeLv = 1;
  int32_t durationLv = 1;
  bool operator==(const SkillLvData&) const = default;
};

class UserData {
 public:
  // Loads the record of the current data set, creating it on the first run.
  static UserData GetLocalData();

  const IntMap<SkillLvData>& SkillsLevel() const { return skillsLevel_; }
  // Unlocked skin id → unlock time stamp text (seconds).
  const IntMap<std::string>& CarSkin() const { return carSkin_; }
  int32_t CurCarSkinId() const { return curCarSkinId_; }
  const IntMap<std::string>& CharacterSkin() const { return characterSkin_; }
  int32_t CurCharacterSkinId() const { return curCharacterSkinId_; }
  int32_t CurSkillId() const { return curSkillId_; }
  int32_t CarLevelId() const { return carLevelId_; }
  int64_t Gold() const { return gold_; }
  int32_t Diamond() const { return diamond_; }
  int32_t GetCurCarSkinId() const { return curCarSkinId_; }

  // The amounts are not checked: callers decide what is affordable. Sums stop at the ends of
  // their range instead of wrapping.
  void SetGold(int64_t value);
  void AddGold(int64_t amount);
  void SetDiamond(int32_t value);
  void AddDiamond(int32_t amount);
  void SetCarId(int32_t value);
  void UpgradeCar();

  // Adds the skin with the current time stamp unless it is unlocked already; true either way.
  bool UnlockCarSkin(int32_t skinId);
  bool UnlockCharacterSkin(int32_t skinId);
  // False for a skin that is not unlocked.
  bool ApplyCarSkin(int32_t skinId);
  bool ApplyCharacterSkin(int32_t skinId);

  // Owns the weapon at levels (1, 1) unless owned already; equips it when nothing is equipped.
  void UnlockSkill(int32_t skillId);
  // False for a weapon that is not owned.
  bool ApplySkill(int32_t skillId);
  // Owned: one level up; not owned: added at (1, 1).
  void UpgradeSkillSize(int32_t skillId);
  void UpgradeSkillDuration(int32_t skillId);
  // Back to (1, 1), adding the weapon if missing.
  void ResetSKill(int32_t skillId);

  // Brings loaded values into what the settings allow, with a warning per value changed; only
  // memory changes (see data/stored_limits.h).
  void ClampTo(const StoredLimits& limits);

 private:
  void InitUserData(const UserDefaultSetting& defaults);
  void SaveSkills() const;
  void SaveCarSkins() const;
  void SaveCharacterSkins() const;

  IntMap<SkillLvData> skillsLevel_;
  IntMap<std::string> carSkin_;
  int32_t curCarSkinId_ = 0;
  IntMap<std::string> characterSkin_;
  int32_t curCharacterSkinId_ = 0;
  int32_t curSkillId_ = 0;
  int32_t carLevelId_ = -1;
  int64_t gold_ = 0;
  int32_t diamond_ = 0;
};

}  // namespace hayride
