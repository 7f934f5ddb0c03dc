/*
 * Drives one animal through a loop of tweens and timers: Start fades it in, the end of the fade
 * starts a walk, the end of the walk starts an idle timer, and the end of the idle time starts the
 * next walk. The walk tween moves the node itself, while Update only hops or squashes the body
 * child, so the two never write the same transform. Disappear breaks the loop through
 * disappearing_, which the callbacks check, and ends in Destroy. InitController belongs after
 * Awake, which collects the renderers, and before the fade-in ends, because the first walk needs
 * the rectangle and speeds.
 */
#include "gameplay/farm_scene/farm_chicken_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/random.h"
#include "engine/time.h"

namespace hayride {

namespace {

constexpr float kHopHeight = 0.12f;   // world units
constexpr float kHopsPerUnit = 2.2f;  // hops per unit walked
constexpr float kBreathe = 0.035f;    // idle squash

}  // namespace

void FarmChickenController::Awake() {
  ShadowObj = node()->FindChild("ShadowObj");
  ChickenObj = node()->FindChild("ChickenObj");
  if (ShadowObj) ShadowLayerObj = ShadowObj->GetComponent<hr::SpriteRenderer>();
  LayerObjs.clear();
  if (ChickenObj) {
    std::vector<hr::SpriteRenderer*> body = ChickenObj->GetComponentsInChildren<hr::SpriteRenderer>(true);
    // Stable, so renderers with equal orders stay in the order they were found; the index in
    // LayerObjs later becomes the offset in SetLayerOrder.
    std::stable_sort(body.begin(), body.end(), [](const hr::SpriteRenderer* a, const hr::SpriteRenderer* b) {
      return a->sortingOrder() < b->sortingOrder();
    });
    for (hr::SpriteRenderer* r : body) LayerObjs.emplace_back(r);
    bodyBaseY_ = ChickenObj->localPosition().y;
    bodyScale_ = ChickenObj->localScale().y;
  }
  // Runs index for index with LayerObjs. The alphas must be read here, before Start makes the
  // renderers transparent, since FadeTo scales them.
  ownAlpha_.clear();
  for (auto& r : LayerObjs) ownAlpha_.push_back(r->color.a);
  shadowAlpha_ = ShadowLayerObj ? ShadowLayerObj->color.a : 1.f;
  // A random start keeps walkers from hopping and breathing in step.
  phase_ = hr::Random::Range(0.f, 6.28f);
}

void FarmChickenController::InitController(hr::Vec2 areaCenter, hr::Vec2 areaSize, float idleMin, float idleMax,
                                           float moveSpeed, float moveDistanceMax) {
  AreaCenter = areaCenter;
  AreaSize = areaSize;
  IdleDurationMin = idleMin;
  IdleDurationMax = idleMax;
  MoveSpeed = moveSpeed;
  MoveDistanceMax = moveDistanceMax;
  for (auto& r : LayerObjs)
    if (r) r->SetSortingLayer("FarmChicken");
  if (ShadowLayerObj) ShadowLayerObj->SetSortingLayer("FarmChickenShadow");
}

void FarmChickenController::SetLayerOrder(int spriteObjOrder, int shadowOrder) {
  // With spriteObjOrder 10, three body renderers get 10, 11 and 12, so the next walker up needs a
  // base of at least 13 to keep the bodies from interleaving.
  for (size_t i = 0; i < LayerObjs.size(); ++i)
    if (LayerObjs[i]) LayerObjs[i]->SetSortingOrder(spriteObjOrder + static_cast<int>(i));
  if (ShadowLayerObj) ShadowLayerObj->SetSortingOrder(shadowOrder);
}

void FarmChickenController::Start() {
  started_ = true;
  if (disappearing_) return;  // sent away before it ever showed: its fade-out runs already
  // Appear: every renderer from transparent to its own alpha, then start walking.
  for (auto& r : LayerObjs)
    if (r) r->color.a = 0;
  if (ShadowLayerObj) ShadowLayerObj->color.a = 0;
  FadeTo(1, [this] {
    if (!disappearing_) ChickenMove();
  });
}

void FarmChickenController::FadeTo(float to, std::function<void()> done) {
  if (fade_) fade_->Kill();
  const float from = to > 0.5f ? 0.f : 1.f;
  hr::Ref<FarmChickenController> self(this);
  // k multiplies each renderer's own alpha: one authored at 0.5 stands at 0.2 when k is 0.4, so
  // translucent parts keep their proportion.
  fade_ = hr::Tweens::Value(from, to, kFadeSeconds, [self](float k) {
            FarmChickenController* c = self.Get();
            if (!c) return;
            for (size_t i = 0; i < c->LayerObjs.size(); ++i)
              if (c->LayerObjs[i]) c->LayerObjs[i]->color.a = c->ownAlpha_[i] * k;
            if (c->ShadowLayerObj) c->ShadowLayerObj->color.a = c->shadowAlpha_ * k;
          })
              ->SetEase(hr::Ease::Linear)
              ->SetUpdate(true)
              ->SetTarget(static_cast<const hr::Object*>(this))
              ->OnComplete([self, done] {
                if (self.Get() && done) done();
              });
}

hr::Vec2 FarmChickenController::ClampWalk(hr::Vec2 from, hr::Vec2 to, float maxDistance) {
  const hr::Vec2 d = to - from;
  const float len = d.Length();
  // From (0, 0) to (3, 4) with a limit of 2, the length 5 gives a factor of 0.4 and the end point
  // (1.2, 1.6).
  if (len <= maxDistance || len <= 0) return to;
  return from + d * (maxDistance / len);
}

void FarmChickenController::ChickenMove() {
  const hr::Vec2 half = AreaSize * 0.5f;
  hr::Vec2 target{hr::Random::Range(AreaCenter.x - half.x, AreaCenter.x + half.x),
                  hr::Random::Range(AreaCenter.y - half.y, AreaCenter.y + half.y)};
  ChickenMoveTo(target);
}

hr::Vec2 FarmChickenController::ChickenMoveTo(hr::Vec2 target) {
  SetState(ChickenState::move);
  hr::Node* n = node();
  const hr::Vec3 p = n->position();
  const hr::Vec2 from{p.x, p.y};
  // Face the way it walks; the size stays.
  hr::Vec3 s = n->localScale();
  // fabs drops the sign left by the last walk. A target straight above or below takes the negative
  // side.
  s.x = std::fabs(s.x) * (target.x > from.x ? 1.f : -1.f);
  n->SetLocalScale(s);
  walkEnd_ = ClampWalk(from, target, MoveDistanceMax);
  // Measured to the clamped end, so the pace is the same for short and long walks: MoveSpeed 0.5
  // over 4 units takes 2 seconds.
  walkSeconds_ = MoveSpeed * hr::Vec2::Distance(from, walkEnd_);
  if (walk_) walk_->Kill();
  hr::Ref<FarmChickenController> self(this);
  walk_ = hr::Tweens::Move(n, {walkEnd_.x, walkEnd_.y, p.z}, walkSeconds_)
              ->SetEase(hr::Ease::Linear)
              ->SetUpdate(true)
              ->OnComplete([self] {
                if (FarmChickenController* c = self.Get(); c && !c->disappearing_) c->ChickenIdle();
              });
  return walkEnd_;
}

void FarmChickenController::ChickenIdle() {
  SetState(ChickenState::idle);
  if (idleTimer) idleTimer->Destroy();
  hr::Ref<FarmChickenController> self(this);
  idleTimer = TimerObj::PlayOne(
      hr::Random::Range(IdleDurationMin, IdleDurationMax),
      [self](TimerObj* t) {
        if (t->status() != TimerStatus::ended) return;
        FarmChickenController* c = self.Get();
        if (!c || c->disappearing_) return;
        c->idleTimer = nullptr;
        c->ChickenMove();
      },
      /*unTimeScale=*/false, /*autoDestroy=*/true, /*loop=*/false);
}

void FarmChickenController::Update() {
  if (!ChickenObj) return;
  phase_ += hr::Time::UnscaledDeltaTime();
  hr::Vec3 lp = ChickenObj->localPosition();
  hr::Vec3 ls = ChickenObj->localScale();
  if (state == ChickenState::move) {
    // Little hops along the way.
    const float speed = MoveSpeed > 0 ? 1.f / MoveSpeed : 1.f;
    // The absolute sine peaks once per half turn, which gives kHopsPerUnit / MoveSpeed hops a
    // second: at MoveSpeed 0.5, 4.4 hops while 2 units are walked.
    lp.y = bodyBaseY_ + kHopHeight * std::fabs(std::sin(phase_ * speed * kHopsPerUnit * 3.14159f));
    ls.y = bodyScale_;
  } else {
    lp.y = bodyBaseY_;
    // Worked out from the base scale, not last frame's, so it cannot drift: a base of 1 swings
    // between 0.965 and 1.035.
    ls.y = bodyScale_ * (1.f + kBreathe * std::sin(phase_ * 3.f));
  }
  ChickenObj->SetLocalPosition(lp);
  ChickenObj->SetLocalScale(ls);
}

void FarmChickenController::KillMotion() {
  if (walk_) walk_->Kill();
  walk_.reset();
  if (idleTimer) idleTimer->Destroy();
  idleTimer = nullptr;
}

void FarmChickenController::Disappear() {
  if (disappearing_) return;
  // Set before the motion stops, so a callback that still arrives starts no new walk or idle; a
  // second call returns above.
  disappearing_ = true;
  KillMotion();
  SetState(ChickenState::idle);
  hr::Ref<FarmChickenController> self(this);
  // A walker that has not appeared yet keeps its authored alpha until Start: fade from there.
  FadeTo(0, [self] {
    if (FarmChickenController* c = self.Get()) c->Destroy();
  });
}

void FarmChickenController::Destroy() {
  KillMotion();
  if (fade_) fade_->Kill();
  fade_.reset();
  hr::Node::Destroy(node());
}

void FarmChickenController::OnDestroy() {
  // Also covers a node destroyed without Destroy(), which otherwise has emptied these handles
  // already.
  if (walk_) walk_->Kill();
  if (fade_) fade_->Kill();
  if (idleTimer) idleTimer->Destroy();
}

}  // namespace hayride
