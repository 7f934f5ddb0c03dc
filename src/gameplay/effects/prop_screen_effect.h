// PropScreenEffect: the full-screen overlay of a timed power-up (slow motion, the rush, the
// score multiple). It runs by itself once created; its power-up removes it.
//
// The template's descendants "effect1" to "effect3" carry sprites: effect1 is the kind's badge,
// pulsing between scale 0.5 and 0.55 (zoomDuration each way, forever); effect2 and effect3 are
// stretched over the camera's view (× 1.04, aspect not kept), a tint and a frame. All three fade
// in over 0.2 s to their authored alpha. The overlay follows the main camera's x and y every
// frame. All its tweens run in real time, so slow motion does not slow the overlay itself.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace hr {
class SpriteRenderer;
}

namespace hayride {

class PropScreenEffect : public hr::Component {
 public:
  void Start() override;
  void LateUpdate() override;

  // Authored.
  float zoomDuration = 0.6f;
  float sprite1Fade = 1;
  float sprite2Fade = 0.25f;
  float sprite3Fade = 0.6f;

  hr::Ref<hr::SpriteRenderer> spriteRender_1;
  hr::Ref<hr::SpriteRenderer> spriteRender_2;
  hr::Ref<hr::SpriteRenderer> spriteRender_3;

 private:
  void FollowCamera();
};

}  // namespace hayride
