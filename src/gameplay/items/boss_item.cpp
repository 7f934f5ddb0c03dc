/*
 * Runs the boss fight as a chain of phases held in a few flags. Leaving the spawn zone slows the
 * level; the first accepted stroke freezes the boss in the air, zooms the camera and starts a
 * countdown. Further strokes are counted, and when the countdown ends the boss either escapes or
 * is beaten. A beaten boss waits for one leftward stroke, which flings it at the truck. BossOver
 * closes the fight once, giving back the camera and the level's speed, while DestroyItem removes
 * the boss and whatever the fight left behind.
 */
#include "gameplay/items/boss_item.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "gameplay/colliders/game_colliders.h"
#include "gameplay/effects/boss_screen_effect.h"
#include "gameplay/features/feature_manager.h"
#include "gameplay/items/boss_tutorial.h"
#include "gameplay/items/item_art.h"
#include "services/audio_mgr.h"
#include "services/vibration.h"
#include "util/auto_motion.h"
#include "util/sprite2d_helper.h"
#include "util/timer_obj.h"

namespace hayride {

namespace {

BossTutorial g_noTutorial;
BossTutorial* g_tutorial = nullptr;

// Logs an error when there is no controller and returns null, so callers still have to check the
// result.
GameLogicController* Level() {
  GameMain* root = GameMain::instance();
  GameLogicController* level = root ? root->GetLogicController() : nullptr;
  if (!level) Debuger::LogError("the boss reported to a level that has no controller");
  return level;
}

// Falls back to a default-built setting, so callers can use the reference without a check.
const GameSetting& Setting() {
  static const GameSetting none{};
  GameMain* root = GameMain::instance();
  return root ? root->GetGameSetting() : none;
}

hr::Camera* GameCam() {
  GameMain* root = GameMain::instance();
  return root ? root->GameCamera() : nullptr;
}

// Tween of the camera's half-height, bound to the camera.
hr::TweenPtr CameraSize(hr::Camera* cam, float size, float duration) {
  return hr::Tweens::To<float>([cam] { return cam->size; }, [cam](float s) { cam->size = s; }, size, duration)
      ->SetTarget(cam);
}

void BossCombo() {
  if (GameLogicController* level = Level())
    if (ContinueScoreFeature* combo = level->GetFeatureManager().GetComboFeature()) combo->DoBossCombo();
}

// Where the truck catches: the truck's success fence, else the truck model's root.
std::optional<hr::Vec2> TruckPoint() {
  GameMain* root = GameMain::instance();
  if (!root) return std::nullopt;
  if (hr::Node* field = root->GetGameSceneObj())
    if (auto* fence = field->GetComponentInChildren<SuccessFenceCollider>()) {
      hr::Vec3 p = fence->node()->position();
      return hr::Vec2{p.x, p.y};
    }
  // Without a fence the car root of GameMain is tried first, then the one held by the level's
  // scene.
  hr::Node* car = root->GetCarRoot();
  if (!car)
    if (GameLogicController* level = root->GetLogicController()) car = level->GetGameScene().CarRootObj.Get();
  if (!car) return std::nullopt;
  return hr::Vec2{car->position().x, car->position().y};
}

bool Game6Pending() {
  GameMain* root = GameMain::instance();
  return root && root->GetDataMgr().GetTutorialData(false)->Game_6();
}

}  // namespace

// Falls back to a plain BossTutorial when none is installed, so callers need no null check.
// Install keeps only the pointer: the tutorial must outlive its use, or be replaced with
// Install(nullptr) first.
BossTutorial& BossTutorial::Current() { return g_tutorial ? *g_tutorial : g_noTutorial; }
void BossTutorial::Install(BossTutorial* tutorial) { g_tutorial = tutorial; }

// --- the boss --------------------------------------------------------------------------------

const BossSetting* BossItem::bossSetting() const { return GetSetting<BossSetting>(); }

// Spreads the pictures evenly over the hits needed. With 10 hits and 4 pictures, hit 5 gives 5 * 3
// / 10 = 1, and the last picture, 3, appears only at hit 10. Extra hits stay on the last picture,
// and the product is widened so that it cannot overflow an int.
int BossItem::DamagePicture(int hits, int sum, int count) {
  if (count <= 0) return 0;
  if (sum <= 0) return count - 1;
  long long i = static_cast<long long>(hits) * (count - 1) / sum;
  return static_cast<int>(std::clamp<long long>(i, 0, count - 1));
}

// Accepts a long enough stroke that points within 30 degrees of straight left. A stroke of (-3, 1)
// has cosine 0.949, above 0.866, and passes; (-1, 1) has 0.707 and fails. Zero length is refused
// before the division.
bool BossItem::IsFinishingStroke(hr::Vec2 v, float swipeDelta) {
  float length = v.Length();
  if (length <= 0 || length < swipeDelta) return false;
  // The angle to (−1, 0): cos = −v.x ÷ |v|; below 30° means cos above cos 30°.
  return -v.x / length > std::cos(30.0f * 3.14159265f / 180.0f);
}

// The order of the tests matters: a flung boss still has BeBeat and Attacking set and is also
// protected, so the latest phase has to be asked about first.
const char* BossItem::PhaseName() const {
  if (flung_) return "flung";
  if (BeBeat) return "beaten";
  if (Attacking) return "attack";
  if (IsBossOver || isProtected) return "escaped";
  return "approach";
}

void BossItem::InitItem() {
  Attacking = false;
  IsBossOver = false;
  BeBeat = false;
  flung_ = false;
  AttackedCounter = 0;
  // Far enough in the past that the first stroke cannot fall inside the cooldown.
  AttackedTime = -1e9;
  const BossSetting* s = bossSetting();
  if (!s) {
    Debuger::LogError(this, "a boss without a boss setting");
    return;
  }
  // At least 1, because the hit count is divided by it to fade the screen effect.
  AttackedSum = std::max(1, s->AttackedSum);
  AttackedInterval = Setting().BossSetting.AttackedInterval;
  GetRigidbody()->SetMass(s->mass);
  // A size of 2 gives a radius of 0.84, so the circle spans 84 percent of the size.
  if (auto* circle = node()->GetComponent<hr::CircleCollider2D>()) circle->SetRadius(s->size * 0.42f);
  ShowPicture(0);
}

void BossItem::ShowSprite(const SpriteRef& picture) {
  hr::SpriteRenderer* r = spriteRender.Get();
  const BossSetting* s = bossSetting();
  if (!r || !s) return;
  if (hr::SpritePtr sprite = LoadSpriteRef(picture)) r->sprite = sprite;
  r->drawSize.reset();
  // Worked out anew for each picture, so sprites of different dimensions all show at the setting's
  // size. If loading fails, the previous sprite stays and is scaled again.
  float k = r->sprite ? Sprite2DHelper::ScaleSpriteToWorldSize(r->sprite.get(), s->size) : 1.0f;
  r->node()->SetLocalScale({k, k, 1});
}

void BossItem::ShowPicture(int index) {
  const BossSetting* s = bossSetting();
  if (!s || s->sprites.empty()) return;
  damageIndex_ = std::clamp(index, 0, static_cast<int>(s->sprites.size()) - 1);
  ShowSprite(s->sprites[static_cast<size_t>(damageIndex_)]);
}

void BossItem::OnGameTriggerExit(AbsGameCollider* me, AbsGameCollider* other) {
  // Read before the base call, which sets leftSpawnPoint. Comparing the two makes the slow motion
  // start only on the first exit from the spawn zone.
  bool wasInside = !leftSpawnPoint;
  AbstractItem::OnGameTriggerExit(me, other);
  if (wasInside && leftSpawnPoint && !IsBossOver)
    if (GameLogicController* level = Level()) level->SetTimeScale(0.25f);
}

void BossItem::OnGameTrigger(AbsGameCollider*, AbsGameCollider* other) {
  switch (other->GetColliderType()) {
    case ColliderType::swipeSkill: {
      if (isProtected) return;
      hr::Vec3 p = node()->position();
      hr::Vec2 v = other->GetDirectionLength({p.x, p.y});
      if (v.x == 0 && v.y == 0) return;
      if (BeBeat)
        FatalBlow(v);
      else
        BeAttacked(v);
      return;
    }
    case ColliderType::successFence: {
      const BossSetting* s = bossSetting();
      if (!isPunishItem && s)
        if (GameLogicController* level = Level()) level->BonudsPoints(s->point);
      // Flung at full speed (a power-up's time scale), it can land before the finishing blow's
      // camera sequence ends; the fight ends here then, or the level clock would stay held.
      BossOver();
      // BossOver has already set IsBossOver, so DestroyItem skips its camera snap and the 0.2
      // second glide home carries on.
      DestroyItem();
      return;
    }
    case ColliderType::failureFence:
      // Hanging in the air during the attack, it can touch a fence without falling past it.
      if (Attacking && !BeBeat) return;
      BossOver();
      DestroyItem();
      return;
    // Other contacts that pass the base gate, such as the bomb wave or the harsh failure fence,
    // leave the boss unaffected.
    default:
      return;
  }
}

// Handles a stroke before the boss is beaten. The first accepted one also opens the attack phase;
// each accepted one, the first included, counts as a hit.
void BossItem::BeAttacked(hr::Vec2 v) {
  const GameBossSetting& gb = Setting().BossSetting;
  double now = hr::Time::UnscaledTime();
  // Unscaled time keeps the cooldown the same length while the level is slowed. With an interval
  // of 0.1, a hit at 5.00 makes a stroke at 5.05 void. A refused stroke does not extend the wait,
  // since AttackedTime is left alone.
  if (now < AttackedTime + AttackedInterval || v.Length() < gb.SwipeDelta) return;
  const BossSetting* s = bossSetting();
  hr::Rigidbody2D* body = GetRigidbody();
  hr::Camera* cam = GameCam();
  if (!Attacking) {
    if (s && !s->ScreenEffect.empty())
      if (hr::Node* fx = hr::NodeTemplate::Instantiate(s->ScreenEffect.path))
        screenEffect = fx->GetComponentInChildren<BossScreenEffect>();
    Attacking = true;
    // Saved before Stop clears it; an escaping boss gets this velocity back in AttackTimeHandler.
    originVelocity = body->velocity();
    body->SetGravityScale(0);
    body->Stop();
    AttackTimer = TimerObj::PlayOne(s ? s->AttactDuration : 1.0f, {this, &BossItem::AttackTimeHandler}, true, true);
    if (cam) {
      hr::Vec3 b = node()->position();
      float z = Setting().CameraData.position.z;
      // Earlier camera tweens are dropped so that they do not compete with the zoom onto the boss.
      hr::Tweens::Kill(cam->node());
      hr::Tweens::Kill(cam);
      hr::Tweens::Move(cam->node(), {b.x, b.y, z}, 0.2f)->SetEase(hr::Ease::InQuart)->SetUpdate(true);
      hr::Ref<BossItem> self(this);
      CameraSize(cam, gb.CameraSizeMulti * (s ? s->size : 1.0f), 0.2f)
          ->SetEase(hr::Ease::InQuart)
          ->SetUpdate(true)
          ->OnComplete([self] {
            // The zoom may finish after the boss is gone or the fight is over. Starting the drift
            // then would put the camera under a root that ReleaseCamera has already had its chance
            // to remove.
            if (BossItem* boss = self.Get(); boss && !boss->IsBossOver) boss->StartCameraDrift();
          });
    }
    // When the tutorial accepts the step, the countdown is held so the player can learn to strike
    // without losing time. The tenth counted hit releases it at the end of this method.
    if (Game6Pending() && BossTutorial::Current().InitGame_6(node()->position())) {
      OpenTutorial6 = true;
      if (AttackTimer) AttackTimer->Pause();
    }
  }
  BossCombo();
  AttackedTime = now;
  // Raised before the fade and the picture are chosen, so both show the hit just made: hit 3 of 10
  // fades to 0.3.
  ++AttackedCounter;
  AttackedParticle();
  if (screenEffect) screenEffect->TweenFade(static_cast<float>(AttackedCounter) / static_cast<float>(AttackedSum));
  PlayAudio();
  // While the boss is still shaking, another hit does not stack a second shake on the boss or the
  // camera.
  if (!hr::Tweens::IsTweening(node())) {
    if (cam) hr::Tweens::ShakePosition(cam->node(), 0.15f, {0.08f, 0.08f, 0.08f}, 50, 90)->SetUpdate(true);
    hr::Vec2 n = v.Normalized() * 0.2f;
    hr::Tweens::ShakePosition(node(), 0.15f, {n.x, n.y, 0}, 10, 90)->SetUpdate(true);
    hr::Tweens::ShakeRotation(node(), 0.15f, 40, 20, 90)->SetUpdate(true);
  }
  // Exists only once the zoom has finished. Each hit lets the drift run at full speed and brakes
  // it back to 0.02 within 0.05 seconds.
  if (AutoBlendMove* drift = autoBlendMove.Get()) {
    hr::Ref<AutoBlendMove> d(drift);
    hr::Tweens::Value(1.0f, 0.02f, 0.05f, [d](float x) {
      if (d) d->SetTimeScale(x);
    })->SetTarget(drift)->SetUpdate(true);
  }
  Vibration::Vibrate(VibrateEvent::BossHit);
  if (s) ShowPicture(DamagePicture(AttackedCounter, AttackedSum, static_cast<int>(s->sprites.size())));
  if (Game6Pending() && AttackedCounter > 9 && AttackTimer && AttackTimer->status() == TimerStatus::pausing) {
    AttackTimer->Play();
    OpenTutorial6 = false;
    BossTutorial::Current().CloseGame_6();
  }
}

// Puts the camera under a new root that carries the drift, so the drift and the hit shakes, which
// act on the camera's own node, work on separate nodes. A drift that already exists is kept, and
// ReleaseCamera undoes the arrangement.
void BossItem::StartCameraDrift() {
  hr::Camera* cam = GameCam();
  if (!cam || autoBlendMove) return;
  hr::Node* camRoot = hr::Node::Create("CamRoot");
  camRoot->SetPosition(cam->node()->position());
  cam->node()->SetParent(camRoot, true);
  const GameBossSetting& gb = Setting().BossSetting;
  // The drift builds its two moves when it starts, at the slow time scale it is given here.
  auto* drift = camRoot->AddComponent<AutoBlendMove>();
  drift->data1 = gb.blendMoveData1;
  drift->data2 = gb.blendMoveData2;
  drift->SetTimeScale(0.02f);
  autoBlendMove = drift;
}

void BossItem::AttackTimeHandler(TimerObj* timer) {
  if (timer->status() != TimerStatus::ended || IsBossOver) return;
  hr::Rigidbody2D* body = GetRigidbody();
  // Too few hits: with 10 needed, 9 let the boss go. It resumes its old flight, protected from
  // strokes, and stays in play until a fence removes it. Clearing Attacking matters, because the
  // failure fence ignores a boss that is still under attack.
  if (AttackedCounter < AttackedSum) {
    body->SetVelocity(originVelocity);
    body->SetGravityScale(1);
    Attacking = false;
    isProtected = true;
    BossOver();
    return;
  }
  // The boss is beaten. Collisions are off for 0.1 seconds, which separates the run of hits from
  // the finishing stroke. Attacking stays set, so LateUpdate goes on limiting the camera.
  canCollide = false;
  BeBeat = true;
  // Loops without end; FatalBlow stops it by killing the node's tweens.
  hr::Tweens::ShakeRotation(node(), 1.0f, 20, 2, 90, false)->SetLoops(-1)->SetUpdate(true);
  hr::Ref<BossItem> self(this);
  hr::Tweens::DelayedCall(0.1f, [self] {
    if (self) self->canCollide = true;
  }, true);
  AttackTimer = nullptr;
  // If no finishing stroke comes within 3 seconds, the guide shows the way to the truck, or
  // straight left when no truck is found.
  Tutorial7Timer = TimerObj::PlayOne(3.0f, [self](TimerObj* t) {
    BossItem* boss = self.Get();
    if (!boss || t->status() != TimerStatus::ended) return;
    boss->OpenTutorial7 = true;
    hr::Vec3 b = boss->node()->position();
    hr::Vec2 toTruck{-1, 0};
    if (auto truck = TruckPoint()) toTruck = (*truck - hr::Vec2{b.x, b.y}).Normalized();
    BossTutorial::Current().InitGame_7(b, toTruck);
  }, true, true);
}

void BossItem::FatalBlow(hr::Vec2 v) {
  const GameBossSetting& gb = Setting().BossSetting;
  // A stroke that is too short or points the wrong way changes nothing, so the player can try
  // again.
  if (flung_ || !IsFinishingStroke(v, gb.SwipeDelta)) return;
  flung_ = true;
  GameLogicController* level = Level();
  if (level) level->SetTimeScale(0.08f);
  const BossSetting* s = bossSetting();
  hr::Vec3 b = node()->position();
  if (s && !s->BossGhostParticle.empty())
    if (hr::Node* ghost = hr::NodeTemplate::Instantiate(s->BossGhostParticle.path)) {
      ghost->SetPosition({b.x, b.y, ghost->position().z});
      BeBeatEffect = ghost;
    }
  if (screenEffect) screenEffect->CloseEffect();
  // Shuts out further strokes through CanAttack. The success fence does not ask CanAttack, so the
  // catch still counts.
  isProtected = true;
  // The endless shake has to stop before the rotation is reset, or it would tilt the boss again.
  hr::Tweens::Kill(node());
  node()->SetRotation(0);
  hr::Rigidbody2D* body = GetRigidbody();
  body->SetGravityScale(1);
  hr::Vec2 target = TruckPoint().value_or(hr::Vec2{b.x - 1, b.y});
  hr::Vec2 dir = (target - hr::Vec2{b.x, b.y}).Normalized();
  // The stroke supplies only the strength, and the direction is towards the truck. From (2, 3) to
  // a truck at (-1, -1) the direction is (-0.6, -0.8), so a strength of 10 gives an impulse of
  // (-6, -8).
  body->AddImpulse(dir * CalcRealForce(v).Length());
  BossCombo();
  if (s) ShowSprite(s->BeBeatSprite);
  hr::Ref<BossItem> self(this);
  if (hr::Camera* cam = GameCam()) {
    auto seq = hr::Tweens::Sequence();
    // The shake runs inside the 0.4 second zoom, and a 0.2 second pause follows, so BossOver comes
    // after 0.6 seconds. Without a camera it is called at once.
    seq->Append(CameraSize(cam, gb.LastCameraSizeMulti * (s ? s->size : 1.0f), 0.4f)->SetEase(hr::Ease::OutQuart));
    seq->Join(hr::Tweens::ShakePosition(cam->node(), 0.2f, {0.1f, 0.1f, 0.1f}, 30, 90));
    seq->AppendInterval(0.2f);
    seq->AppendCallback([self] {
      if (self) self->BossOver();
    });
    seq->SetUpdate(true)->SetTarget(this);
  } else {
    BossOver();
  }
  // Stopped so that the guide cannot open after the blow it asks for.
  if (Tutorial7Timer) Tutorial7Timer->Stop(true);
  Tutorial7Timer = nullptr;
  if (OpenTutorial7) BossTutorial::Current().CloseGame_7();
  OpenTutorial7 = false;
  if (s && !s->BeBeatClip.empty()) {
    GameMain* root = GameMain::instance();
    if (AudioMgr* audio = root ? root->GetAudioMgr() : nullptr) {
      auto library = AudioMgr::SynthesisedLibrary();
      auto it = library->find(s->BeBeatClip.name);
      if (it != library->end()) audio->PlayOneShot(it->second, 1.0f);
    }
  }
}

// Does nothing without a drift, so both BossOver and DestroyItem may call it. The camera leaves
// the root before the root is destroyed, so that it is not removed along with it.
void BossItem::ReleaseCamera() {
  AutoBlendMove* drift = autoBlendMove.Get();
  if (!drift) return;
  hr::Node* camRoot = drift->node();
  drift->Destroy();
  if (hr::Camera* cam = GameCam(); cam && cam->node()->parent() == camRoot) cam->node()->SetParent(nullptr, true);
  hr::Node::Destroy(camRoot);
  autoBlendMove = nullptr;
}

// Reached from an escape, a fence or the end of the finishing sequence, whichever comes first;
// later calls return at once.
void BossItem::BossOver() {
  if (IsBossOver) return;
  IsBossOver = true;
  if (screenEffect) screenEffect->CloseEffect();
  ReleaseCamera();
  const GameSetting& gs = Setting();
  if (GameLogicController* level = Level()) {
    level->KillBoss();
    level->SetTimeScale(gs.GameSpeed);
  }
  if (hr::Camera* cam = GameCam()) {
    hr::Tweens::Kill(cam);
    hr::Tweens::Move(cam->node(), gs.CameraData.position, 0.2f)->SetUpdate(true);
    CameraSize(cam, gs.CameraData.OrthoSize, 0.2f)->SetUpdate(true);
  }
}

void BossItem::Update() {
  // Does not use Level(), which would log an error on every frame without a controller.
  GameLogicController* level = GameMain::instance() ? GameMain::instance()->GetLogicController() : nullptr;
  if (!level) return;
  bool paused = level->PauseDepth() > 0;
  // Acts only when the pause state changes, so the timers are held or released once per pause.
  if (paused == heldByPause_) return;
  heldByPause_ = paused;
  hr::Ref<TimerObj>* timers[] = {&AttackTimer, &Tutorial7Timer};
  for (size_t i = 0; i < 2; ++i) {
    TimerObj* t = timers[i]->Get();
    if (paused) {
      // Only what runs now is held, so a countdown the guide holds stays held.
      pausedByLevel_[i] = t && t->status() == TimerStatus::playing;
      if (pausedByLevel_[i]) t->Pause();
    } else if (pausedByLevel_[i]) {
      pausedByLevel_[i] = false;
      // Resumes only a timer that this method paused and that is still paused.
      if (t && t->status() == TimerStatus::pausing) t->Play();
    }
  }
}

// Keeps the zoomed view inside the home view, whatever the moves and shakes did. With a home size
// of 5, a current size of 3 and an aspect of 0.5, the camera may stray 2 units vertically and 1
// horizontally. If it is zoomed out past home, the slack is 0 and it is held at the home centre.
void BossItem::LateUpdate() {
  if (!Attacking && !flung_) return;
  hr::Camera* cam = GameCam();
  if (!cam) return;
  const CameraData& home = Setting().CameraData;
  if (home.OrthoSize <= 0 || cam->size <= 0) return;
  hr::Vec2 view = Sprite2DHelper::Get2DViewSize(cam);
  float aspect = view.x / view.y;
  float slackY = std::max(0.0f, home.OrthoSize - cam->size);
  float slackX = slackY * aspect;
  hr::Vec3 p = cam->node()->position();
  hr::Vec3 clamped{std::clamp(p.x, home.position.x - slackX, home.position.x + slackX),
                   std::clamp(p.y, home.position.y - slackY, home.position.y + slackY), p.z};
  if (clamped.x != p.x || clamped.y != p.y) cam->node()->SetPosition(clamped);
}

void BossItem::DestroyItem() {
  // Checked before the base call, which sets the flag itself.
  if (destroyed) return;
  AbstractItem::DestroyItem();
  if (BossScreenEffect* fx = screenEffect.Get()) hr::Node::Destroy(fx->node());
  screenEffect = nullptr;
  ReleaseCamera();
  // Removed before its fight ended (the level was left or started over): the camera goes home at
  // once, so the next level does not open zoomed onto an empty spot.
  if (!IsBossOver && (Attacking || flung_))
    if (hr::Camera* cam = GameCam()) {
      const CameraData& home = Setting().CameraData;
      hr::Tweens::Kill(cam);
      hr::Tweens::Kill(cam->node());
      cam->node()->SetPosition(home.position);
      cam->size = home.OrthoSize;
    }
  if (hr::Node* ghost = BeBeatEffect.Get()) hr::Node::Destroy(ghost);
  BeBeatEffect = nullptr;
  // Both countdowns end with the boss, so neither goes on to change a fight that no longer exists.
  if (AttackTimer) AttackTimer->Stop(true);
  if (Tutorial7Timer) Tutorial7Timer->Stop(true);
}

void BossItem::OnDestroy() {
  // However the boss goes (flung into the truck, fallen out, or the level lost or left around
  // it), no step of its fight stays on screen over what comes next.
  if (OpenTutorial6 || OpenTutorial7) BossTutorial::Current().BossGone();
  // Cleared after the tutorial has been told, so the same steps are not reported again.
  OpenTutorial6 = OpenTutorial7 = false;
  AbstractItem::OnDestroy();
}

}  // namespace hayride
