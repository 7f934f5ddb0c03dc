// Canvas: the root of an interface tree, drawn over the world.
//
// Canvas units are reference pixels of a 1920×1080 landscape design. The canvas scales to the
// output by matching its height: the canvas is always 1080 units tall and as wide as the
// output's shape makes it (2340 units on a 19.5:9 phone, 1440 on a 4:3 tablet), so a design
// laid out for 1080 rows always fits top to bottom, and widgets anchored to the sides follow the
// screen edges. `matchWidthOrHeight` blends towards matching the width instead (0 width, 1
// height, geometric in between); the default is 1.
//
// Canvas space is the canvas node's local space: origin at the centre of the screen, y up, the
// canvas spanning ±Size()/2. Output pixels ("screen") have the origin top-left and y down.
//
// Layers are child nodes (e.g. "Hud", "Panels", "Popups"): draw order follows the hierarchy,
// depth first, a node before its children, siblings in order, so later siblings are on top.
// Canvases themselves draw in `sortingOrder`, then in scene order. A node carries at most one
// Canvas; a Canvas below another one draws as part of the outer one.
//
// Drawing is one render pass (order kPassOrder, after the world) on the current Renderer,
// added when a canvas is enabled or updated while a renderer exists.
//
// Reference coordinates (scripts, gestures): output pixels mapped linearly onto 1920×1080, origin
// top-left, y down; on a 16:9 output they are canvas units measured from the top-left.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/rect.h"

namespace hr {

class Renderer;
class RectTransform;
class Graphic;

class UiScreen {
 public:
  static constexpr Vec2 kReferenceSize{1920, 1080};

  // Size of the output in pixels: the override when set, else the current renderer's (1280×720
  // without one).
  static Vec2 OutputSize();
  // Tests and tools lay interfaces out for a given output without a renderer; {0,0} clears.
  static void SetOutputSizeOverride(Vec2 size);

  static Vec2 ScreenToReference(Vec2 screenPx);
  static Vec2 ReferenceToScreen(Vec2 reference);

  // Canvas → screen for a default canvas (reference 1920×1080, matching the height).
  static Affine2 DefaultCanvasToScreen();
};

class Canvas : public Component {
 public:
  static constexpr int kPassOrder = 1000;

  Vec2 referenceResolution = UiScreen::kReferenceSize;
  float matchWidthOrHeight = 1.0f;  // 0: width, 1: height
  int sortingOrder = 0;

  // Output pixels per canvas unit.
  float ScaleFactor() const;
  static float ScaleFactorFor(Vec2 output, Vec2 reference, float match);
  // Size in canvas units.
  Vec2 Size() const;
  Affine2 CanvasToScreenMatrix() const;
  Vec2 ScreenToCanvas(Vec2 screenPx) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;

  RectTransform* rectTransform() const;
  // The layer child of that name, made (filling the canvas, drawn above the existing layers)
  // when there is none.
  Node* Layer(std::string_view name);
  // False for a canvas below another canvas.
  bool IsRootCanvas() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;
  ~Canvas() override;

  // --- the whole interface -------------------------------------------------------------------
  // Enabled root canvases in draw order.
  static std::vector<Canvas*> RootCanvases();
  // Adds the interface pass to the current renderer unless it has it already.
  static void InstallPass();
  // Applies layout groups and size fitters (drawing and input do this themselves).
  static void UpdateLayouts();
  // Draws every root canvas (the render pass).
  static void DrawAll(Renderer& renderer);

 private:
  bool registered_ = false;
  bool duplicate_ = false;
};

// What a pointer at a screen position hits, top-most first.
struct UiHit {
  Graphic* graphic = nullptr;
  Node* node = nullptr;
  Canvas* canvas = nullptr;
  // False under a CanvasGroup that is not interactable.
  bool interactable = true;
};

class UiRaycaster {
 public:
  // Every active, enabled, raycast-target graphic under the point (output pixels), top-most
  // first; parts clipped away by a RectMask and subtrees of CanvasGroups that do not block
  // raycasts are skipped.
  static std::vector<UiHit> RaycastAll(Vec2 screenPx);
  static std::optional<UiHit> Raycast(Vec2 screenPx);
};

}  // namespace hr
