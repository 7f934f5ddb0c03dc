/*
 * Carries out what a power-up does when a weapon or a fence touches it. PropItem runs the effect,
 * the feature and the removal in one contact, while the timed kinds hand their duration to the
 * FeatureManager together with a static OnTimer. The item is gone long before that timer ends, so
 * the overlay is static too: FeatureMethod shows it and OnTimer removes it. The bomb has its own
 * trigger handling and spreads its feature over a fuse tween, Explode and a separate BombWave
 * node.
 */
#include "gameplay/items/prop_item.h"

#include <vector>

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/physics.h"
#include "engine/render/camera.h"
#include "engine/render/color_target.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween.h"
#include "gameplay/features/feature_manager.h"
#include "gameplay/vfx/level_screen.h"
#include "services/audio_mgr.h"
#include "services/vibration.h"
#include "util/timer_obj.h"

namespace hayride {

PropOverlay SlowProp::screenEffect;
PropOverlay ResuceProp::screenEffect;
PropOverlay MultiBonusProp::screenEffect;

namespace {

// On null the FeatureMethod that asked returns without effect, yet PropItem still uses up the
// power-up.
GameLogicController* Level() {
  GameMain* root = GameMain::instance();
  GameLogicController* level = root ? root->GetLogicController() : nullptr;
  if (!level) Debuger::LogError("a power-up was touched in a game without a level controller");
  return level;
}

AudioMgr* Audio() {
  GameMain* root = GameMain::instance();
  return root ? root->GetAudioMgr() : nullptr;
}

// The feature's timer is over: stopped, ended or destroyed.
bool IsOver(const TimerObj* timer) {
  TimerStatus s = timer->status();
  return s == TimerStatus::stop || s == TimerStatus::ended || s == TimerStatus::destroy;
}

}  // namespace

void ShakeMainCamera() {
  hr::Camera* camera = hr::Camera::Main();
  if (!camera) return;
  hr::Node* n = camera->node();
  // While the boss is on the field its camera work owns the camera's resting place.
  GameMain* root = GameMain::instance();
  GameLogicController* level = root ? root->GetLogicController() : nullptr;
  // Settled when the shake starts: with a boss on the field no reset is attached, because jumping
  // to the fixed place would undo the boss's camera zoom.
  bool bossOnField = level && !level->GetGameScene().Bosses.empty();
  // The camera's node may go before the shake completes, so the callback holds a reference it can
  // test.
  hr::Ref<hr::Node> ref(n);
  auto shake = hr::Tweens::ShakePosition(n, 0.3f, {0.2f, 0.2f, 0}, 60, 90, false, true);
  if (!bossOnField) {
    shake->OnComplete([ref] {
      if (ref) ref->SetPosition({0, 0, -10});
    });
  }
}

// --- overlay -----------------------------------------------------------------------------------

void PropOverlay::Show(const NodeTemplateRef& ref) {
  // While an overlay is up, a further call is ignored, whatever template it names.
  if (node_ || ref.empty()) return;
  node_ = hr::NodeTemplate::Instantiate(ref.path);
}

void PropOverlay::Remove() {
  // Forget it at once: the node only goes at the end of the frame, and a power-up touched in
  // the same frame must make a new one.
  if (hr::Node* n = node_.Get()) hr::Node::Destroy(n);
  node_ = nullptr;
}

// --- the power-up base -------------------------------------------------------------------------

void PropItem::InitItem() {
  isRewardItem = true;
  // Without a setting the body keeps the mass it already has.
  if (setting) GetRigidbody()->SetMass(setting->mass);
}

void PropItem::OnGameTrigger(AbsGameCollider*, AbsGameCollider* other) {
  // Several colliders can touch the item before its node is gone; this keeps the feature from
  // running twice.
  if (destroyed) return;
  switch (other->GetColliderType()) {
    case ColliderType::swipeSkill:
    case ColliderType::patSkill:
    case ColliderType::basketSkill:
    case ColliderType::forcePlane:
      if (isProtected) return;
      AttackedParticle();
      FeatureMethod();
      DestroyItem();
      PlayAudio();
      return;
    case ColliderType::failureFence:
    // Fences remove the power-up even while it is protected, as isProtected is tested only for
    // weapons. The truck's success fence is not handled, so it passes through.
    case ColliderType::harshFailureFence:
      DestroyItem();
      return;
    default:
      return;
  }
}

// --- slow motion -------------------------------------------------------------------------------

void SlowProp::FeatureMethod() {
  const SlowPropSetting* s = GetSetting<SlowPropSetting>();
  GameLogicController* level = Level();
  // Nothing may be shown or played without the feature's timer, because only OnTimer takes the
  // overlay and the sound away again.
  if (!s || !level) return;
  // Started before the overlay and the sound: if an earlier timer's stop were reported from inside
  // this call, OnTimer would otherwise remove what had just been shown.
  level->GetFeatureManager().StartUpTimeSpeed(s->slowSpeed, s->duration, &SlowProp::OnTimer);
  if (AudioMgr* audio = Audio()) audio->PlayTimeSlow(true);
  screenEffect.Show(s->screenEffect);
  Vibration::Vibrate(15);
}

void SlowProp::OnTimer(TimerObj* timer) {
  if (!IsOver(timer)) return;
  screenEffect.Remove();
  if (AudioMgr* audio = Audio()) audio->PlayTimeSlow(false);
}

// --- the rush ----------------------------------------------------------------------------------

void ResuceProp::FeatureMethod() {
  const ResucePropSetting* s = GetSetting<ResucePropSetting>();
  GameLogicController* level = Level();
  GameMain* root = GameMain::instance();
  if (!s || !level || !root) return;
  const LevelData& l = level->GetGameScene().level;
  std::vector<ItemData> items;
  items.reserve(l.Items.size());
  // The rush launches the level's own item types, but with ResuceWeight in place of the normal
  // weight: an entry with Weight 5 and ResuceWeight 2 goes in with Weight 2. The other fields keep
  // their defaults.
  for (const ItemData& e : l.Items) {
    ItemData d;
    d.type = e.type;
    d.Weight = e.ResuceWeight;
    items.push_back(d);
  }
  const CurveRange everywhereOne = CurveRange::FromConstants(1, 1);
  level->GetFeatureManager().StartUpResuce(s->timeScale, s->PointMulti, items, root->GetGameSetting().spawnSetting,
                                           l.ResuceInterval, l.ResuceProbability, everywhereOne, s->duration,
                                           &ResuceProp::OnTimer);
  ShakeMainCamera();
  screenEffect.Show(s->screenEffect);
  Vibration::Vibrate(100);
}

void ResuceProp::OnTimer(TimerObj* timer) {
  if (IsOver(timer)) screenEffect.Remove();
}

// --- score multiple ----------------------------------------------------------------------------

void MultiBonusProp::FeatureMethod() {
  const MultiBonusPropSetting* s = GetSetting<MultiBonusPropSetting>();
  GameLogicController* level = Level();
  if (!s || !level) return;
  LevelScreen* hud = LevelScreen::Shown();
  level->GetFeatureManager().StartUpMultiScore(s->multiple, s->duration, &MultiBonusProp::OnTimer);
  screenEffect.Show(s->screenEffect);
  if (hud) hud->ShowDoubleEffect(true);
  if (AudioMgr* audio = Audio()) {
    audio->PlayBonusClip();
    // The loop plays on until OnTimer turns it off, whereas the clip before it needs no stop.
    audio->PlayBonusLoop(true);
  }
  Vibration::Vibrate(15);
}

void MultiBonusProp::OnTimer(TimerObj* timer) {
  if (!IsOver(timer)) return;
  screenEffect.Remove();
  // Looked up afresh, since the level screen may have closed while the multiple was running.
  if (LevelScreen* hud = LevelScreen::Shown()) hud->ShowDoubleEffect(false);
  if (AudioMgr* audio = Audio()) audio->PlayBonusLoop(false);
}

// --- the bomb ----------------------------------------------------------------------------------

void BombProp::OnGameTrigger(AbsGameCollider*, AbsGameCollider* other) {
  // Replaces PropItem's handling rather than extending it: a basket or the harsh fence does
  // nothing to a bomb, and the success fence removes it.
  if (destroyed) return;
  switch (other->GetColliderType()) {
    case ColliderType::swipeSkill:
      if (isProtected) return;
      // The flag also marks the fuse as lit, so pats and force planes can no longer push the bomb;
      // the fences can still remove it.
      isProtected = true;  // it goes off once
      FeatureMethod();
      return;
    case ColliderType::patSkill:
    case ColliderType::forcePlane: {
      if (isProtected) return;
      // The same collider pushes again only after another has touched the bomb or the 0.2 s timer
      // below has cleared the memory.
      if (lastOther && lastOther.Get() == other) return;
      lastOther = other;
      hr::Vec3 p = node()->position();
      hr::Vec2 v = other->GetDirectionLength({p.x, p.y});
      // No direction means no push, so the collider is forgotten and may push at its next contact.
      if (v.x == 0 && v.y == 0) {
        lastOther = nullptr;
        return;
      }
      hr::Ref<BombProp> self(this);
      TimerObj::PlayOne(0.2f, [self](TimerObj* t) {
        if (t->status() == TimerStatus::ended && self) self->lastOther = nullptr;
      }, true, true);
      BeAttacked(v);
      return;
    }
    case ColliderType::failureFence:
    case ColliderType::successFence:
      DestroyItem();
      return;
    default:
      return;
  }
}

// force is the collider's raw vector. CalcRealForce is applied here, so a caller must not convert
// it first.
void BombProp::BeAttacked(hr::Vec2 force) {
  HarshFailure = false;
  hr::Rigidbody2D* body = GetRigidbody();
  body->Stop();
  body->AddImpulse(CalcRealForce(force));
  Vibration::Vibrate(15);
}

void BombProp::FeatureMethod() {
  // The light is optional. Its flare takes 0.05 s, half the fuse, and runs in real time like the
  // shake.
  if (hr::Node* light = node()->FindChild("BombLight")) {
    if (light->GetComponent<hr::SpriteRenderer>()) hr::Tweens::Scale(light, 1.0f, 0.05f)->SetUpdate(true);
  }
  // The fuse: the bomb hangs where it was hit and trembles.
  GetRigidbody()->Stop();
  // Stop only takes away the present speed; without this gravity would pull the bomb down during
  // the fuse.
  GetRigidbody()->SetGravityScale(0);
  hr::Ref<BombProp> self(this);
  // Real time keeps the fuse at 0.1 s even in slow motion. A fence may destroy the bomb meanwhile,
  // and then it must not explode.
  hr::Tweens::ShakePosition(node(), 0.1f, {0.2f, 0.2f, 0}, 100, 90, false, true)->SetUpdate(true)->OnComplete([self] {
    if (self && !self->IsDestroyed()) self->Explode();
  });
}

// The camera shake, effect, sound and removal happen even when no wave can be made; only the
// damage to enemies depends on the wave.
void BombProp::Explode() {
  ShakeMainCamera();
  Vibration::Vibrate(100);
  const BombPropSetting* s = GetSetting<BombPropSetting>();
  if (s && !s->bombWave.itemPerfab.empty()) {
    if (hr::Node* n = hr::NodeTemplate::Instantiate(s->bombWave.itemPerfab.path)) {
      if (auto* wave = n->GetComponent<BombWave>()) {
        // Must run before the wave's Start, which reads these three values to build its tweens.
        wave->SetUp(s->bombWave.sizeFrom, s->bombWave.sizeTo, s->bombWave.duration);
      } else {
        Debuger::LogErrorFormat("{0} has no BombWave", s->bombWave.itemPerfab.path);
      }
      hr::Vec3 p = node()->position();
      // Takes the bomb's x and y but keeps the template's own z.
      n->SetPosition({p.x, p.y, n->position().z});
    }
  } else {
    Debuger::LogError(this, "a bomb without a wave template");
  }
  AttackedParticle();
  PlayAudio();
  DestroyItem();  // removes the bomb's node too
}

// --- the wave ----------------------------------------------------------------------------------

void BombWave::SetUp(float sizeFrom, float sizeTo, float duration) {
  SizeFrom = sizeFrom;
  SizeTo = sizeTo;
  Duration = duration;
}

// Growth is linear: from 0 to 3 in 0.3 s, the scale is 1.5 after 0.15 s. The end of this tween is
// what removes the node, and real time keeps the wave from dragging in slow motion.
void BombWave::Start() {
  hr::Node* n = node();
  n->SetLocalScale({SizeFrom, SizeFrom, 1});
  hr::Ref<hr::Node> ref(n);
  hr::Tweens::Scale(n, SizeTo, Duration)->SetEase(hr::Ease::Linear)->SetUpdate(true)->OnComplete([ref] {
    if (ref) hr::Node::Destroy(ref.Get());
  });
  // The fade lasts as long as the growth, but InExpo holds it back: halfway only about 3% of the
  // change is done, so the wave stays visible while it spreads. Inactive children are included.
  for (hr::SpriteRenderer* r : n->GetComponentsInChildren<hr::SpriteRenderer>(true))
    hr::ColorTweens::Fade(r, 0, Duration)->SetEase(hr::Ease::InExpo)->SetUpdate(true);
}

}  // namespace hayride
