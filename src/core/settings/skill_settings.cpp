#include "core/settings/skill_settings.h"

#include "core/settings/read_helpers.h"

namespace hayride {

namespace {

void ReadSkillFields(hr::JsonReader& r, AbstractSkillSetting& out) {
  r.Field("ProductId", out.ProductId, {.min = 0});
  // The perfect-hit timer loops; a zero period would spin.
  FieldAbove(r, "PerfectDuration", out.PerfectDuration);
}

// The pat turns towards the movement; the basket does not, so it may leave the turn time out.
template <class S>
void ReadFollowerFields(hr::JsonReader& r, S& out, bool turns) {
  ReadSkillFields(r, out);
  r.Field("moveTweenDuration", out.moveTweenDuration, {.min = 0});
  if (turns)
    r.Field("rotateTweenDuration", out.rotateTweenDuration, {.min = 0});
  else
    r.Optional("rotateTweenDuration", out.rotateTweenDuration, {.min = 0});
  FieldAbove(r, "destroyTimerDuration", out.destroyTimerDuration);
  FieldNotEmpty(r, "skillPrefab", out.skillPrefab);
}

}  // namespace

void ReadValue(hr::JsonReader& r, SwipeSkillSetting& out) {
  if (!r.ExpectObject()) return;
  ReadSkillFields(r, out);
  // The decay routines repeat at these intervals.
  FieldAbove(r, "colliderDuration", out.colliderDuration);
  r.Field("edgeRadius", out.edgeRadius, {.min = 0});
  FieldAbove(r, "artDuration", out.artDuration);
  CurveMember(r, "artCurve", out.artCurve, true);
  r.Field("artMat", out.artMat);
  r.Field("pointDistance", out.pointDistance, {.min = 0});
  r.Field("pointCount", out.pointCount, {.min = 2});
  // At least 1, so that a trail that decayed to nothing is always restarted.
  r.Field("pointInitCount", out.pointInitCount, {.min = 1});
  r.Field("tweenDistance", out.tweenDistance);
  r.Field("skillParticle", out.skillParticle);
  FieldAbove(r, "burnPathDuration", out.burnPathDuration);
  r.Field("burnPahParticle", out.burnPahParticle);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, PatSkillSetting& out) {
  if (!r.ExpectObject()) return;
  ReadFollowerFields(r, out, true);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, BasketSkillSetting& out) {
  if (!r.ExpectObject()) return;
  ReadFollowerFields(r, out, false);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, GravityGunSetting& out) {
  if (!r.ExpectObject()) return;
  ReadSkillFields(r, out);
  r.Field("prepareDuration", out.prepareDuration, {.min = 0});
  r.Field("InitPositionOffset", out.InitPositionOffset);
  FieldNotEmpty(r, "skillPrefab", out.skillPrefab);
  FieldNotEmpty(r, "GravityBallPrefab", out.GravityBallPrefab);
  r.RejectUnknown();
}

}  // namespace hayride
