// Conversions between the screen, the camera's view and sprite sizes, used to fit backgrounds
// and items to the view.
#pragma once

#include "engine/math.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace hayride {

class Sprite2DHelper {
 public:
  // World size of an orthographic camera's view: (2 × size × width ÷ height, 2 × size).
  static hr::Vec2 Get2DViewSize(const hr::Camera* camera);
  static hr::Vec2 CalcScreenWorldSize(const hr::Camera* camera) { return Get2DViewSize(camera); }
  // Output size in pixels.
  static hr::Vec2 CalcScreenRatio();
  // Width and height of the renderer's world bounds.
  static hr::Vec2 GetSprite2dSize(const hr::SpriteRenderer* renderer);
  // The sprite's size in world units (pixels ÷ pixels per unit).
  static hr::Vec2 CalcWrodSize(const hr::Sprite* sprite);
  // Per-axis scale that stretches the sprite over the view; with keepRatio both axes take the
  // larger need, so the sprite covers the view.
  static hr::Vec2 ScaleSpriteToScreenSize(const hr::Camera* camera, const hr::Sprite* sprite,
                                          bool keepRatio);
  // Uniform scale that fits the sprite's longer side to `size`.
  static float ScaleSpriteToWorldSize(const hr::Sprite* sprite, float size);
};

}  // namespace hayride
