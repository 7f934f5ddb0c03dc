/*
 * Turns collider contacts into an enemy's fate: pushed, lost with its punishment, or counted at
 * the truck. InitItem binds the farm animal's stage to data, and OnGameTrigger then picks the
 * reaction from the other collider's type. canSuccessTrigger and HarshFailure carry the result of
 * one contact to the next: a hit sets the first and clears the second, and the fences read them
 * later. Both the lost and the scoring path end in DestroyItem.
 */
#include "gameplay/items/enemy_item.h"

#include <cmath>

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/render/sprite_renderer.h"
#include "farm/game_farm.h"
#include "gameplay/colliders/game_colliders.h"
#include "gameplay/items/item_art.h"
#include "services/vibration.h"
#include "util/sprite2d_helper.h"
#include "util/timer_obj.h"

namespace hayride {

namespace {

// Callers test the result for null and go on with their own cleanup, so an item is still destroyed
// when there is no level to report to.
GameLogicController* Level() {
  GameMain* root = GameMain::instance();
  GameLogicController* level = root ? root->GetLogicController() : nullptr;
  if (!level) Debuger::LogError("an item reported to a level that has no controller");
  return level;
}

const EnemyStageSetting& StageOf(const EnemySetting& s, AnimalStage stage) {
  switch (stage) {
    case AnimalStage::Stage2: return s.stage2;
    case AnimalStage::Stage3: return s.stage3;
    case AnimalStage::none:
    case AnimalStage::Stage1: break;
  }
  return s.stage1;
}

}  // namespace

void EnemyItem::InitItem() {
  // Cleared first, so an early return leaves data.stage null; the point getters then give 0 and
  // BeAttacked changes no picture.
  data = {};
  HarshFailure = true;
  burnNum = 0;
  const EnemySetting* s = GetSetting<EnemySetting>();
  if (!s) {
    Debuger::LogError(this, "an enemy without an enemy setting");
    return;
  }
  GetRigidbody()->SetMass(s->mass);
  data.productId = s->ProductId;
  GameMain* root = GameMain::instance();
  GameFarm* farm = root ? root->GetGameFarm() : nullptr;
  // Without a farm the enemy stays at stage 1 and its points stay as the setting holds them, since
  // SetUpPoints is skipped.
  AnimalStage stage = AnimalStage::Stage1;
  const EnemyStageSetting* e = &s->stage1;
  if (farm) {
    const FarmAnimal& animal = farm->GetAnimal(s->ProductId);
    stage = farm->GetAnimalStage(animal);
    e = &StageOf(*s, stage);
    const AnimalStageData& a = farm->GetAnimalStageData(animal);
    // This works on the stage inside the setting, not on a copy, and data.stage keeps pointing
    // there, so the setting must outlive the enemy.
    e->SetUpPoints(a.scoreMulti, animal.score, a.punishHpMulti, animal.punishScore);
  }
  data.stage = e;
  ShowSprite(e->spriteNormal, e->size);
}

// size is a diameter: 1.5 gives the circle collider a radius of 0.75. The collider is resized even
// without a renderer, and a picture that yields no sprite leaves the old one in place.
void EnemyItem::ShowSprite(const SpriteRef& picture, float size) {
  if (auto* circle = node()->GetComponent<hr::CircleCollider2D>()) circle->SetRadius(size * 0.5f);
  hr::SpriteRenderer* r = spriteRender.Get();
  if (!r) return;
  if (hr::SpritePtr sprite = LoadSpriteRef(picture)) r->sprite = sprite;
  r->drawSize.reset();
  float k = r->sprite ? Sprite2DHelper::ScaleSpriteToWorldSize(r->sprite.get(), size) : 1.0f;
  r->node()->SetLocalScale({k, k, 1});
}

int EnemyItem::CurrentPoint() const {
  // With PointMulti 1.5 and 5 points the product 7.5 becomes 7.
  return data.stage ? static_cast<int>(PointMulti * static_cast<float>(data.stage->point)) : 0;
}

int EnemyItem::CurrentPunishPoint() const {
  return data.stage ? static_cast<int>(PointMulti * static_cast<float>(data.stage->punishPoint)) : 0;
}

void EnemyItem::Hit(AbsGameCollider*, hr::Vec2 vector) {
  BeAttacked();
  AddForce(CalcRealForce(vector));
}

// Lets the same pat or force collider hit again after 0.2 s of real time. The enemy may be gone by
// then, so the callback tests its reference first.
void EnemyItem::ClearLastOtherSoon() {
  hr::Ref<EnemyItem> self(this);
  TimerObj::PlayOne(0.2f, [self](TimerObj* t) {
    if (t->status() == TimerStatus::ended && self) self->lastOther = nullptr;
  }, true, true);
}

void EnemyItem::Lost(bool isBomb) {
  // A reward item costs no punishment but is removed all the same.
  if (!isRewardItem) {
    if (GameLogicController* level = Level()) level->TakePoints(CurrentPunishPoint(), isBomb);
  }
  if (isBomb) AttackedParticle();
  DestroyItem();
  Vibration::Vibrate(60);
}

void EnemyItem::OnGameTrigger(AbsGameCollider*, AbsGameCollider* other) {
  // The same weapon or force collider never hits twice in a row.
  auto sameAsLast = [&]() {
    // Stores a new collider as a side effect, so call this once per contact and only after the
    // tests that must not mark it.
    if (lastOther && lastOther.Get() == other) return true;
    lastOther = other;
    return false;
  };
  hr::Vec3 p = node()->position();
  switch (other->GetColliderType()) {
    case ColliderType::swipeSkill: {
      if (sameAsLast()) return;
      hr::Vec2 v = other->GetDirectionLength({p.x, p.y});
      // A zero vector means there is nothing to push with; forgetting the collider lets its next
      // contact count.
      if (v.x == 0 && v.y == 0) {
        lastOther = nullptr;
        return;
      }
      Hit(other, v);
      return;
    }
    case ColliderType::patSkill:
    case ColliderType::forcePlane: {
      // isProtected is tested first, so a contact during protection does not mark the collider as
      // already used.
      if (isProtected || sameAsLast()) return;
      hr::Vec2 v = other->GetDirectionLength({p.x, p.y});
      if (v.x == 0 && v.y == 0) {
        lastOther = nullptr;
        return;
      }
      ClearLastOtherSoon();
      Hit(other, v);
      return;
    }
    case ColliderType::basketSkill:
      if (!isProtected) canSuccessTrigger = true;
      return;
    case ColliderType::failureFence:
      Lost(false);
      return;
    case ColliderType::harshFailureFence:
      // A basket touch alone does not clear HarshFailure; only BeAttacked does.
      if (HarshFailure) Lost(false);
      return;
    case ColliderType::successFence: {
      if (!canSuccessTrigger) return;
      if (auto* fence = dynamic_cast<SuccessFenceCollider*>(other)) fence->PlaySuccessEffect();
      // A punish item vanishes at the truck without scoring.
      if (!isPunishItem) {
        if (GameLogicController* level = Level()) {
          int point = CurrentPoint();
          level->PerfectBonuds(point, burnNum);
          level->BonudsPoints(point);
        }
      }
      DestroyItem();
      return;
    }
    case ColliderType::Gravity:
      // beAdsorb is not reset here, so this runs once per enemy. It counts as a hit but applies no
      // impulse.
      if (beAdsorb || sameAsLast()) return;
      beAdsorb = true;
      BeAttacked();
      return;
    case ColliderType::BombWave:
      Lost(true);
      return;
    default:
      return;
  }
}

void EnemyItem::BeAttacked() {
  canSuccessTrigger = true;
  HarshFailure = false;
  // A burning enemy keeps its burning picture through later hits.
  if (!isBurning && data.stage) ShowSprite(data.stage->spriteAttacked, data.stage->size);
  AttackedParticle();
  PlayAudio();
  Vibration::Vibrate(15);
  OnAttacked.Invoke();
}

void EnemyItem::AddForce(hr::Vec2 force) {
  hr::Rigidbody2D* body = GetRigidbody();
  // Stopping first makes the new flight depend on this force alone, not on the speed it had
  // before.
  body->Stop();
  body->AddImpulse(force);
  if (spriteRender) spriteRender->flipX = force.x < 0;
  node()->SetRotation(0);
}

void EnemyItem::Burning(int num) {
  if (destroyed) return;
  isBurning = true;
  burnNum = num;
  const EnemySetting* s = GetSetting<EnemySetting>();
  float size = data.stage ? data.stage->size : 1.0f;
  if (s) ShowSprite(s->spriteBurning, size);
  if (hr::Node* flame = node()->FindChild("BurningObj")) {
    flame->SetActive(true);
    // The flame follows the enemy's size: 2.5 gives a scale of 1.
    float f = size * 0.4f;
    flame->SetLocalScale({f, f, 1});
  }
}

}  // namespace hayride
