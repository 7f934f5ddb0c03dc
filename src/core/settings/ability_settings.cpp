/*
 * Fills the ability records from JSON, with one ReadValue overload per record. The manager's
 * overload reads three members, each filled by the overload for its type. Every overload gives up
 * at once when the value is not an object, leaving the record as it was. Otherwise it reads its
 * members by name and ends with RejectUnknown, which has to stay last because it refuses members
 * that were not asked for before it.
 */
#include "core/settings/ability_settings.h"

#include "core/settings/read_helpers.h"

namespace hayride {

namespace {

// The launch velocity ranges of the parachute and the balloon: each minimum at most its maximum.
template <class S>
void ReadVelocityRanges(hr::JsonReader& r, S& out) {
  bool minX = r.Field("velocityMin_X", out.velocityMin_X);
  bool maxX = r.Field("velocityMax_X", out.velocityMax_X);
  bool minY = r.Field("velocityMin_Y", out.velocityMin_Y);
  bool maxY = r.Field("velocityMax_Y", out.velocityMax_Y);
  // Compared only when both ends were read, since an unread end still holds its default:
  // velocityMin_X 3 with velocityMax_X missing would otherwise also be reported as 0 below 3.
  if (minX && maxX) CheckNotBelow(r, "velocityMax_X", out.velocityMax_X, "velocityMin_X", out.velocityMin_X);
  if (minY && maxY) CheckNotBelow(r, "velocityMax_Y", out.velocityMax_Y, "velocityMin_Y", out.velocityMin_Y);
}

}  // namespace

void ReadValue(hr::JsonReader& r, ParachuteSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("abilityParticle", out.abilityParticle);
  ReadVelocityRanges(r, out);
  r.Field("drag", out.drag, {.min = 0});
  r.Field("parachuteObj", out.parachuteObj);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, SeparateSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("abilityParticle", out.abilityParticle);
  r.Field("velocity", out.velocity);
  r.Field("protectDuration", out.protectDuration, {.min = 0});
  r.Field("particle", out.particle);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, BallonSetting& out) {
  if (!r.ExpectObject()) return;
  r.Field("abilityParticle", out.abilityParticle);
  ReadVelocityRanges(r, out);
  r.Field("drag", out.drag, {.min = 0});
  r.Field("startTime", out.startTime, {.min = 0});
  r.Field("ballonObj", out.ballonObj);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, AbilitySettingManager& out) {
  if (!r.ExpectObject()) return;
  r.Field("parachute", out.parachute);
  r.Field("separate", out.separate);
  r.Field("ballon", out.ballon);
  r.RejectUnknown();
}

}  // namespace hayride
