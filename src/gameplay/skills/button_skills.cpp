/*
 * Runs the weapons started by a button, from the building of their models to their timed removal.
 * For the two that follow the finger, InitSkill builds a ghost, and each UpdateSkill makes it
 * solid, derives the strength from the last two points and then starts the movement; a rest timer
 * turns it back. The gravity gun plans its whole shot in InitSkill, after which a tween sequence
 * and a timer carry the ball on without it. Removal is delayed by closing animations, so isDestroy
 * is set first and callbacks look their objects up again through hr::Ref before touching them.
 */
#include "gameplay/skills/button_skills.h"

#include <algorithm>
#include <cmath>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/settings/skill_settings.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/physics.h"
#include "engine/render/camera.h"
#include "engine/render/color_target.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "gameplay/colliders/game_colliders.h"
#include "gameplay/items/abstract_item.h"
#include "gameplay/skills/swipe_skill.h"
#include "services/audio_mgr.h"
#include "util/sprite2d_helper.h"
#include "util/timer_obj.h"

namespace hayride {

namespace {

constexpr float kGhostAlpha = 0.2f;
constexpr float kPi = 3.14159265f;

// A shorter list, or a third entry that is not a float, gives 1, which leaves the model at local
// scale 1.
float SizeParm(const SkillParms& parms) {
  if (parms.size() > 2)
    if (const float* f = std::get_if<float>(&parms[2])) return *f;
  return 1.0f;
}

// The type must match exactly: a bool in this place counts as no duration and gives 0.
float DurationParm(const SkillParms& parms) {
  if (parms.size() > 1)
    if (const float* f = std::get_if<float>(&parms[1])) return *f;
  return 0.0f;
}

std::vector<hr::Ref<hr::SpriteRenderer>> SpritesUnder(hr::Node* node) {
  std::vector<hr::Ref<hr::SpriteRenderer>> out;
  for (hr::SpriteRenderer* r : node->GetComponentsInChildren<hr::SpriteRenderer>(true)) out.emplace_back(r);
  return out;
}

void FadeAll(const std::vector<hr::Ref<hr::SpriteRenderer>>& sprites, float to, float duration, bool killFirst) {
  for (const auto& ref : sprites)
    if (hr::SpriteRenderer* r = ref.Get()) {
      if (killFirst) hr::Tweens::Kill(r);
      hr::ColorTweens::Fade(r, to, duration)->SetEase(hr::Ease::Linear)->SetUpdate(true);
    }
}

// Searches depth first and does not test `node` itself. A match deep under an earlier child wins
// over a later direct child.
hr::Node* FindDescendant(hr::Node* node, std::string_view name) {
  for (const auto& child : node->Children()) {
    if (child->name() == name) return child.get();
    if (hr::Node* found = FindDescendant(child.get(), name)) return found;
  }
  return nullptr;
}

// Null without a game root, so the callers skip their sound instead of failing.
AudioMgr* Audio() {
  GameMain* root = GameMain::instance();
  return root ? root->GetAudioMgr() : nullptr;
}

// The settings the pat and the basket share, whichever of the two records it is.
struct FingerFields {
  float move = 0, rotate = 0, rest = 0;
  // Points into the settings record, so it is valid only as long as that record lives.
  const NodeTemplateRef* prefab = nullptr;
};

// Returns false and leaves `out` untouched when the record is null or belongs to the other weapon.
bool ReadFingerFields(const AbstractSkillSetting* s, bool pat, FingerFields& out) {
  if (pat) {
    const auto* p = dynamic_cast<const PatSkillSetting*>(s);
    if (!p) return false;
    out = {p->moveTweenDuration, p->rotateTweenDuration, p->destroyTimerDuration, &p->skillPrefab};
  } else {
    const auto* b = dynamic_cast<const BasketSkillSetting*>(s);
    if (!b) return false;
    out = {b->moveTweenDuration, b->rotateTweenDuration, b->destroyTimerDuration, &b->skillPrefab};
  }
  return true;
}

}  // namespace

// --- the pat and the basket -------------------------------------------------------------------

float FingerSkill::FacingAngle(hr::Vec2 d) { return std::atan2(d.y, d.x) * 180.0f / kPi - 180.0f; }

// FacingAngle turns the pat so that its left side leads, so this push follows the finger. A
// movement to the right, d = (1, 0), gives 0 − 180 = −180 degrees, which swings left (−1, 0) round
// to (1, 0).
hr::Vec2 FingerSkill::GetDirectionLength(hr::Vec2) const {
  hr::Vec2 left = node()->left();
  return {left.x * power, left.y * power};
}

void FingerSkill::InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* s) {
  FingerFields f;
  if (!ReadFingerFields(s, Turns(), f)) {
    Debuger::LogError(this, std::string(skillName) + " needs its own weapon settings");
    // Set before the node goes, so that UpdateSkill and DestroySkill return at once on this
    // half-built weapon.
    isDestroy = true;
    hr::Node::Destroy(node());
    return;
  }
  moveTweenDuration_ = f.move;
  rotateTweenDuration_ = f.rotate;
  // Dated one frame back, so that a first movement in this same frame measures a frame's time
  // instead of zero.
  lastMoveTime_ = hr::Time::UnscaledTime() - hr::Time::UnscaledDeltaTime();
  destroyTimerDuration_ = f.rest;
  float size = SizeParm(parms);
  // The tweens place the node; a kinematic body without gravity keeps the physics from moving it
  // as well.
  auto* body = node()->AddComponent<hr::Rigidbody2D>();
  body->SetBodyType(hr::BodyType::Kinematic);
  body->SetGravityScale(0);
  if (!f.prefab->empty())
    if (hr::Node* model = hr::NodeTemplate::Instantiate(f.prefab->path, node())) {
      model->SetLocalPosition({0, 0, 0});
      model->SetLocalRotation(0);
      model->SetLocalScale({size, size, size});
      OnModelBuilt(model);
    }
  // Gathered after the model is in place, because later fades work from this list and do not
  // search again.
  spriteRens = SpritesUnder(node());
  for (const auto& ref : spriteRens)
    if (hr::SpriteRenderer* r = ref.Get()) r->SetAlpha(0);
  FadeAll(spriteRens, 1, 0.2f, false);
  node()->SetLocalScale({0, 0, 1});
  hr::Tweens::Scale(node(), 1.0f, 0.2f)->SetUpdate(true);
  lastPos = {position.x, position.y};
  if (auto p = SkillParmPosition(parms)) nextPos = {p->x, p->y};
  if (Turns()) {
    hr::Vec2 d = nextPos - lastPos;
    if (d.SqrLength() > 0) node()->SetRotation(FacingAngle(d));
  }
  AbstractSkill::InitSkill(position, parms, s);
  // Must come last: it replaces the fade to full alpha begun above and needs the sprites and, for
  // the basket, the force planes already collected. The weapon therefore touches nothing until its
  // first UpdateSkill.
  SetNihility(true);
}

