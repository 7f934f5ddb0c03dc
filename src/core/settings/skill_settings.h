// Settings of the player's weapons: the swipe, the pat, the basket and the gravity gun.
#pragma once

#include "core/settings/asset_refs.h"
#include "core/settings/item_settings.h"
#include "engine/curve.h"
#include "engine/json_reader.h"
#include "engine/math.h"

namespace hayride {

struct AbstractSkillSetting : AbstractSetting {
  int ProductId = 0;          // the store's weapon product this weapon implements
  float PerfectDuration = 1;  // decay time of the perfect-hit list, seconds
};

struct SwipeSkillSetting : AbstractSkillSetting {
  float colliderDuration = 0;
  float edgeRadius = 0;
  float artDuration = 0;
  hr::Curve artCurve;  // width of the drawn line along its length
  MaterialRef artMat;
  float pointDistance = 0;
  int pointCount = 2;
  int pointInitCount = 1;
  float tweenDistance = 0;  // 0 or less: no gap filling
  NodeTemplateRef skillParticle;
  float burnPathDuration = 0;
  NodeTemplateRef burnPahParticle;
};

// The pat and the basket share their fields; the basket does not read `rotateTweenDuration`.
struct PatSkillSetting : AbstractSkillSetting {
  float moveTweenDuration = 0;
  float rotateTweenDuration = 0;
  float destroyTimerDuration = 0;
  NodeTemplateRef skillPrefab;
};

struct BasketSkillSetting : AbstractSkillSetting {
  float moveTweenDuration = 0;
  float rotateTweenDuration = 0;
  float destroyTimerDuration = 0;
  NodeTemplateRef skillPrefab;
};

struct GravityGunSetting : AbstractSkillSetting {
  float prepareDuration = 0;
  hr::Vec3 InitPositionOffset;
  NodeTemplateRef skillPrefab;        // has a descendant "SpearObj" where the ball appears
  NodeTemplateRef GravityBallPrefab;  // holds a GravityCollider
};

void ReadValue(hr::JsonReader& r, SwipeSkillSetting& out);
void ReadValue(hr::JsonReader& r, PatSkillSetting& out);
void ReadValue(hr::JsonReader& r, BasketSkillSetting& out);
void ReadValue(hr::JsonReader& r, GravityGunSetting& out);

}  // namespace hayride
