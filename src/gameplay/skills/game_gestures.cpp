#include "gameplay/skills/game_gestures.h"

#include "core/game_main.h"
#include "engine/render/camera.h"
#include "gameplay/skills/skill_manager.h"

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

void GameGestures::OnMoveGesture(const hr::DragGestureEvent& e) {
  GameMain* root = GameMain::instance();
  if (!root) return;
  OnScreenGesture(e, root->GameCamera(), *root->GetSkillManager());
}

void GameGestures::OnMoveGestureCompleted(const hr::DragGestureEvent& e) { OnMoveGesture(e); }

void OnScreenGesture(const hr::DragGestureEvent& args, hr::Camera* camera, SkillManager& skills) {
  if (args.phase == hr::GesturePhase::Ended) {
    skills.ResetSkill();
    return;
  }
  if (!camera) return;
  hr::Vec2 current = camera->ScreenToWorld(args.position);
  hr::Vec2 previous = camera->ScreenToWorld(args.previousPosition);
  skills.UseSkill(previous, {hr::Vec3{current.x, current.y, 0}});
}

}  // namespace hayride