void FingerSkill::SetNihility(bool ghost) {
  nihility = ghost;
  EnableCollide(!ghost);
  // Collision switches immediately while the look follows over 0.2 s. Running fades are killed
  // first, or two would pull the same alpha in different directions.
  FadeAll(spriteRens, ghost ? kGhostAlpha : 1.0f, 0.2f, true);
}

void FingerSkill::RestTimerHandler(TimerObj* t) {
  // The isDestroy test matters during the closing animation, when the timer still exists and would
  // otherwise fade the weapon back to a ghost.
  if (t->status() == TimerStatus::ended && !isDestroy) SetNihility(true);
}

void FingerSkill::UpdateSkill(const SkillParms& parms) {
  if (isDestroy) return;
  if (Turns() && nihility) {
    if (rotateTween_) rotateTween_->Kill();
    node()->SetRotation(0);
  }
  SetNihility(false);
  // The old target becomes the start of this movement. If parms holds no position, both points are
  // equal and the power comes out as 0.
  lastPos = nextPos;
  if (auto p = SkillParmPosition(parms)) nextPos = {p->x, p->y};
  const double now = hr::Time::UnscaledTime();
  // The time is capped at one frame so that a rest does not dilute the next push. After 2 s of
  // rest with frames of 1/30 s, a movement of 0.5 counts as two sixtieths and gives power 0.25,
  // not about 0.004.
  moveSixtieths_ = SwipeSkill::SixtiethsIn(std::min(static_cast<float>(now - lastMoveTime_), hr::Time::UnscaledDeltaTime()));
  lastMoveTime_ = now;
  power = CalcCurPower();
  // One timer serves the weapon's whole life. Each movement restarts it, so it ends only after a
  // full rest period.
  if (TimerObj* t = destroyTimer.Get())
    t->Replay();
  else
    destroyTimer = TimerObj::PlayOne(destroyTimerDuration_, {this, &FingerSkill::RestTimerHandler}, true, false, false);
  // Needs the new power, which the basket passes on to its force planes here.
  OnMoved();
  DrawMeshCollider();
  DrawArt();
}

