// Pointer events of the interface and the handler interfaces widgets implement.
//
// A component receives an event by deriving from the handler interface; the event system looks
// for handlers on the node hit and then on its ancestors, and the nearest node with a handler of
// the kind gets the event:
//
//   class Sticker : public Component, public PointerClickHandler {
//     void OnPointerClick(PointerEventData& e) override { ... }
//   };
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace hr {

class Node;
class Graphic;

inline constexpr int kMousePointerId = -1;
inline constexpr int kScriptPointerId = 1000;

struct PointerEventData {
  int pointerId = kMousePointerId;
  Vec2 position{};       // output pixels, origin top-left
  Vec2 delta{};          // since the previous event of this pointer
  Vec2 pressPosition{};  // where it went down
  bool touch = false;
  bool dragging = false;
  // Node of the top-most graphic under the pointer (null when none), and that graphic.
  Node* hitNode = nullptr;
  Graphic* hitGraphic = nullptr;
  // Where the press went and where a drag goes.
  Ref<Node> pressNode;
  Ref<Node> dragNode;

  Vec2 ReferencePosition() const;  // in reference (1920×1080) coordinates
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Release over the node the press went to (and no drag in between).
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Drags go to the nearest ancestor of the pressed graphic that handles them, once the pointer
// has moved beyond the drag threshold (at once for handlers that say so).
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData& e) = 0;
  virtual void OnEndDrag(PointerEventData&) {}
  // True: the drag starts at the press, without waiting for the threshold (sliders).
  virtual bool DragsWithoutThreshold() const { return false; }
};

// Mouse wheel (or a two-finger scroll) over the node; `delta` in wheel steps, y up.
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e, Vec2 delta) = 0;
};

}  // namespace hr
