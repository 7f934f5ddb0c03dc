// SwipeSkill: the default weapon. One finger stroke leaves a glowing trail; every enemy the
// trail touches is knocked along the trail's local direction, harder the faster the finger moved.
//
// Three point lists make up the trail, oldest first:
//   edgePath      the collision path: a fat edge chain (radius edgeRadius) enemies touch
//   artEdgePath   the drawn path: a line whose width follows artCurve
//   BurningPath   where a perfect hit lays fire
// A movement adds the finger point when it lies farther than pointDistance from the last point
// (or while the path is shorter than pointInitCount), after filling longer gaps with points
// tweenDistance apart. Movements are laid down as finger steps a sixtieth of a second apart
// (kSampleRate): a longer frame is cut into that many equal steps, and at a higher frame rate
// movements are gathered until a sixtieth has passed. So any frame rate lays the same trail,
// with the same spacing and push, as the 60 frames a second the swipe is tuned at. Each list
// holds at most pointCount points. Three routines, counting real time, drop the oldest point of
// each list at its own interval; once both the collision and the drawn path are empty the
// weapon removes itself.
#pragma once

#include <string_view>
#include <vector>

#include "gameplay/skills/abstract_skill.h"

namespace hr {
class EdgeCollider2D;
class LineRenderer;
}  // namespace hr

namespace hayride {

struct SwipeSkillSetting;

class SwipeSkill : public AbstractSkill {
 public:
  hr::Ref<hr::LineRenderer> lineRenderer;
  float edgeRadius = 0;
  std::vector<hr::Vec2> edgePath;
  std::vector<hr::Vec3> artEdgePath;
  std::vector<hr::Vec3> BurningPath;

  // Finger steps a second the trail is sampled at, however slowly or quickly frames come.
  static constexpr float kSampleRate = 60;
  // Finger steps one movement is cut into when it took `seconds` of real time (1 at 60 fps, 3 at
  // 20 fps; at least 1, at most 30).
  static int StepsFor(float seconds);
  // Sixtieths of a second in `seconds` (0.5 at 120 fps, 3 at 20 fps), held to [1/8, 30]; 1 for
  // a movement that took no time (two in one frame).
  static float SixtiethsIn(float seconds);

  ColliderType GetColliderType() const override { return ColliderType::swipeSkill; }

  void InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* setting) override;
  void UpdateSkill(const SkillParms& parms) override;
  void DrawMeshCollider() override;
  void DrawArt() override;
  void DestroySkill() override;
  // Lays fire along the burning path; the swipe has no fire node of its own.
  hr::ParticleSystem* PlayFireParticle() override;

  // The swipe vector at a world point: the chord across the collision path's point nearest to
  // it (ties go to the earlier point). Zero while the path has fewer than two points.
  hr::Vec2 GetDirectionLength(hr::Vec2 position) const override;
  // Sum of the last three segment lengths of the collision path.
  float CalcCurPower() const;
  // Last drawn point minus the one two before it (one before with two points).
  hr::Vec2 CalcCurDirection() const;

  // The decay steps the routines run; public so a caller that owns the clock can drive them.
  void DecayCollider();
  void DecayArt();
  void DecayBurning();

  // Spawns `effect` along each segment of `paths`: at its midpoint, emission radius half its
  // length, turned to look along it.
  static void SwipePathEffect(const std::vector<hr::Vec3>& paths, const NodeTemplateRef& effect);

  const SwipeSkillSetting* swipeSetting() const;

 private:
  void AddPoint(hr::Vec2 p);
  void Trim();
  void StepTo(hr::Vec2 c, bool filling);
  void DestroyWhenEmpty();
  hr::Ref<hr::EdgeCollider2D> edge_;
  hr::Ref<hr::LineRenderer> glow_;
  hr::Vec2 finger_{};        // where the last movement left the finger
  double lastMoveTime_ = 0;  // real time of that movement
  float owed_ = 0;           // real time moved since the last finger step was laid down
};

// Whether `name` is one of the trail's line materials ("swipe_trail", "swipe_fire").
bool IsTrailMaterial(std::string_view name);

}  // namespace hayride
