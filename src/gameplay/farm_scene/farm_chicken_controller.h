// FarmChickenController: one animal walking about the farm scene. It fades in, walks in a
// straight line to a random point of its rectangle (a walk is never longer than
// MoveDistanceMax and takes MoveSpeed seconds per unit, on real time), idles for a random
// while (game time), and walks again. It faces where it walks, hops a little as it goes and
// breathes while it idles. Disappear fades it out and then destroys it.
//
// A walker template has two children: "ShadowObj" (its shadow's SpriteRenderer) and
// "ChickenObj" (the body, one or more SpriteRenderers, drawn in their authored order).
#pragma once

#include <vector>

#include "core/settings/asset_refs.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween.h"
#include "economy/product.h"
#include "util/timer_obj.h"

namespace hayride {

enum class ChickenState { idle = 0, move = 1 };

// What a walker is made from: the walker template and the stage picture it wears.
struct FarmWalkerTemplate {
  NodeTemplateRef prefab;
  SpriteRef picture;
  int animalId = 0;
  AnimalStage stage = AnimalStage::none;
  bool operator==(const FarmWalkerTemplate&) const = default;
};

class FarmChickenController : public hr::Component {
 public:
  static constexpr float kFadeSeconds = 1.5f;

  hr::Ref<hr::Node> ShadowObj;
  hr::Ref<hr::Node> ChickenObj;
  std::vector<hr::Ref<hr::SpriteRenderer>> LayerObjs;  // the body, by authored order
  hr::Ref<hr::SpriteRenderer> ShadowLayerObj;
  hr::Vec2 AreaCenter, AreaSize;
  float IdleDurationMin = 1, IdleDurationMax = 2;
  float MoveSpeed = 1;  // seconds per unit walked
  float MoveDistanceMax = 1;
  hr::Ref<TimerObj> idleTimer;
  ChickenState state = ChickenState::idle;
  FarmWalkerTemplate source;  // the template it was made from (the farm keeps one per template)

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void InitController(hr::Vec2 areaCenter, hr::Vec2 areaSize, float idleMin, float idleMax, float moveSpeed,
                      float moveDistanceMax);
  // Body renderer i gets order spriteObjOrder + i, the shadow shadowOrder.
  void SetLayerOrder(int spriteObjOrder, int shadowOrder);
  // Walks towards a random point of the rectangle.
  void ChickenMove();
  // Walks towards `target`, stopping after MoveDistanceMax; answers the walk's end point.
  hr::Vec2 ChickenMoveTo(hr::Vec2 target);
  void ChickenIdle();
  void Disappear();
  void Destroy();
  void SetState(ChickenState s) { state = s; }

  bool IsDisappearing() const { return disappearing_; }
  hr::Vec2 WalkEnd() const { return walkEnd_; }
  float WalkSeconds() const { return walkSeconds_; }
  // Where a walk from `from` towards `to` ends when no walk may exceed `maxDistance`.
  static hr::Vec2 ClampWalk(hr::Vec2 from, hr::Vec2 to, float maxDistance);

 private:
  void FadeTo(float to, std::function<void()> done);
  void KillMotion();

  std::vector<float> ownAlpha_;
  float shadowAlpha_ = 1;
  hr::TweenPtr walk_;
  hr::TweenPtr fade_;
  bool disappearing_ = false;
  bool started_ = false;
  hr::Vec2 walkEnd_;
  float walkSeconds_ = 0;
  float phase_ = 0;
  float bodyBaseY_ = 0;
  float bodyScale_ = 1;
};

}  // namespace hayride
