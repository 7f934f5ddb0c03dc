// RectTransform: the rectangle of an interface node, placed inside its parent's rectangle.
//
// Units are canvas units (reference pixels: the canvas is about 1920×1080 of them, see
// canvas.h), y up, like the world. Each rectangle is described relative to its parent's:
//
//   - anchorMin / anchorMax (0..1 of the parent's rectangle) mark two reference points in the
//     parent; equal anchors pin the node to one point, different anchors stretch it;
//   - sizeDelta is the size beyond the distance between the anchors (the plain size when the
//     anchors are equal);
//   - pivot (0..1 of the node's own rectangle) is the point that sits at
//     anchoredPosition from the anchors' reference point, and the point rotation and scale
//     turn about;
//   - offsetMin / offsetMax are the corners' distances from the anchors, another view of the
//     same numbers.
//
// rect() is in the node's own local units with its origin at the pivot. The node's local
// rotation and scale apply about the pivot; its local position is an extra offset on top of
// the layout (shakes and punches play on it; leave it at zero otherwise). Reparent interface
// nodes with SetParent(parent, false) so that the offset stays zero.
//
// A node under a parent without a RectTransform is laid out in a zero-size rectangle at that
// parent's origin. The node of a Canvas has its rectangle set by the canvas (the whole screen).
//
// Everything is recomputed lazily: setters mark the transform dirty and the rectangle is
// worked out again on the next query (a query checks its parents, so moving or re-parenting a
// parent shows up in its children at once).
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/rect.h"

namespace hr {

class Canvas;
class Camera;

// A rectangle in canvas units, y up: (x, y) is the lower-left corner.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr UiRect() = default;
  constexpr UiRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr bool operator==(const UiRect&) const = default;
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  static constexpr UiRect MinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
};

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
 public:
  RectTransform() = default;

  // --- layout numbers -------------------------------------------------------------------------
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);

  // Corners relative to the anchors: lower-left and upper-right.
  Vec2 offsetMin() const { return anchoredPosition_ - Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y}; }
  Vec2 offsetMax() const {
    return anchoredPosition_ + Vec2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
  }
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetSize(Vec2 size);  // both axes

  // Common set-ups in one call.
  // Pins the node to one point of its parent (anchors = pivot = `point`), at `position` from it.
  void Pin(Vec2 point, Vec2 position, Vec2 size);
  // Fills the parent, inset by `inset` on every side.
  void Stretch(float inset = 0);
  // Fills the region between the anchors, with the corners at the given offsets.
  void StretchBetween(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin = {}, Vec2 offsetMax = {});

  // --- results --------------------------------------------------------------------------------
  // In the node's own units, origin at the pivot.
  UiRect rect() const;
  Vec2 size() const { return rect().size(); }
  // Where the pivot sits in the parent's local units (without the node's extra local position).
  Vec2 LocalPivotPosition() const;

  // The node's local units → its parent's (layout, extra offset, rotation, scale).
  Affine2 LocalToParent() const;
  // The node's local units → canvas units (the canvas node's local space).
  Affine2 LocalToCanvas() const;
  // The node's local units → output pixels (origin top-left, y down).
  Affine2 LocalToScreen() const;

  // Axis-aligned bounds of the rectangle in canvas units / output pixels.
  UiRect CanvasRect() const;
  RectF ScreenRect() const;
  // The rectangle's centre in output pixels.
  Vec2 ScreenCenter() const;
  // Output pixels → the node's local units.
  Vec2 ScreenToLocal(Vec2 screenPx) const;
  // Whether an output pixel lies inside the rectangle (rotation and scale included).
  bool ContainsScreenPoint(Vec2 screenPx) const;

  // The rectangle in world units seen through a camera (Camera::Main() when null): the box
  // that covers the part of the world behind the widget. Empty bounds without a camera.
  Bounds CameraWorldBounds(const Camera* camera = nullptr) const;
  // A local point of the widget → the world point behind it through the camera.
  Vec2 CameraWorldPoint(Vec2 localPoint, const Camera* camera = nullptr) const;

  // The root canvas this node is drawn by (the top-most Canvas above it), or null.
  Canvas* canvas() const;

  // Extra scale about the rectangle's centre, used by press animations; multiplies the node's
  // local scale when drawing and hit testing.
  float visualScale() const { return visualScale_; }
  void SetVisualScale(float s);

  // Bumped whenever any rectangle's numbers change; layout passes use it to skip work.
  static uint64_t LayoutVersion();
  static void MarkLayoutChanged();

  // Used by Canvas: fixes the rectangle to the whole canvas.
  void SetCanvasRoot(bool root, Vec2 canvasSize);

 private:
  void Dirty();
  void Validate() const;
  const RectTransform* ParentRect() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
  float visualScale_ = 1;
  bool canvasRoot_ = false;
  mutable Vec2 canvasSize_{};

  // Cache.
  mutable bool dirty_ = true;
  mutable const Node* cachedParent_ = nullptr;
  mutable uint64_t cachedParentStamp_ = 0;
  mutable uint64_t stamp_ = 1;  // changes whenever the computed values change
  mutable UiRect rect_{};
  mutable Vec2 pivotPos_{};
};

// The RectTransform of a node, added when it has none.
RectTransform* EnsureRect(Node* node);
// A new interface node under `parent` with a RectTransform.
Node* CreateUiNode(std::string name, Node* parent);

}  // namespace hr
