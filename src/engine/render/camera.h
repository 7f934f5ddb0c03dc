// Camera: an orthographic view of the world. It is a normal node component: moving, rotating
// or re-parenting its node moves the view; `size` zooms.
//
// `size` is half the view height in world units; the width follows the output's aspect. Screen
// coordinates are output pixels with the origin top-left and y down; world y is up. The node's
// scale is ignored.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace hr {

class Camera : public Component {
 public:
  // Half the view height in world units.
  float size = 5;
  Color background = Color::RGBA8(143, 211, 255);  // sky blue

  // The first active, enabled camera whose node is tagged "MainCamera", else the first active,
  // enabled camera, else null.
  static Camera* Main();

  // Output size used when no renderer is given: the current renderer's, or 1280x720.
  static Vec2 DefaultOutputSize();

  // Width and height of the view in world units.
  Vec2 ViewWorldSize() const { return ViewWorldSize(DefaultOutputSize()); }
  Vec2 ViewWorldSize(Vec2 outputSize) const;
  // Output pixels per world unit.
  float PixelsPerUnit(Vec2 outputSize) const;
  float PixelsPerUnit() const { return PixelsPerUnit(DefaultOutputSize()); }

  Vec2 ScreenToWorld(Vec2 screenPx) const { return ScreenToWorld(screenPx, DefaultOutputSize()); }
  Vec2 ScreenToWorld(Vec2 screenPx, Vec2 outputSize) const;
  // x, y in output pixels; z passes through.
  Vec3 WorldToScreen(Vec3 world) const { return WorldToScreen(world, DefaultOutputSize()); }
  Vec3 WorldToScreen(Vec3 world, Vec2 outputSize) const;
  // World units → output pixels, as a matrix (flips y).
  Affine2 WorldToScreenMatrix(Vec2 outputSize) const;
};

}  // namespace hr
