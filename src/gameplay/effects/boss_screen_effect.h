// BossScreenEffect: the full-screen tint of the boss fight. It fades in to `from` when the boss
// is first hit, darkens along `curve` with the share of hits taken (TweenFade), follows the
// camera while it zooms and drifts, and fades out when the fight ends (CloseEffect). All its
// tweens run in real time.
#pragma once

#include "core/settings/asset_refs.h"
#include "engine/component.h"
#include "engine/curve.h"
#include "engine/object.h"

namespace hr {
class SpriteRenderer;
}

namespace hayride {

class BossScreenEffect : public hr::Component {
 public:
  hr::Curve curve;  // authored
  float from = 0;
  float to = 1;
  float tweenDuration = 0.2f;
  float closeDuration = 0.3f;
  SpriteRef picture;  // authored: the tint's picture, given to "effect1" at start when set
  hr::Ref<hr::SpriteRenderer> spriteRender_1;  // "effect1", found at start

  // Fades to from + curve(value) × (to − from).
  void TweenFade(float value);
  void CloseEffect();
  // The alpha TweenFade(value) aims at.
  float TargetAlpha(float value) const;

  void Start() override;
  void LateUpdate() override;

 private:
  void Find();
  void FollowCamera();
};

}  // namespace hayride
