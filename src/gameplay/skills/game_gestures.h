// GameGestures: routes the gameplay drag gesture (the touches and mouse presses no widget took)
// to the weapons. It sits on the root node next to GameMain; while enabled it forwards each
// movement and the end of every gesture to the level controller's OnScreenGesture, which turns
// them into weapon input.
#pragma once

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/ui/gesture.h"

namespace hayride {

class GameGestures : public hr::Component {
 public:
  // Authored values that no code reads.
  float screenGestureInterval = 0.01f;
  float lastGesTime = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnMoveGesture(const hr::DragGestureEvent& e);
  void OnMoveGestureCompleted(const hr::DragGestureEvent& e);
  bool subscribed_ = false;
};

}  // namespace hayride
