// DragGesture: the gameplay's one-finger drag, made of the touches (or mouse presses) that no
// widget took.
//
// A gesture reports Began when the pointer goes down, Changed each time it moves (with the
// previous and the current position) and Ended once when it is released or cancelled. Only the
// first finger counts: other fingers are ignored until it lifts. Positions are given in output
// pixels and in reference (1920×1080) coordinates, both with the origin top-left and y down.
//
//   DragGesture::Current().onChanged.Add([](const DragGestureEvent& e) { Pan(e.delta()); });
#pragma once

#include "engine/callback.h"
#include "engine/math.h"

namespace hr {

enum class GesturePhase { Began, Changed, Ended };

struct DragGestureEvent {
  GesturePhase phase = GesturePhase::Began;
  int pointerId = 0;
  bool touch = false;
  bool cancelled = false;  // Ended without a release (focus lost and the like)
  Vec2 startPosition{};    // output pixels
  Vec2 previousPosition{};
  Vec2 position{};
  Vec2 startReference{};   // reference coordinates
  Vec2 previousReference{};
  Vec2 reference{};
  float duration = 0;      // real seconds since Began

  Vec2 delta() const { return position - previousPosition; }
  Vec2 referenceDelta() const { return reference - previousReference; }
  Vec2 totalDelta() const { return position - startPosition; }
};

class DragGesture {
 public:
  // The recogniser of the running engine.
  static DragGesture& Current();

  CallbackList<const DragGestureEvent&> onBegan;
  CallbackList<const DragGestureEvent&> onChanged;
  CallbackList<const DragGestureEvent&> onEnded;
  // While false, new gestures are not reported (one in progress still ends).
  bool enabled = true;

  bool IsActive() const { return active_; }
  // The last report (Began, Changed or Ended).
  const DragGestureEvent& last() const { return event_; }

  // Fed by the event system.
  void Begin(int pointerId, Vec2 screenPx, bool touch);
  void Move(int pointerId, Vec2 screenPx);
  void End(int pointerId, Vec2 screenPx, bool cancelled = false);

 private:
  bool active_ = false;
  double startTime_ = 0;
  DragGestureEvent event_;
};

}  // namespace hr