void FingerSkill::OnGameTriggerEnter(AbsGameCollider* me, AbsGameCollider* other) {
  AbstractSkill::OnGameTriggerEnter(me, other);
  switch (other->GetColliderType()) {
    case ColliderType::Enemy:
    case ColliderType::SlowProp:
    case ColliderType::BombProp:
    case ColliderType::ResuceProp:
    case ColliderType::MultiBonusProp:
      PlayHitSound();
      return;
    default:
      return;
  }
}

void FingerSkill::DestroySkill() {
  if (isDestroy) return;
  isDestroy = true;
  FadeAll(spriteRens, 0, 0.1f, true);
  hr::Ref<FingerSkill> self(this);
  // Stops a growth tween that may still be running, which would work against the shrinking.
  hr::Tweens::Kill(node());
  hr::Tweens::Scale(node(), 0.0f, 0.1f)->SetUpdate(true)->OnComplete([self] {
    FingerSkill* skill = self.Get();
    if (!skill) return;
    if (TimerObj* t = skill->destroyTimer.Get()) hr::Node::Destroy(t->node());
    // Names the base version explicitly: the virtual call would come back to this class and return
    // at once, as isDestroy is already set.
    skill->AbstractSkill::DestroySkill();
  });
}

void PatSkill::InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* s) {
  FingerSkill::InitSkill(position, parms, s);
}

void PatSkill::DrawMeshCollider() {
  // The new tween starts from wherever the node is now, so an interrupted movement bends towards
  // the newest point without a jump.
  if (moveTween_) moveTween_->Kill();
  moveTween_ = hr::Tweens::Move(node(), {nextPos.x, nextPos.y, 0}, moveTweenDuration_)->SetEase(hr::Ease::Linear)->SetUpdate(true);
  hr::Vec2 d = nextPos - lastPos;
  // Without movement there is no heading; atan2(0, 0) would yield −180 degrees and spin the pat
  // round.
  if (d.SqrLength() <= 0) return;
  // The shortest way round to the new heading.
  float now = node()->rotation();
  // The remainder lies between −180 and 180. From −350 to −10 the plain difference is 340, which
  // becomes −20, so the pat turns 20 degrees to −370 instead of nearly a full circle.
  float delta = std::remainder(FacingAngle(d) - now, 360.0f);
  if (rotateTween_) rotateTween_->Kill();
  rotateTween_ = hr::Tweens::Rotate(node(), now + delta, rotateTweenDuration_)->SetEase(hr::Ease::Linear)->SetUpdate(true);
}

void PatSkill::PlayHitSound() {
  if (AudioMgr* audio = Audio()) audio->PlayPanClip();
}

void BasketSill::InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* s) {
  FingerSkill::InitSkill(position, parms, s);
}

// Called from InitSkill before the first SetNihility, so the planes start switched off together
// with the basket.
void BasketSill::OnModelBuilt(hr::Node* model) {
  forcePlanes.clear();
  for (ForcePlaneCollider* p : model->GetComponentsInChildren<ForcePlaneCollider>(true)) forcePlanes.emplace_back(p);
}

