/*
 * Chooses the camera that views the current scene and converts between world units and output
 * pixels. Both directions go through WorldToScreenMatrix, which is rebuilt on every call from the
 * node's pose and PixelsPerUnit, so a moved node or a changed size takes effect at once. The only
 * state kept between calls is the tagged camera that Main remembers.
 */
#include "engine/render/camera.h"

#include "engine/node.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"

namespace hr {

Camera* Camera::Main() {
  if (!Scene::HasCurrent()) return nullptr;
  // Asked many times a frame; finding it means casting every component of the scene. The
  // tagged camera found last time is answered again while it is still the tagged, working one.
  static Ref<Camera> tagged;
  static const Scene* taggedIn = nullptr;  // another engine's scene may be current now
  if (Camera* c = tagged.Get(); c && taggedIn == &Scene::Current() && c->IsActiveAndEnabled() &&
                                !c->IsMarkedForDestroy() && c->node()->CompareTag("MainCamera")) {
    return c;
  }
  // Only a tagged camera is remembered. While the scene has none, each call scans again and
  // answers the first working camera.
  Camera* first = nullptr;
  for (Camera* c : Scene::Current().FindObjectsOfType<Camera>()) {
    if (!c->IsActiveAndEnabled() || c->IsMarkedForDestroy()) continue;
    if (c->node()->CompareTag("MainCamera")) {
      tagged = c;
      taggedIn = &Scene::Current();
      return c;
    }
    if (!first) first = c;
  }
  return first;
}

Vec2 Camera::DefaultOutputSize() {
  if (Renderer::HasCurrent() && Renderer::Current().IsOk()) return Renderer::Current().OutputSize();
  return {static_cast<float>(Renderer::kDefaultWidth), static_cast<float>(Renderer::kDefaultHeight)};
}

float Camera::PixelsPerUnit(Vec2 outputSize) const {
  float s = size > 1e-6f ? size : 1e-6f;
  return outputSize.y / (2.0f * s);
}

Vec2 Camera::ViewWorldSize(Vec2 outputSize) const {
  float h = 2.0f * size;
  float aspect = outputSize.y > 0 ? outputSize.x / outputSize.y : 1.0f;
  return {h * aspect, h};
}

Affine2 Camera::WorldToScreenMatrix(Vec2 outputSize) const {
  Vec2 pos{};
  float rot = 0;
  if (node()) {
    pos = node()->position().xy();
    rot = node()->rotation();
  }
  // The rightmost step acts first: move the camera to the origin, undo its rotation, then scale,
  // flip y and centre. With a 1280x720 output, size 5 and an unrotated camera at (2, 1), one unit
  // is 72 pixels, so world (3, 2) lands on (712, 288).
  float ppu = PixelsPerUnit(outputSize);
  Affine2 toScreen = Affine2::TRS(outputSize * 0.5f, 0, {ppu, -ppu});
  Affine2 view = Affine2::TRS({}, -rot, {1, 1}) * Affine2::TRS(-pos, 0, {1, 1});
  return toScreen * view;
}

Vec2 Camera::ScreenToWorld(Vec2 screenPx, Vec2 outputSize) const {
  return WorldToScreenMatrix(outputSize).Inverse().Apply(screenPx);
}

Vec3 Camera::WorldToScreen(Vec3 world, Vec2 outputSize) const {
  Vec2 p = WorldToScreenMatrix(outputSize).Apply(world.xy());
  return {p.x, p.y, world.z};
}

}  // namespace hr
