// GameGestures: routes the gameplay drag gesture (the touches and mouse presses no widget took)
// to the weapons. It sits on the root node next to GameMain; while enabled it forwards each
// movement and the end of every gesture to OnScreenGesture.
//
// OnScreenGesture turns a report into weapon input: an Ended report lifts the finger
// (SkillManager::ResetSkill); a movement converts the previous and the current screen point to
// world points through the game camera and calls SkillManager::UseSkill(previous, {current}).
#pragma once

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/ui/gesture.h"

namespace hr {
class Camera;
}

namespace hayride {

class SkillManager;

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

// One gesture report into weapon input (see above). Without a camera nothing is converted.
void OnScreenGesture(const hr::DragGestureEvent& args, hr::Camera* camera, SkillManager& skills);

}  // namespace hayride