void BasketSill::OnMoved() {
  for (const auto& ref : forcePlanes)
    if (ForcePlaneCollider* p = ref.Get()) p->SetForce(power);
}

void BasketSill::SetNihility(bool ghost) {
  FingerSkill::SetNihility(ghost);
  // The planes are colliders of their own and must be switched along with the basket, or a ghost
  // would still push.
  for (const auto& ref : forcePlanes)
    if (ForcePlaneCollider* p = ref.Get()) p->EnableCollide(!ghost);
}

void BasketSill::DrawMeshCollider() {
  if (moveTween_) moveTween_->Kill();
  moveTween_ = hr::Tweens::Move(node(), {nextPos.x, nextPos.y, 0}, moveTweenDuration_)->SetEase(hr::Ease::Linear)->SetUpdate(true);
}

void BasketSill::PlayHitSound() {
  if (AudioMgr* audio = Audio()) audio->PlayBasketClip();
}

// --- the gravity gun --------------------------------------------------------------------------

void GravityGunSKill::InitSpriteRenderer() { spriteRens = SpritesUnder(node()); }

void GravityGunSKill::FadeSpriteRenderer(float fadeFrom, float fadeTo, float duration) {
  for (const auto& ref : spriteRens)
    if (hr::SpriteRenderer* r = ref.Get()) {
      hr::Tweens::Kill(r);
      r->SetAlpha(fadeFrom);
      hr::ColorTweens::Fade(r, fadeTo, duration)->SetUpdate(true);
    }
}

void GravityGunSKill::InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* s) {
  const auto* gs = dynamic_cast<const GravityGunSetting*>(s);
  if (!gs) {
    Debuger::LogError(this, "the gravity gun needs gravity gun settings");
    isDestroy = true;
    hr::Node::Destroy(node());
    return;
  }
  // Shifted before the base class sees it, so the weapon and its gun model share the same place.
  position = position + gs->InitPositionOffset;
  AbstractSkill::InitSkill(position, parms, s);
  float duration = DurationParm(parms);
  float size = SizeParm(parms);
  // Kept in a member because DestroySkill waits this long before it fades the gun.
  prepareDuration_ = gs->prepareDuration;
  hr::Node* gun = gs->skillPrefab.empty() ? nullptr : hr::NodeTemplate::Instantiate(gs->skillPrefab.path, node());
  if (gun) {
    gun->SetPosition(position);
    gun->SetRotation(0);
  }
  InitSpriteRenderer();
  FadeSpriteRenderer(0, 1, 0.2f);
  hr::Node* spear = gun ? FindDescendant(gun, "SpearObj") : nullptr;
  // From here on a missing part means no shot, but the weapon is already initialised and can still
  // be ended through DestroySkill.
  if (!spear) {
    Debuger::LogError(this, "the gravity gun's template has no SpearObj: no ball to fire");
    return;
  }
  // Created without a parent, unlike the gun model, so removing the weapon's node does not take
  // the ball along.
  hr::Node* ball = gs->GravityBallPrefab.empty() ? nullptr : hr::NodeTemplate::Instantiate(gs->GravityBallPrefab.path);
  if (!ball) {
    Debuger::LogError(this, "the gravity gun has no ball template");
    return;
  }
  ball->SetPosition(spear->position());
  ball->SetRotation(0);
  GravityObj = ball;
  AbsGameCollider* pull = ball->GetComponentInChildren<AbsGameCollider>(true);
  if (pull) pull->EnableCollide(false);
  charging_ = true;
  // The charge hums up as the ball grows.
  if (AudioMgr* audio = Audio()) {
    auto library = AudioMgr::SynthesisedLibrary();
    if (auto it = library->find("unlock"); it != library->end()) audio->PlayOneShot(it->second, 0.8f);
  }
  float viewWidth = 0;
  if (GameMain* root = GameMain::instance())
    if (hr::Camera* cam = root->GameCamera()) viewWidth = Sprite2DHelper::Get2DViewSize(cam).x;
  // With a view 20 wide the ball flies to x = −10 at height 0 and keeps its depth. Without a
  // camera the width is 0 and it stops at x = 0.
  hr::Vec3 target{-0.5f * viewWidth, 0, ball->position().z};
  hr::Ref<AbsGameCollider> pullRef(pull);
  hr::Ref<GravityGunSKill> self(this);
  ball->SetLocalScale({0, 0, 1});
  // Shake and growth run side by side, then the callback switches the pull on, then the flight
  // starts. With a charge of 1 s and a duration of 3 s, the pull begins at 1 s and the ball
  // arrives at 4 s, when the timer below ends too.
  auto seq = hr::Tweens::Sequence();
  seq->Append(hr::Tweens::ShakePosition(ball, prepareDuration_, {0.2f, 0.2f, 0}, 50, 90, false, true));
  seq->Join(hr::Tweens::Scale(ball, hr::Vec3{size, size, 1}, prepareDuration_));
  seq->AppendCallback([pullRef, self] {
    if (AbsGameCollider* c = pullRef.Get()) c->EnableCollide(true);
    if (GravityGunSKill* g = self.Get()) g->charging_ = false;
  });
  seq->Append(hr::Tweens::Move(ball, target, duration)->SetEase(hr::Ease::Linear));
  // Ties the whole sequence to the ball, so that ShrinkBall can stop it with a single Kill.
  seq->SetTarget(ball);
  // The gun leaves the field long before its ball: the ball's timer must not depend on it.
  hr::Ref<hr::Node> ballRef(ball);
  timer = TimerObj::PlayOne(duration + prepareDuration_, [self, ballRef](TimerObj* t) {
    TimerStatus st = t->status();
    if (st != TimerStatus::stop && st != TimerStatus::ended && st != TimerStatus::destroy) return;
    if (GravityGunSKill* g = self.Get())
      g->OverHandler(t);
    else
      ShrinkBall(ballRef.Get());
  }, false, true, false);
}

