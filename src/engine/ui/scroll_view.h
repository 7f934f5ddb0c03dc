// ScrollRect: a content rectangle dragged around inside a viewport, horizontally and/or
// vertically, with inertia after a fling and elastic (or clamped) edges.
//
// The content must be a direct child of the viewport without rotation or scale (the usual
// set-up: viewport with a RectMask, content anchored to its top). Movement runs on real time so
// lists keep working while the game is paused.
//
// normalizedPosition: x 0 shows the content's left edge, 1 its right edge; y 0 shows its bottom,
// 1 its top. A content no larger than the view reads 0 on that axis.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace hr {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public DragHandler, public ScrollHandler {
 public:
  Ref<RectTransform> content;
  // The visible window; this node's rectangle when unset.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;          // seconds to spring back inside
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed kept after one second
  float scrollSensitivity = 60;     // canvas units per wheel step

  UiEvent<Vec2> onValueChanged;  // normalizedPosition after a change
  UiEvent<> onBeginDrag;
  UiEvent<> onEndDrag;

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);

  RectTransform* ViewRect() const;
  // The viewport's rectangle and the content's bounds, both in the viewport's local units.
  UiRect ViewBounds() const;
  UiRect ContentBounds() const;
  // How far the content must move to sit inside its limits after moving it by `delta`.
  Vec2 CalculateOffset(Vec2 delta) const;

  // Moves the content by `delta` canvas units (limits apply as for a drag release).
  void ScrollBy(Vec2 delta);

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e, Vec2 delta) override;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void SetContentPosition(Vec2 p);
  Vec2 PointerInView(Vec2 screenPx) const;

  bool dragging_ = false;
  Vec2 velocity_{};
  Vec2 pointerStart_{};
  Vec2 contentStart_{};
  Vec2 prevPosition_{};
  bool havePrev_ = false;
  UiRect prevView_{}, prevContent_{};
};

}  // namespace hr
