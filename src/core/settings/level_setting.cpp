/*
 * Reads a city's levels from JSON and numbers them by position. Each level pulls in its enemy,
 * power-up and ability lists, and the two item lists share one reader that differs only in which
 * types it accepts. Checks that span two members run only once both were read cleanly, so one
 * mistake does not set off a second, misleading message.
 */
#include "core/settings/level_setting.h"

#include <string>

#include "core/settings/read_helpers.h"

namespace hayride {

namespace {

// The argument does double duty: its type selects the name table and its value is then searched
// for in it. An unlisted value yields "?", so a message can still be built.
std::string_view TypeName(GameItemType type) {
  for (const auto& n : EnumNamesOf(type))
    if (n.value == type) return n.name;
  return "?";
}

// `Items` (enemies) or `propItems` (power-ups).
bool ReadItems(hr::JsonReader& r, std::string_view key, std::vector<ItemData>& out, bool enemies) {
  return r.Array(key, out, [enemies](hr::JsonReader& e, ItemData& item) {
    if (!e.ExpectObject()) return;
    // The kind of item is checked only if the name was a known type. A misplaced type, such as
    // SlowProp under `Items`, is reported but stays in the record.
    if (e.Field("type", item.type)) {
      bool fits = enemies ? IsEnemyType(item.type) : IsPropType(item.type);
      if (!fits) {
        e.ErrorAt("type", std::string(enemies ? "expected an enemy type (Enemy1 to Enemy12)"
                                              : "expected a power-up type (SlowProp, ResuceProp, "
                                                "BombProp or DoubleBonus)") +
                              ", got \"" + std::string(TypeName(item.type)) + "\"");
      }
    }
    e.Field("interval", item.interval, {.min = 0});
    e.Optional("Weight", item.Weight, {.min = 0});
    e.Optional("ResuceWeight", item.ResuceWeight, {.min = 0});
    e.RejectUnknown();
  });
}

}  // namespace

// Has to run again after the list is reordered, or ids and positions drift apart.
void LevelSetting::AssignIds() {
  for (size_t i = 0; i < levels.size(); ++i) levels[i].id = static_cast<int>(i);
}

void ReadValue(hr::JsonReader& r, AbilityData& out) {
  if (!r.ExpectObject()) return;
  r.Field("type", out.type);
  r.Field("interval", out.interval, {.min = 0});
  r.Optional("Weight", out.Weight, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, LevelData& out) {
  if (!r.ExpectObject()) return;
  if (r.Member("id", false)) r.ErrorAt("id", "is the level's place in the list; leave it out");
  r.Field("name", out.name);
  // The result is kept for the DangerousTime check below, which would otherwise compare with a
  // total the author never wrote.
  bool timeOk = r.Optional("TotalTime", out.TotalTime, {.min = 1});
  // The grade and the diamonds divide by it.
  FieldAbove(r, "ExpectScore", out.ExpectScore);
  r.Optional("bonusMultiplier", out.bonusMultiplier, {.min = 0});
  r.Optional("multiplier", out.multiplier, {.min = 0});
  r.Optional("comboMultiple", out.comboMultiple, {.min = 0});
  r.Optional("Boss", out.Boss);
  r.Optional("bossComboMultiple", out.bossComboMultiple, {.min = 0});
  OptionalAbove(r, "Interval", out.Interval);
  r.Optional("Probability", out.Probability, {.min = 0, .max = 1});
  OptionalAbove(r, "ResuceInterval", out.ResuceInterval);
  r.Optional("ResuceProbability", out.ResuceProbability, {.min = 0, .max = 1});
  // The limit is strict: with a TotalTime of 60, 59.5 passes and 60 is reported. A level that
  // leaves out TotalTime is measured against the default.
  if (r.Optional("DangerousTime", out.DangerousTime, {.min = 0}) && timeOk &&
      out.DangerousTime >= static_cast<float>(out.TotalTime)) {
    r.ErrorAt("DangerousTime", "must be below TotalTime (" + std::to_string(out.TotalTime) + "), got " +
                                   hr::JsonReader::Describe(r.json()["DangerousTime"]));
  }
  r.Field("intervalCurve", out.intervalCurve);
  // Enemies are mandatory, while an empty `propItems` list further down is accepted and gives a
  // level without power-ups.
  if (ReadItems(r, "Items", out.Items, true) && out.Items.empty())
    r.ErrorAt("Items", "a level needs at least one enemy type");
  r.Field("abilitys", out.abilitys);
  OptionalAbove(r, "PropInterval", out.PropInterval);
  r.Optional("PropProbability", out.PropProbability, {.min = 0, .max = 1});
  r.Field("propIntervalCurve", out.propIntervalCurve);
  ReadItems(r, "propItems", out.propItems, false);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, LevelSetting& out) {
  if (!r.ExpectObject()) return;
  if (r.Field("levels", out.levels) && out.levels.empty())
    r.ErrorAt("levels", "a city needs at least one level");
  // Runs even after a failed read; with an empty list it does nothing.
  out.AssignIds();
  r.RejectUnknown();
}

}  // namespace hayride
