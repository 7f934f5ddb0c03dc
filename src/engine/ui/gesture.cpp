/*
 * Turns the presses, moves and releases of one pointer into three callbacks fed from a single
 * stored event. Begin fills it; Move and End shift the current position into the previous one and
 * ignore a pointer whose id differs from the one that began. Between drags the stored event keeps
 * the last report.
 */
#include "engine/ui/gesture.h"

#include "engine/time.h"
#include "engine/ui/canvas.h"

namespace hr {

void DragGesture::Begin(int pointerId, Vec2 p, bool touch) {
  if (active_ || !enabled) return;
  active_ = true;
  startTime_ = Time::UnscaledTime();
  event_ = {};
  event_.phase = GesturePhase::Began;
  event_.pointerId = pointerId;
  event_.touch = touch;
  event_.startPosition = event_.previousPosition = event_.position = p;
  event_.startReference = event_.previousReference = event_.reference = UiScreen::ScreenToReference(p);
  // Listeners get a copy, so a handler that feeds the gesture again does not alter the event being
  // read.
  DragGestureEvent e = event_;
  onBegan.Invoke(e);
}

void DragGesture::Move(int pointerId, Vec2 p) {
  if (!active_ || pointerId != event_.pointerId || p == event_.position) return;
  event_.phase = GesturePhase::Changed;
  event_.previousPosition = event_.position;
  event_.previousReference = event_.reference;
  event_.position = p;
  event_.reference = UiScreen::ScreenToReference(p);
  event_.duration = static_cast<float>(Time::UnscaledTime() - startTime_);
  DragGestureEvent e = event_;
  onChanged.Invoke(e);
}

void DragGesture::End(int pointerId, Vec2 p, bool cancelled) {
  if (!active_ || pointerId != event_.pointerId) return;
  // Cleared before onEnded runs, so a handler there can already Begin the next drag.
  active_ = false;
  event_.phase = GesturePhase::Ended;
  event_.cancelled = cancelled;
  event_.previousPosition = event_.position;
  event_.previousReference = event_.reference;
  event_.position = p;
  event_.reference = UiScreen::ScreenToReference(p);
  event_.duration = static_cast<float>(Time::UnscaledTime() - startTime_);
  DragGestureEvent e = event_;
  onEnded.Invoke(e);
}

}  // namespace hr
