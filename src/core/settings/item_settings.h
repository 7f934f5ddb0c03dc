// The catalogue of launchable items: one setting per enemy type, the boss and the four
// power-ups, with the template, mass, hit effect and hit sound every item has.
#pragma once

#include <vector>

#include "core/settings/asset_refs.h"
#include "core/settings/setting_types.h"
#include "engine/json_reader.h"
#include "engine/math.h"

namespace hayride {

// Base of every settings asset; holds nothing. Virtual so that code holding a base can ask for
// the concrete kind (`dynamic_cast`).
struct AbstractSetting {
  virtual ~AbstractSetting() = default;
};

struct ParticleSetting {
  float lifeTime = 0;
  NodeTemplateRef particleObj;
};

struct EnemyParticleSetting : ParticleSetting {
  hr::Color color;  // given to the effect's start colour
};

struct SoundSetting {
  float lifeTime = 0;
  SoundRef clip;
};

struct AbstractItemSetting : AbstractSetting {
  NodeTemplateRef itemPerfab;
  float mass = 1;
  EnemyParticleSetting particle;  // hit effect
  SoundSetting soundSetting;      // hit sound
};

// The looks of an animal at one growth stage. `point` and `punishPoint` are not authored: they
// are worked out from the farm animal when an enemy of this stage is set up. All enemies of one
// type share the record, so that is the one place where settings change at run time.
struct EnemyStageSetting {
  SpriteRef spriteNormal;
  SpriteRef spriteAttacked;
  mutable int point = 0;
  mutable int punishPoint = 0;
  float size = 1;  // diameter in world units

  // point = (scoreMulti + 1) × score and punishPoint = (punishHpMulti + 1) × punishScore, each
  // rounded to the nearest integer with halves going to the even neighbour.
  void SetUpPoints(float scoreMulti, int score, float punishHpMulti, int punishScore) const;
};

struct EnemySetting : AbstractItemSetting {
  int ProductId = 0;  // the farm animal this enemy is
  SpriteRef spriteBurning;
  EnemyStageSetting stage1;
  EnemyStageSetting stage2;
  EnemyStageSetting stage3;
};

struct BossSetting : AbstractItemSetting {
  int point = 0;
  float AttactDuration = 0;
  int AttackedSum = 1;
  float size = 1;
  std::vector<SpriteRef> sprites;  // damage pictures, at least one
  SoundRef BeBeatClip;
  SpriteRef BeBeatSprite;
  NodeTemplateRef BossGhostParticle;
  NodeTemplateRef ScreenEffect;
};

struct PropSetting : AbstractItemSetting {
  NodeTemplateRef screenEffect;
  float duration = 0;
};

struct SlowPropSetting : PropSetting {
  float slowSpeed = 1;
};

struct ResucePropSetting : PropSetting {
  float timeScale = 1;
  float PointMulti = 1;
};

struct BombWaveSetting : AbstractItemSetting {
  float duration = 0;
  float sizeFrom = 0;
  float sizeTo = 0;
};

struct BombPropSetting : PropSetting {
  BombWaveSetting bombWave;
};

struct MultiBonusPropSetting : PropSetting {
  float multiple = 1;
};

struct GameItemsManager : AbstractSetting {
  std::vector<EnemySetting> enemys;  // entry i belongs to the i-th enemy type (see EnemySettingIndex)
  std::vector<BossSetting> Bosses;   // entry 0 is the boss
  SlowPropSetting slowProp;
  ResucePropSetting resuceProp;
  BombPropSetting bombProp;
  MultiBonusPropSetting doubleBonus;

  // The setting of an enemy type, or null when the type is no enemy or has no entry.
  const EnemySetting* GetEnemySetting(GameItemType type) const;
  // The setting `GameItemFactory` uses for a type: an enemy's, the boss's or a power-up's; null
  // for the bomb wave and for types without an entry.
  const AbstractItemSetting* GetItemSetting(GameItemType type) const;
};

void ReadValue(hr::JsonReader& r, ParticleSetting& out);
void ReadValue(hr::JsonReader& r, EnemyParticleSetting& out);
void ReadValue(hr::JsonReader& r, SoundSetting& out);
void ReadValue(hr::JsonReader& r, EnemyStageSetting& out);
void ReadValue(hr::JsonReader& r, EnemySetting& out);
void ReadValue(hr::JsonReader& r, BossSetting& out);
void ReadValue(hr::JsonReader& r, SlowPropSetting& out);
void ReadValue(hr::JsonReader& r, ResucePropSetting& out);
void ReadValue(hr::JsonReader& r, BombWaveSetting& out);
void ReadValue(hr::JsonReader& r, BombPropSetting& out);
void ReadValue(hr::JsonReader& r, MultiBonusPropSetting& out);
void ReadValue(hr::JsonReader& r, GameItemsManager& out);

// The members every item setting has; the readers of the concrete settings call it first.
void ReadItemSettingFields(hr::JsonReader& r, AbstractItemSetting& out);

}  // namespace hayride
