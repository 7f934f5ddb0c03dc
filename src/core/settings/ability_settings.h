// Settings of the enemy abilities: the parachute, the split and the balloon.
#pragma once

#include "core/settings/asset_refs.h"
#include "core/settings/item_settings.h"
#include "engine/json_reader.h"
#include "engine/math.h"

namespace hayride {

// The part common to the three abilities. No ReadValue is declared for it here, so the reader of
// each derived record has to read abilityParticle itself.
struct AbilitySetting : AbstractSetting {
  EnemyParticleSetting abilityParticle;
};

struct ParachuteSetting : AbilitySetting {
  // The reader accepts negative velocities but wants each minimum at most its maximum.
  float velocityMin_X = 0;
  float velocityMax_X = 0;
  float velocityMin_Y = 0;
  float velocityMax_Y = 0;
  float drag = 0;
  NodeTemplateRef parachuteObj;
};

struct SeparateSetting : AbilitySetting {
  // One fixed velocity, not a range as in the other two abilities.
  hr::Vec2 velocity;
  float protectDuration = 0;
  NodeTemplateRef particle;
};

struct BallonSetting : AbilitySetting {
  float velocityMin_X = 0;
  float velocityMax_X = 0;
  float velocityMin_Y = 0;
  float velocityMax_Y = 0;
  float drag = 0;
  // The reader refuses a negative value here, as it does for drag.
  float startTime = 0;
  NodeTemplateRef ballonObj;
};

struct AbilitySettingManager : AbstractSetting {
  ParachuteSetting parachute;
  SeparateSetting separate;
  BallonSetting ballon;
};

void ReadValue(hr::JsonReader& r, ParachuteSetting& out);
void ReadValue(hr::JsonReader& r, SeparateSetting& out);
void ReadValue(hr::JsonReader& r, BallonSetting& out);
void ReadValue(hr::JsonReader& r, AbilitySettingManager& out);

}  // namespace hayride
