/*
 * Runs the enemy abilities from launch to removal. Start leads to PrepareAbility, which hooks the
 * enemy's hit event; for the lifting kinds it also sets the velocity and starts a timer that later
 * calls UseAbility. From then on isActive lets the physics step push upward. Hits, bursting and
 * the finished split go through CancelAbility, and OnRemoved then undoes the hooks, timer and
 * tween.
 */
#include "gameplay/abilities/enemy_abilities.h"

#include "core/debuger.h"
#include "core/game_main.h"
#include "engine/node_template.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/color_target.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween.h"
#include "gameplay/spawn/game_item_factory.h"
#include "services/audio_mgr.h"
#include "util/timer_obj.h"

namespace hayride {

namespace {

// Stays silent when the root, the audio manager or the sound is missing, so callers need no
// checks.
void PlayPop() {
  GameMain* root = GameMain::instance();
  AudioMgr* audio = root ? root->GetAudioMgr() : nullptr;
  if (!audio) return;
  auto library = AudioMgr::SynthesisedLibrary();
  auto it = library->find("pop");
  if (it != library->end()) audio->PlayOneShot(it->second, 0.8f);
}

hr::Node* Attach(const NodeTemplateRef& ref, hr::Node* parent) {
  if (ref.empty()) return nullptr;
  return hr::NodeTemplate::Instantiate(ref.path, parent);
}

// How far above the top of the view a balloon may carry its enemy before it bursts.
constexpr float kBurstAboveView = 1.5f;

}  // namespace

// --- base --------------------------------------------------------------------------------------

void AbsEnemyAbility::SetUp(EnemyItem* e, const AbilitySetting* s) {
  enemy = e;
  setting = s;
}

// Destroy waits for the end of the frame, so the cleanup is called by hand to stop forces and hit
// handling now. The engine's later OnDestroy finds removed_ set and returns.
void AbsEnemyAbility::CancelAbility() {
  hr::Component::Destroy(this);
  OnDestroy();
}

void AbsEnemyAbility::OnDestroy() {
  if (removed_) return;
  removed_ = true;
  OnRemoved();
}

// --- parachute and balloon ---------------------------------------------------------------------

void LiftingAbility::PrepareAbility() {
  // Without an enemy or a setting no timer or hit handler is started, so the ability stays idle.
  if (!enemy || !setting) return;
  hr::Rigidbody2D* body = enemy->GetRigidbody();
  rigidbody = body;
  Lift l = LiftSetting();
  body->SetVelocity({hr::Random::Range(l.velocityMin_X, l.velocityMax_X),
                     hr::Random::Range(l.velocityMin_Y, l.velocityMax_Y)});
  body->SetAngularVelocity(0);
  isActive = false;
  StartTimer();
  enemy->AddOnAttacked({static_cast<LiftingAbility*>(this), &LiftingAbility::OnHit});
}

void LiftingAbility::UseAbility() {
  if (IsRemoved() || isActive || !enemy || enemy->IsDestroyed()) return;
  hr::Node* obj = Attach(AttachmentTemplate(), enemy->node());
  if (obj) {
    attachment_ = obj;
    for (hr::SpriteRenderer* r : obj->GetComponentsInChildren<hr::SpriteRenderer>(true)) {
      r->SetSortingLayerIndex(enemy->SortingLayerID());
      // One below the enemy's order draws the attachment behind it: order 5 gives 4.
      r->SetSortingOrder(enemy->SortingLayerOrder() - 1);
    }
  }
  if (hr::Rigidbody2D* body = rigidbody.Get()) {
    body->Stop();
    body->SetVelocity({1, 0});
  }
  // The enemy hangs upright under its attachment and sways.
  enemy->node()->SetRotation(0);
  sway_ = hr::Tweens::ShakeRotation(enemy->node(), 5, 20, 3, 50, true)->SetEase(hr::Ease::OutCubic)->SetUpdate(true);
  isActive = true;
  if (obj) {
    // The template's scale must be read before it is zeroed, since it is the size the opening
    // tween grows back to.
    hr::Vec3 normal = obj->localScale();
    obj->SetLocalScale({0, 0, normal.z});
    hr::Tweens::Scale(obj, normal, 0.2f)->SetEase(hr::Ease::InCubic)->SetUpdate(true);
  }
}

void LiftingAbility::FixedUpdate() {
  if (!isActive || IsRemoved()) return;
  hr::Rigidbody2D* body = rigidbody.Get();
  if (!body) return;
  // Multiplying by mass gives every enemy the same upward acceleration: drag 8 on mass 2 is a
  // force of 16, still 8 per unit of mass.
  body->AddForce({0, LiftSetting().drag * body->mass()});
}

void BallonAbility::Update() {
  if (!isActive || IsRemoved() || !enemy) return;
  hr::Camera* camera = hr::Camera::Main();
  if (!camera) return;
  // With the camera at y 2 and a view 10 high, top is 7 and the balloon bursts above 8.5.
  float top = camera->node()->position().y + camera->ViewWorldSize().y * 0.5f;
  if (enemy->node()->position().y > top + kBurstAboveView) OnHit();
}

void LiftingAbility::OnHit() {
  if (IsRemoved()) return;
  // A hit before the attachment opens makes no pop, but it still removes the ability and stops the
  // timer, so nothing opens later.
  if (isActive) PlayPop();
  CancelAbility();
}

void LiftingAbility::OnRemoved() {
  isActive = false;
  if (sway_) sway_->Kill();
  sway_ = nullptr;
  if (TimerObj* t = timer.Get()) t->Stop(true);
  timer = nullptr;
  if (hr::Node* obj = attachment_.Get()) {
    // The attachment outlives the ability by the length of the tween and may go earlier with its
    // enemy, so the callback holds a checked reference to the node and nothing of the ability.
    hr::Ref<hr::Node> ref(obj);
    hr::Tweens::Scale(obj, 0.0f, 0.2f)->SetEase(hr::Ease::Linear)->SetUpdate(true)->OnComplete([ref] {
      if (ref) hr::Node::Destroy(ref.Get());
    });
    for (hr::SpriteRenderer* r : obj->GetComponentsInChildren<hr::SpriteRenderer>(true))
      hr::ColorTweens::Fade(r, 0, 0.2f)->SetEase(hr::Ease::Linear)->SetUpdate(true);
  }
  if (EnemyItem* e = enemy.Get()) e->RemoveOnAttacked({static_cast<LiftingAbility*>(this), &LiftingAbility::OnHit});
}

LiftingAbility::Lift ParachuteAbility::LiftSetting() const {
  const ParachuteSetting& s = *Setting();
  return {s.velocityMin_X, s.velocityMax_X, s.velocityMin_Y, s.velocityMax_Y, s.drag};
}

void ParachuteAbility::StartTimer() {
  hr::Ref<ParachuteAbility> self(this);
  // The long timer serves as a per-frame check. A vertical speed of 3 keeps waiting; 0 or below
  // opens the parachute, at once if the enemy was launched downward.
  timer = TimerObj::PlayOne(9999, [self](TimerObj* t) {
    if (!self || t->status() != TimerStatus::playing) return;
    hr::Rigidbody2D* body = self->rigidbody.Get();
    if (!body || body->velocity().y > 0) return;
    self->UseAbility();
    self->timer = nullptr;
    t->Stop(true);
  }, false, true);
}

LiftingAbility::Lift BallonAbility::LiftSetting() const {
  const BallonSetting& s = *Setting();
  return {s.velocityMin_X, s.velocityMax_X, s.velocityMin_Y, s.velocityMax_Y, s.drag};
}

void BallonAbility::StartTimer() {
  hr::Ref<BallonAbility> self(this);
  timer = TimerObj::PlayOne(Setting()->startTime, [self](TimerObj* t) {
    // The callback also runs while the timer counts, so only the ended status may open the
    // balloon.
    if (!self || t->status() != TimerStatus::ended) return;
    self->timer = nullptr;
    self->UseAbility();
  }, false, true);
}

// --- split -------------------------------------------------------------------------------------

void SeparateAbility::PrepareAbility() {
  if (!enemy || !setting) return;
  particleObj = Attach(setting->abilityParticle.particleObj, enemy->node());
  enemy->AddOnAttacked({static_cast<SeparateAbility*>(this), &SeparateAbility::UseAbility});
}

void SeparateAbility::UseAbility() {
  if (used_ || IsRemoved() || !enemy) return;
  // Set before anything is spawned, so another hit raised during the split cannot make a third
  // enemy.
  used_ = true;
  const SeparateSetting& s = *Setting();
  hr::Node* self = enemy->node();
  hr::Vec3 p = self->position();
  if (hr::Node* fx = Attach(s.particle, nullptr)) {
    // The effect has no parent and stays where the split happened; it takes the enemy's x and y
    // but keeps its own z.
    fx->SetPosition({p.x, p.y, fx->position().z});
    fx->SetRotation(self->rotation());
  }
  PlayPop();
  auto* made = dynamic_cast<EnemyItem*>(GameItemFactory::CreateItem(enemy->GetGameItemType()));
  if (made) {
    twin = made;
    hr::Ref<EnemyItem> ref(made);
    TimerObj::PlayOne(s.protectDuration, [ref](TimerObj* t) {
      // The twin may be destroyed before its protection ends, hence the reference check.
      if (t->status() == TimerStatus::ended && ref) ref->leftSpawnPoint = true;
    }, true, true);
    hr::Node* n = made->node();
    n->SetPosition(p);
    n->SetRotation(0);
    n->SetLocalScale({0.4f, 0.4f, 1});
    // Growth from 0.4 to full size takes protectDuration, the same length as the protection.
    hr::Tweens::Scale(n, 1.0f, s.protectDuration)->SetUpdate(true);
    made->GetRigidbody()->SetVelocity(s.velocity);
  } else {
    Debuger::LogError(this, "the split could not make its second enemy");
  }
  // The ability is spent even when no twin could be made, so a failed split is not retried on the
  // next hit.
  CancelAbility();
  if (hr::Node* marker = particleObj.Get()) hr::Node::Destroy(marker);
  particleObj = nullptr;
}

void SeparateAbility::OnRemoved() {
  if (EnemyItem* e = enemy.Get())
    e->RemoveOnAttacked({static_cast<SeparateAbility*>(this), &SeparateAbility::UseAbility});
}

}  // namespace hayride
