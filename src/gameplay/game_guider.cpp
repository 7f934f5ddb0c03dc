#include "gameplay/game_guider.h"

#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "engine/node.h"
#include "gameplay/colliders/game_colliders.h"
#include "gameplay/features/feature_manager.h"
#include "gameplay/items/abstract_item.h"
#include "gameplay/items/enemy_item.h"
#include "util/timer_obj.h"

namespace hayride {

namespace {

// While the guide waits for a shielded item to clear the launch zone, it looks again this often.
constexpr float kRecheck = 0.1f;


float GameSpeed() {
  GameMain* root = GameMain::instance();
  return root ? root->GetGameSetting().GameSpeed : 1.0f;
}

}  // namespace

GameGuider::GameGuider(GameLogicController& level, GuideOverlay& overlay, bool game1, bool game3, bool game4)
    : Game_Guide1(game1),
      Game_Guide1_1(game1),
      Game_Guide3(game3),
      Game_Guide4(game4),
      level_(level),
      overlay_(overlay),
      alive_(std::make_shared<GameGuider*>(this)) {
  level_.AddOnChange_HP({this, &GameGuider::OnHp});
  level_.AddOnChange_GameScore({this, &GameGuider::OnScore});
  level_.AddOnSpawnHandler({this, &GameGuider::OnSpawn});
  level_.AddOnSwipeTrigger({this, &GameGuider::OnSwipe});
  if (game1) level_.LockProgress(true);
}

GameGuider::~GameGuider() {
  level_.RemoveOnChange_HP({this, &GameGuider::OnHp});
  level_.RemoveOnChange_GameScore({this, &GameGuider::OnScore});
  level_.RemoveOnSpawnHandler({this, &GameGuider::OnSpawn});
  level_.RemoveOnSwipeTrigger({this, &GameGuider::OnSwipe});
  alive_.reset();
  StopTimer(armTimer_);
  if (detached_) {
    StopTimer(tipTimer_);
    return;
  }
  if (AbstractItem* item = armed_.Get()) item->isProtected = false;
  Disarm();
  // The rescue tip counts as seen once its guide has been passed: nothing would ever show it
  // again, as its guide is done.
  bool tipDue = tipTimer_.IsAlive() || tipShowing_;
  StopTimer(tipTimer_);
  overlay_.CloseLevelSteps();
  if (tipDue) overlay_.CloseGame_5();
  // A run that ends under the guide's pause (the level was settled or left) gives it back, so
  // the pause stack holds only what the player paused.
  Resume();
}

void GameGuider::StopTimer(hr::Ref<TimerObj>& timer) {
  if (TimerObj* t = timer.Get()) {
    timer = nullptr;
    t->Stop(true);
  }
}

AbstractItem* GameGuider::PointedItem() const {
  return showing_ && pausing_ && armed_.IsAlive() && !armed_->IsDestroyed() ? armed_.Get() : nullptr;
}

hr::Vec2 GameGuider::TowardTruck(hr::Vec3 from) const {
  hr::Vec2 truck{-8, -2};
  GameMain* root = GameMain::instance();
  hr::Node* field = root ? root->GetGameSceneObj() : nullptr;
  if (auto* fence = field ? field->GetComponentInChildren<SuccessFenceCollider>() : nullptr) {
    truck = fence->node()->position().xy();
  } else if (hr::Node* car = root ? root->GetCarRoot() : nullptr) {
    truck = car->position().xy();
  }
  hr::Vec2 d = truck - from.xy();
  return d.Length() > 1e-4f ? d.Normalized() : hr::Vec2{-1, 0};
}

// --- notifications ----------------------------------------------------------------------------

void GameGuider::OnSpawn(AbstractItem* item) {
  // One guide at a time: an item launched while another is explained goes unremarked.
  if (!item || armed_.IsAlive() || armedStep_ != Step::None) return;
  ColliderType type = item->GetColliderType();
  if (Game_Guide1 && type == ColliderType::Enemy) {
    Now_Guide1 = true;
    level_.PauseSpawn();
    Arm(item, Step::Enemy1);
  } else if (Game_Guide1_1 && !Game_Guide1 && type == ColliderType::Enemy) {
    Now_Guide1_1 = true;
    level_.PauseSpawn();
    Arm(item, Step::Enemy8);
  } else if (Game_Guide3 && type == ColliderType::SlowProp && !Now_Guide1 && !Now_Guide1_1) {
    Arm(item, Step::Slow);
  } else if (Game_Guide4 && type == ColliderType::ResuceProp && !Now_Guide1 && !Now_Guide1_1) {
    Arm(item, Step::Rescue);
  }
}

void GameGuider::Arm(AbstractItem* item, Step step) {
  armed_ = item;
  armedStep_ = step;
  item->isProtected = true;
  item->RegistOnDestroy({this, &GameGuider::OnArmedGone});
  StopTimer(armTimer_);
  armTimer_ = TimerObj::PlayOne(kShowDelay, {this, &GameGuider::OnArmTimer}, false, true);
}

void GameGuider::OnArmTimer(TimerObj* timer) {
  if (timer != armTimer_.Get() || timer->status() != TimerStatus::ended) return;
  armTimer_ = nullptr;
  AbstractItem* item = armed_.Get();
  if (!item || item->IsDestroyed() || item->IsMarkedForDestroy()) {
    // Gone before it could be shown (a bomb, the field cleared): the next one is shown instead.
    Step step = armedStep_;
    Disarm();
    if (step == Step::Enemy1) Now_Guide1 = false;
    if (step == Step::Enemy8) Now_Guide1_1 = false;
    if (step == Step::Enemy1 || step == Step::Enemy8) level_.RestoreSpawn();
    return;
  }
  if (!item->LeftSpawnPoint()) {
    // Still inside the launch zone a swipe cannot reach it: pausing now would leave the player
    // nothing to do. Wait until it is out.
    armTimer_ = TimerObj::PlayOne(kRecheck, {this, &GameGuider::OnArmTimer}, false, true);
    return;
  }
  Pause();
  hr::Vec3 at = item->node()->position();
  hr::Vec2 dir = TowardTruck(at);
  switch (armedStep_) {
    case Step::Enemy1: overlay_.InitGame_1(at, dir); break;
    case Step::Enemy8: overlay_.InitGame_8(at, dir); break;
    case Step::Slow: overlay_.InitGame_3(at, item->node()->rotation(), dir); break;
    case Step::Rescue: overlay_.InitGame_4(at, item->node()->rotation(), dir); break;
    case Step::None: break;
  }
  showing_ = true;
  item->isProtected = false;
}

void GameGuider::OnSwipe(AbsGameCollider* collider) {
  if (!collider || collider == lastCollider.Get()) return;
  lastCollider = collider;
  Answer(collider);
}

void GameGuider::OnArmedGone(AbstractItem* item) {
  if (!item || item != armed_.Get() || !showing_) return;
  ColliderType type = item->GetColliderType();
  if (type == ColliderType::SlowProp || type == ColliderType::ResuceProp) {
    Answer(item);
    return;
  }
  // A pointed animal gone under the pause (the field was cleared): the guide comes again for
  // the next one rather than hold the level.
  Step step = armedStep_;
  CloseShown();
  Resume();
  if (step == Step::Enemy1) {
    overlay_.CloseGame_1();
    Now_Guide1 = false;
  } else if (step == Step::Enemy8) {
    overlay_.CloseGame_8();
    Now_Guide1_1 = false;
  }
  level_.RestoreSpawn();
}

void GameGuider::Answer(AbsGameCollider* collider) {
  // Only a guide on screen is answered: a swipe at another moment must not resume a level the
  // guide never paused.
  if (!showing_) return;
  ColliderType type = collider->GetColliderType();
  Step step = armedStep_;
  if (step == Step::Enemy1 && Game_Guide1 && type == ColliderType::Enemy) {
    CloseShown();
    level_.SetTimeScale(GameSpeed());
    Resume();
    overlay_.CloseGame_1();
    level_.PauseSpawn();
  } else if (step == Step::Enemy8 && Game_Guide1_1 && type == ColliderType::Enemy) {
    CloseShown();
    level_.SetTimeScale(GameSpeed());
    Resume();
    overlay_.CloseGame_8();
    level_.PauseSpawn();
  } else if (step == Step::Slow && Game_Guide3 && type == ColliderType::SlowProp) {
    CloseShown();
    Resume();
    // The power-up's slow motion may have begun under the pause, whose end put the speed back.
    auto* slow = dynamic_cast<TimeScaleFeature*>(
        level_.GetFeatureManager().GetFeatureObj(FeatureManager::FeatureType::TimeScale));
    if (slow && slow->enable) level_.SetTimeScale(slow->speed);
    overlay_.CloseGame_3();
    Game_Guide3 = false;
  } else if (step == Step::Rescue && Game_Guide4 && type == ColliderType::ResuceProp) {
    CloseShown();
    level_.SetTimeScale(GameSpeed());
    Resume();
    overlay_.CloseGame_4();
    Game_Guide4 = false;
    StopTimer(tipTimer_);
    tipTimer_ = TimerObj::PlayOne(kRescueTipDelay, {this, &GameGuider::OnTipTimer}, true, true);
  }
}

void GameGuider::CloseShown() {
  showing_ = false;
  Disarm();
}

void GameGuider::Disarm() {
  AbstractItem* item = armed_.Get();
  if (item && !item->IsDestroyed()) item->RemoveOnDestroy({this, &GameGuider::OnArmedGone});
  armed_ = nullptr;
  armedStep_ = Step::None;
}

void GameGuider::OnTipTimer(TimerObj* timer) {
  if (timer != tipTimer_.Get() || timer->status() != TimerStatus::ended) return;
  tipTimer_ = nullptr;
  tipShowing_ = true;
  std::weak_ptr<GameGuider*> alive = alive_;
  overlay_.InitGame_5([alive] {
    if (auto self = alive.lock()) (*self)->tipShowing_ = false;
  });
}

void GameGuider::OnHp(int, int, bool) {
  // An animal reached a fence: while an animal guide is still to be passed, the next one may
  // come (and is pointed at in its turn). Not while a guide waits for its item or is on screen.
  if ((Game_Guide1 || Game_Guide1_1) && armedStep_ == Step::None) level_.RestoreSpawn();
}

void GameGuider::OnScore(int64_t, int64_t) {
  if (Now_Guide1) {
    Now_Guide1 = false;
    Game_Guide1 = false;
    level_.RestoreSpawn();
  } else if (Now_Guide1_1) {
    Now_Guide1_1 = false;
    Game_Guide1_1 = false;
    Pause();
    std::weak_ptr<GameGuider*> alive = alive_;
    overlay_.InitGame_2([alive] {
      auto self = alive.lock();
      if (!self) return;
      GameGuider& g = **self;
      g.Resume();
      g.level_.RestoreSpawn();
      g.level_.LockProgress(false);
    });
  }
}

// --- the guide's pause ------------------------------------------------------------------------

void GameGuider::Pause() {
  if (pausing_) return;
  pausing_ = true;
  level_.PasueGame();
}

void GameGuider::Resume() {
  if (!pausing_) return;
  pausing_ = false;
  if (level_.PauseDepth() > 0) level_.RestoreGame();
}

}  // namespace hayride
