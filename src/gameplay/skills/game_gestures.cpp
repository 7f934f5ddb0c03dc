/*
 * Subscribes to the shared drag gesture while enabled and passes its events to the current level;
 * subscribed_ keeps repeated enables from adding the handlers twice.
 */
#include "gameplay/skills/game_gestures.h"

#include "core/game_main.h"
#include "core/game_logic_controller.h"

namespace hayride {

void GameGestures::OnEnable() {
  if (subscribed_) return;
  auto& g = hr::DragGesture::Current();
  g.onChanged.Add({this, &GameGestures::OnMoveGesture});
  g.onEnded.Add({this, &GameGestures::OnMoveGestureCompleted});
  subscribed_ = true;
}

void GameGestures::OnDisable() {
  if (!subscribed_) return;
  auto& g = hr::DragGesture::Current();
  g.onChanged.Remove({this, &GameGestures::OnMoveGesture});
  g.onEnded.Remove({this, &GameGestures::OnMoveGestureCompleted});
  subscribed_ = false;
}

// Root and level are looked up for each event, and without either the event is dropped.
void GameGestures::OnMoveGesture(const hr::DragGestureEvent& e) {
  GameMain* root = GameMain::instance();
  if (!root) return;
  if (GameLogicController* level = root->GetLogicController()) level->OnScreenGesture(e);
}

// The end takes the same path as a movement.
void GameGestures::OnMoveGestureCompleted(const hr::DragGestureEvent& e) { OnMoveGesture(e); }

}  // namespace hayride
