/*
 * Turns the item catalogue's JSON into records and answers lookups from an item type to its
 * setting. The `ReadValue` functions share one pattern: check that the value is an object, read
 * the members, and reject unknown ones last, since only by then has every known member been asked
 * for. Members common to several kinds go through field helpers that leave the object check and
 * the final rejection to their caller. Problems are recorded on the reader and reading goes on, so
 * one pass can report several.
 */
#include "core/settings/item_settings.h"

#include <cmath>
#include <string>

#include "core/settings/read_helpers.h"

namespace hayride {

// Const although it writes: `point` and `punishPoint` are mutable, and since enemies of one type
// share the record, a new call changes what all of them see. With scoreMulti 0.5, score 5 gives
// 1.5 × 5 = 7.5 and is stored as 8, while score 3 gives 4.5 and is stored as 4.
void EnemyStageSetting::SetUpPoints(float scoreMulti, int score, float punishHpMulti, int punishScore) const {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  point = static_cast<int>(std::nearbyint((scoreMulti + 1.0f) * static_cast<float>(score)));
  punishPoint = static_cast<int>(std::nearbyint((punishHpMulti + 1.0f) * static_cast<float>(punishScore)));
}

// The list may hold fewer entries than there are enemy types, so a valid enemy type can still
// yield null. The pointer refers into `enemys` and dangles once that vector is resized or
// replaced.
const EnemySetting* GameItemsManager::GetEnemySetting(GameItemType type) const {
  int index = EnemySettingIndex(type);
  if (index < 0 || index >= static_cast<int>(enemys.size())) return nullptr;
  return &enemys[static_cast<size_t>(index)];
}

// Types without a case here fall through to the enemy lookup, which returns null when they are no
// enemy either. Only the first entry of `Bosses` can be reached, and an empty list gives null
// instead of touching `front()`.
const AbstractItemSetting* GameItemsManager::GetItemSetting(GameItemType type) const {
  switch (type) {
    case GameItemType::SlowProp:
      return &slowProp;
    case GameItemType::ResuceProp:
      return &resuceProp;
    case GameItemType::BombProp:
      return &bombProp;
    case GameItemType::DoubleBonus:
      return &doubleBonus;
    case GameItemType::Boss1:
      return Bosses.empty() ? nullptr : &Bosses.front();
    case GameItemType::BombWave:
      return nullptr;
    default:
      return GetEnemySetting(type);
  }
}

// --- readers ---------------------------------------------------------------------------------

namespace {

// Has no unknown-member check of its own, because the enemy variant still has `color` to read;
// rejecting here would report that member as unknown.
void ReadParticleFields(hr::JsonReader& r, ParticleSetting& out) {
  r.Field("lifeTime", out.lifeTime, {.min = 0});
  r.Field("particleObj", out.particleObj);
}

void ReadPropFields(hr::JsonReader& r, PropSetting& out) {
  ReadItemSettingFields(r, out);
  r.Field("screenEffect", out.screenEffect);
  r.Field("duration", out.duration, {.min = 0});
}

}  // namespace

// The template and a mass above 0 are required. When either check fails, the record keeps the
// value it had before, because both helpers write to it only on success.
void ReadItemSettingFields(hr::JsonReader& r, AbstractItemSetting& out) {
  FieldNotEmpty(r, "itemPerfab", out.itemPerfab);
  FieldAbove(r, "mass", out.mass);
  r.Field("particle", out.particle);
  r.Field("soundSetting", out.soundSetting);
}

void ReadValue(hr::JsonReader& r, ParticleSetting& out) {
  if (!r.ExpectObject()) return;
  ReadParticleFields(r, out);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, EnemyParticleSetting& out) {
  if (!r.ExpectObject()) return;
  ReadParticleFields(r, out);
  r.Field("color", out.color);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, SoundSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("lifeTime", out.lifeTime, {.min = 0});
  r.Field("clip", out.clip);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, EnemyStageSetting& out) {
  if (!r.ExpectObject()) return;
  FieldNotEmpty(r, "spriteNormal", out.spriteNormal);
  r.Field("spriteAttacked", out.spriteAttacked);
  // A dedicated message tells the author why these two cannot be written; values given here would
  // be overwritten by `SetUpPoints` anyway.
  for (const char* computed : {"point", "punishPoint"}) {
    if (r.Member(computed, false))
      r.ErrorAt(computed, "is worked out from the farm animal when the enemy is set up; leave it out");
  }
  FieldAbove(r, "size", out.size);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, EnemySetting& out) {
  if (!r.ExpectObject()) return;
  ReadItemSettingFields(r, out);
  r.Field("ProductId", out.ProductId, {.min = 0});
  r.Field("spriteBurning", out.spriteBurning);
  r.Field("stage1", out.stage1);
  r.Field("stage2", out.stage2);
  r.Field("stage3", out.stage3);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, BossSetting& out) {
  if (!r.ExpectObject()) return;
  ReadItemSettingFields(r, out);
  r.Field("point", out.point, {.min = 0});
  FieldAbove(r, "AttactDuration", out.AttactDuration);
  r.Field("AttackedSum", out.AttackedSum, {.min = 1});
  FieldAbove(r, "size", out.size);
  // Emptiness is tested only after a clean read, so a missing or malformed list is not also
  // reported as empty.
  if (r.Field("sprites", out.sprites) && out.sprites.empty())
    r.ErrorAt("sprites", "the boss needs at least one damage picture");
  r.Field("BeBeatClip", out.BeBeatClip);
  r.Field("BeBeatSprite", out.BeBeatSprite);
  r.Field("BossGhostParticle", out.BossGhostParticle);
  r.Field("ScreenEffect", out.ScreenEffect);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, SlowPropSetting& out) {
  if (!r.ExpectObject()) return;
  ReadPropFields(r, out);
  // The accepted range is above 0 up to and including 1: 0 is reported, 0.5 and 1 pass.
  FieldAbove(r, "slowSpeed", out.slowSpeed, 0, {.max = 1});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, ResucePropSetting& out) {
  if (!r.ExpectObject()) return;
  ReadPropFields(r, out);
  FieldAbove(r, "timeScale", out.timeScale);
  r.Field("PointMulti", out.PointMulti, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, BombWaveSetting& out) {
  if (!r.ExpectObject()) return;
  ReadItemSettingFields(r, out);
  FieldAbove(r, "duration", out.duration);
  r.Field("sizeFrom", out.sizeFrom, {.min = 0});
  FieldAbove(r, "sizeTo", out.sizeTo);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, BombPropSetting& out) {
  if (!r.ExpectObject()) return;
  ReadPropFields(r, out);
  r.Field("bombWave", out.bombWave);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, MultiBonusPropSetting& out) {
  if (!r.ExpectObject()) return;
  ReadPropFields(r, out);
  r.Field("multiple", out.multiple, {.min = 0});
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, GameItemsManager& out) {
  if (!r.ExpectObject()) return;
  // The checks on the whole list run only when every entry was read cleanly, so they compare real
  // values and not leftovers of a failed read.
  if (r.Field("enemys", out.enemys)) {
    if (out.enemys.size() > static_cast<size_t>(kEnemyTypeCount)) {
      r.ErrorAt("enemys", "at most " + std::to_string(kEnemyTypeCount) +
                              " enemy settings (Enemy1 to Enemy12), got " +
                              std::to_string(out.enemys.size()));
    }
    // Each enemy type is a different farm animal.
    r.Visit("enemys", [&](hr::JsonReader& list) {
      // Walks the JSON list again so that an error lands on the offending element; index i there
      // matches out.enemys[i]. With ProductIds 4, 7, 4 the third entry is reported as already
      // being the animal of enemys[0].
      list.ForEachElement([&](size_t i, hr::JsonReader& e) {
        for (size_t j = 0; j < i; ++j) {
          if (out.enemys[i].ProductId != out.enemys[j].ProductId) continue;
          e.ErrorAt("ProductId", std::to_string(out.enemys[i].ProductId) +
                                     " is already the animal of enemys[" + std::to_string(j) + "]");
          // One report per entry is enough, even if several earlier entries share the id.
          break;
        }
      });
    });
  }
  r.Field("Bosses", out.Bosses);
  r.Field("slowProp", out.slowProp);
  r.Field("resuceProp", out.resuceProp);
  r.Field("bombProp", out.bombProp);
  r.Field("doubleBonus", out.doubleBonus);
  r.RejectUnknown();
}

}  // namespace hayride
