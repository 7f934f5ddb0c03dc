// EventSystem: routes pointer input to the interface, and what the interface does not take to
// the gameplay gesture.
//
// A press goes to the top-most raycast-target graphic under the pointer (see UiRaycaster); the
// nearest node at or above it with a down or click handler gets OnPointerDown, and on release
// OnPointerUp, then OnPointerClick when the release is over the same clickable node. Once the
// pointer moves beyond `dragThreshold` the nearest drag handler above the pressed graphic (a
// ScrollRect, a Slider…) takes over: the press is released without a click and the drag runs
// to the end, so a tap on a button inside a list clicks it while a drag scrolls the list.
// Under a CanvasGroup that is not interactable a press is taken (nothing below sees it) but
// reaches no handler. A press that hits no graphic belongs to the DragGesture until it ends.
//
// Only one pointer is followed at a time (Input lets the first finger through).
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/gesture.h"
#include "engine/ui/pointer_events.h"

namespace hr {

enum class PointerPhase { Down, Move, Up, Cancel, Scroll };

struct PointerInput {
  PointerPhase phase = PointerPhase::Move;
  int pointerId = kMousePointerId;
  Vec2 position{};  // output pixels
  bool touch = false;
  Vec2 scroll{};    // wheel steps, for Scroll
};

class EventSystem {
 public:
  // The event system of the running engine.
  static EventSystem& Current();

  // Distance (reference units) a pointer must move before a press turns into a drag.
  float dragThreshold = 14;

  void Process(const PointerInput& input);

  // Whether a widget lies under the point (output pixels).
  static bool IsPointerOverUi(Vec2 screenPx);
  // True while a press that the interface took is held.
  bool UiHasPointer() const { return pressed_ && !gestureOwned_; }
  bool GestureHasPointer() const { return pressed_ && gestureOwned_; }
  Node* pressNode() const { return data_.pressNode.Get(); }
  Node* dragNode() const { return dragging_ ? data_.dragNode.Get() : nullptr; }
  bool IsDragging() const { return dragging_; }

  DragGesture& gesture() { return gesture_; }

 private:
  void Down(const PointerInput& in);
  void Move(const PointerInput& in);
  void Up(const PointerInput& in, bool cancelled);
  void Scroll(const PointerInput& in);
  void UpdateHover(Node* top);
  void ClearPress();

  PointerEventData data_;
  bool pressed_ = false;
  bool gestureOwned_ = false;
  bool dragging_ = false;
  bool pressReleased_ = false;  // the press target already heard OnPointerUp (a drag took over)
  bool blocked_ = false;        // taken by a non-interactable group
  Ref<Node> clickNode_;
  std::vector<Ref<Node>> hovered_;
  DragGesture gesture_;
};

}  // namespace hr
