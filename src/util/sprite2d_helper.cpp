/*
 * Works out sizes in world units and derives scales from them. The two scale functions build on
 * Get2DViewSize and CalcWrodSize, and fall back to a scale of 1 when the sprite is missing or has
 * no size.
 */
#include "util/sprite2d_helper.h"

#include <algorithm>

namespace hayride {

hr::Vec2 Sprite2DHelper::CalcScreenRatio() { return hr::Camera::DefaultOutputSize(); }

hr::Vec2 Sprite2DHelper::Get2DViewSize(const hr::Camera* camera) {
  if (!camera) return {};
  hr::Vec2 screen = CalcScreenRatio();
  // An output without height counts as square, which avoids a division by zero.
  float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  return {2.0f * camera->size * aspect, 2.0f * camera->size};
}

hr::Vec2 Sprite2DHelper::GetSprite2dSize(const hr::SpriteRenderer* renderer) {
  if (!renderer) return {};
  return renderer->bounds().extents * 2.0f;
}

hr::Vec2 Sprite2DHelper::CalcWrodSize(const hr::Sprite* sprite) {
  if (!sprite) return {};
  return sprite->WorldSize();
}

hr::Vec2 Sprite2DHelper::ScaleSpriteToScreenSize(const hr::Camera* camera, const hr::Sprite* sprite,
                                                 bool keepRatio) {
  hr::Vec2 view = Get2DViewSize(camera);
  hr::Vec2 world = CalcWrodSize(sprite);
  if (world.x <= 0 || world.y <= 0) return {1, 1};
  hr::Vec2 s{view.x / world.x, view.y / world.y};
  if (keepRatio) {
    float viewAspect = view.y > 0 ? view.x / view.y : 1.0f;
    float spriteAspect = world.x / world.y;
    // The wider shape decides the axis: a 4 × 4 sprite in a 16 × 9 view needs 4 across and 2.25
    // up, and 16/9 is above 1, so both axes take 4.
    float k = viewAspect > spriteAspect ? s.x : s.y;
    s = {k, k};
  }
  return s;
}

float Sprite2DHelper::ScaleSpriteToWorldSize(const hr::Sprite* sprite, float size) {
  hr::Vec2 world = CalcWrodSize(sprite);
  // A 2 × 4 sprite fitted to size 1 is scaled by 0.25 and ends up 0.5 × 1.
  float longer = std::max(world.x, world.y);
  return longer > 0 ? size / longer : 1.0f;
}

}  // namespace hayride