void GravityGunSKill::OverHandler(TimerObj*) { DestroyGravityObj(); }

// Clearing the handle makes a repeated call harmless, since ShrinkBall ignores null.
void GravityGunSKill::DestroyGravityObj() {
  ShrinkBall(GravityObj.Get());
  GravityObj = nullptr;
}

void GravityGunSKill::ShrinkBall(hr::Node* ball) {
  if (!ball || ball->IsMarkedForDestroy()) return;
  // Ends charge or flight, so the ball shrinks on the spot.
  hr::Tweens::Kill(ball);
  hr::Ref<hr::Node> ballRef(ball);
  hr::Tweens::Scale(ball, 0.0f, 0.3f)->OnComplete([ballRef] {
    hr::Node* b = ballRef.Get();
    if (!b) return;
    // The animals it still holds leave with it; each through its own removal, so the level lets
    // go of it.
    for (AbstractItem* item : b->GetComponentsInChildren<AbstractItem>(true)) item->DestroyItem();
    hr::Node::Destroy(b);
  });
}

// The weapon manager's timer for a single shot ends after 0.2 s, which may be in mid-charge. The
// gun therefore stays for another prepareDuration_, fades for 0.2 s and only then is removed; the
// ball is left to its own timer.
void GravityGunSKill::DestroySkill() {
  if (isDestroy) return;
  isDestroy = true;
  hr::Ref<GravityGunSKill> self(this);
  auto seq = hr::Tweens::Sequence();
  seq->AppendInterval(prepareDuration_);
  seq->AppendCallback([self] {
    if (GravityGunSKill* g = self.Get()) {
      for (const auto& ref : g->spriteRens)
        if (hr::SpriteRenderer* r = ref.Get()) hr::ColorTweens::Fade(r, 0, 0.2f)->SetUpdate(true);
    }
  });
  // As long as the fade just started, so the sprites are invisible before the base class removes
  // the weapon.
  seq->AppendInterval(0.2f);
  seq->AppendCallback([self] {
    if (GravityGunSKill* g = self.Get()) g->AbstractSkill::DestroySkill();
  });
  seq->SetTarget(this);
}

}  // namespace hayride
