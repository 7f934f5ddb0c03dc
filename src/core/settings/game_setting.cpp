/*
 * Builds the game settings record from JSON, with one ReadValue overload for each nested record
 * and the GameSetting overload drawing them together. Each overload stops at once if the value is
 * not an object; after that, a bad member does not end the reading, so the members behind it are
 * still checked. Ranges are tested as a member is read, while rules that join several members,
 * such as ordered pairs, falling grade thresholds and distinct product ids, are tested afterwards
 * and only on members that were read.
 */
#include "core/settings/game_setting.h"

#include <string>
#include <utility>

#include "core/settings/read_helpers.h"

namespace hayride {

namespace {

constexpr hr::EnumName<hr::LoopType> kLoopTypeNames[] = {
    {"Restart", hr::LoopType::Restart},
    {"Yoyo", hr::LoopType::Yoyo},
    {"Incremental", hr::LoopType::Incremental},
};

// Reads a float pair "lowKey" ≤ "highKey".
void ReadOrderedPair(hr::JsonReader& r, std::string_view lowKey, float& low, std::string_view highKey,
                     float& high, hr::Range range = {}) {
  // Both reads run before the comparison, so a fault in each is reported; `&&` on the calls
  // themselves would skip the second. With powerMin 5 and powerMax 3 both reads succeed and the
  // comparison then refuses the pair.
  bool lowOk = r.Field(lowKey, low, range);
  bool highOk = r.Field(highKey, high, range);
  if (lowOk && highOk) CheckNotBelow(r, highKey, high, lowKey, low);
}

}  // namespace

void ReadValue(hr::JsonReader& r, CameraData& out) {
  if (!r.ExpectObject()) return;
  // FieldAbove sets a strict lower bound, whereas a range of {.min = 0} lets 0 itself pass.
  FieldAbove(r, "OrthoSize", out.OrthoSize);
  r.Field("position", out.position);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, ItemSpawnSetting& out) {
  if (!r.ExpectObject()) return;
  // No range is given, so forces may be negative as long as each pair is in order, such as -4 to
  // -1.
  ReadOrderedPair(r, "forceXmin", out.forceXmin, "forceXmax", out.forceXmax);
  ReadOrderedPair(r, "forceYmin", out.forceYmin, "forceYmax", out.forceYmax);
  r.Field("torqueRange", out.torqueRange, {.min = 0});
  r.Field("spawnPosition", out.spawnPosition);
  r.Field("spawnOffset", out.spawnOffset, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, SwipeSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("baseValue", out.baseValue, {.min = 0});
  // The range holds for both ends, so a negative power is refused even when the pair is in order.
  ReadOrderedPair(r, "powerMin", out.powerMin, "powerMax", out.powerMax, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, ComboSetting& out) {
  if (!r.ExpectObject()) return;
  FieldAbove(r, "holdTime", out.holdTime);
  r.Field("comboMax", out.comboMax, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, ZeroFailSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("calcTime", out.calcTime, {.min = 0});
  r.Field("mulitple", out.mulitple, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, GameEventSetting& out) {
  if (!r.ExpectObject()) return;
  bool minOk = r.Field("minTime", out.minTime, {.min = 0});
  bool maxOk = r.Field("maxTime", out.maxTime, {.min = 0});
  if (minOk && maxOk) CheckNotBelow(r, "maxTime", out.maxTime, "minTime", out.minTime);
  FieldAbove(r, "lostTime", out.lostTime);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, FailPunishSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("punishMuli", out.punishMuli, {.min = 0});
  r.Field("punishCount", out.punishCount, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, AutoBlendMoveData& out) {
  if (!r.ExpectObject()) return;
  r.Field("from", out.from);
  r.Field("to", out.to);
  FieldAbove(r, "duration", out.duration);
  r.Field("isCycle", out.isCycle);
  r.Field("loopType", out.loopType, kLoopTypeNames);
  // The last argument makes the curve a required member, whatever the loop type.
  CurveMember(r, "curve", out.curve, true);
  // May be left out; the record then keeps the value it had before the read.
  r.Optional("unTimeScale", out.unTimeScale);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, GameBossSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("SpawnBossTime", out.SpawnBossTime, {.min = 0});
  r.Field("AttackedInterval", out.AttackedInterval, {.min = 0});
  r.Field("SwipeDelta", out.SwipeDelta, {.min = 0});
  FieldAbove(r, "CameraSizeMulti", out.CameraSizeMulti);
  FieldAbove(r, "LastCameraSizeMulti", out.LastCameraSizeMulti);
  r.Field("Velocity", out.Velocity);
  // Both moves go through the AutoBlendMoveData overload, so each needs its own duration and
  // curve.
  r.Field("blendMoveData1", out.blendMoveData1);
  r.Field("blendMoveData2", out.blendMoveData2);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, PerfectAttackData& out) {
  if (!r.ExpectObject()) return;
  r.Field("PerfectNum", out.PerfectNum, {.min = 1});
  r.Field("BaseMultiple", out.BaseMultiple, {.min = 0});
  r.Field("GrowMultiple", out.GrowMultiple, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, ScoreGradeData& out) {
  if (!r.ExpectObject()) return;
  // Listed from the highest grade down; each threshold at least the next one.
  std::pair<const char*, float*> grades[] = {{"Grade_SS", &out.Grade_SS},
                                             {"Grade_S", &out.Grade_S},
                                             {"Grade_A", &out.Grade_A},
                                             {"Grade_B", &out.Grade_B},
                                             {"Grade_C", &out.Grade_C}};
  bool ok[5] = {};
  for (size_t i = 0; i < 5; ++i) ok[i] = r.Field(grades[i].first, *grades[i].second, {.min = 0});
  // Comparing neighbours is enough, since the order carries down the list. SS 90, S 95, A 70 gives
  // one complaint, for SS and S. A grade that was not read drops out of its comparisons, so its
  // default is not taken for a threshold.
  for (size_t i = 0; i + 1 < 5; ++i) {
    if (ok[i] && ok[i + 1])
      CheckNotBelow(r, grades[i].first, *grades[i].second, grades[i + 1].first, *grades[i + 1].second);
  }
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, UserDefaultSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("carLvId", out.carLvId, {.min = 0});
  r.Field("carSkinId", out.carSkinId, {.min = 0});
  r.Field("CharacterSkinId", out.CharacterSkinId, {.min = 0});
  r.Field("gold", out.gold, {.min = 0});
  r.Field("diamond", out.diamond, {.min = 0});
  r.Field("NewCityGold", out.NewCityGold, {.min = 0});
  r.Field("language", out.language);
  r.Field("SlowPropLevel", out.SlowPropLevel, {.min = 0});
  r.Field("CrazyPropLevel", out.CrazyPropLevel, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, BGSetting& out) {
  if (!r.ExpectObject()) return;
  // The three speeds may be left out, so an empty object is valid here.
  r.Optional("LayerSpeed1", out.LayerSpeed1);
  r.Optional("LayerSpeed2", out.LayerSpeed2);
  r.Optional("LayerSpeed3", out.LayerSpeed3);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, CommonSprites& out) {
  if (!r.ExpectObject()) return;
  r.Field("LotsOfGold", out.LotsOfGold);
  r.Field("LotsOfDiamond", out.LotsOfDiamond);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, FarmChickenObjSetting& out) {
  if (!r.ExpectObject()) return;
  ReadOrderedPair(r, "IdleDurationMin", out.IdleDurationMin, "IdleDurationMax", out.IdleDurationMax,
                  {.min = 0});
  FieldAbove(r, "MoveSpeed", out.MoveSpeed);
  FieldAbove(r, "MoveDistanceMax", out.MoveDistanceMax);
  r.Field("TotalCount", out.TotalCount, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, GameSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("DangerousPauseTime", out.DangerousPauseTime, {.min = 0});
  r.Field("SpawnOverTime", out.SpawnOverTime, {.min = 0});
  r.Field("CarPosDelta", out.CarPosDelta);
  FieldAbove(r, "GameSpeed", out.GameSpeed);
  r.Field("FightAgainDiamond", out.FightAgainDiamond, {.min = 0});
  r.Field("CityDiamondConvertSum", out.CityDiamondConvertSum, {.min = 0});
  r.Field("CityDiamondConvertMulti", out.CityDiamondConvertMulti, {.min = 0});
  r.Field("CameraData", out.CameraData);
  r.Field("bgSetting", out.bgSetting);
  r.Field("spawnSetting", out.spawnSetting);
  r.Field("swipeSetting", out.swipeSetting);
  r.Field("userDefault", out.userDefault);
  r.Field("comboSetting", out.comboSetting);
  r.Field("zeroFailSetting", out.zeroFailSetting);
  AssetMember(r, "checkInSetting", out.checkInSetting);
  AssetMember(r, "eventPrizeSetting", out.eventPrizeSetting);
  r.Field("eventSetting", out.eventSetting);
  r.Field("failPunishSetting", out.failPunishSetting);
  r.Field("BossSetting", out.BossSetting);
  r.Field("perfectAttack", out.perfectAttack);
  r.Field("ScoreGradeData", out.ScoreGradeData);

  // The weapon manager picks a weapon by comparing a product id with these four.
  std::pair<const char*, const AbstractSkillSetting*> skills[] = {
      {"swipeSkillSetting", &out.swipeSkillSetting},
      {"patSkill", &out.patSkill},
      {"basketSkillSetting", &out.basketSkillSetting},
      {"gravityGun", &out.gravityGun}};
  // The braces evaluate from left to right, and the entries must keep the order of `skills`,
  // because the loop below uses one index for both arrays. `skills` holds pointers into `out`, so
  // it sees the ids read here although it was set up earlier.
  bool skillOk[4] = {AssetMember(r, "swipeSkillSetting", out.swipeSkillSetting),
                     AssetMember(r, "patSkill", out.patSkill),
                     AssetMember(r, "basketSkillSetting", out.basketSkillSetting),
                     AssetMember(r, "gravityGun", out.gravityGun)};
  // Each skill is compared only with those before it, so a clash is reported at the later one.
  // With ids 7, 8, 7, 7 the third and fourth are each reported as clashing with the first.
  for (size_t i = 0; i < 4; ++i) {
    for (size_t j = 0; j < i; ++j) {
      // A skill that failed to read is left out, as its id may still be the default and match
      // another by accident.
      if (!skillOk[i] || !skillOk[j] || skills[i].second->ProductId != skills[j].second->ProductId) continue;
      r.ErrorAt(skills[i].first, "ProductId " + std::to_string(skills[i].second->ProductId) +
                                     " is already the product of " + skills[j].first);
      // One message per skill is enough: the fourth skill above would otherwise be reported
      // against the third as well.
      break;
    }
  }

  AssetMember(r, "abilitys", out.abilitys);
  AssetMember(r, "gameitems", out.gameitems);
  r.Field("commonSprites", out.commonSprites);
  r.Field("FChickenObjSetting", out.FChickenObjSetting);
  // A new member has to be read above this call, or files that contain it are refused.
  r.RejectUnknown();
}

}  // namespace hayride
