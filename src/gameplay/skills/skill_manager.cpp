#include "gameplay/skills/skill_manager.h"

#include <stdexcept>
#include <string>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "data/user_data.h"
#include "economy/attribute.h"
#include "economy/product.h"
#include "economy/store.h"
#include "engine/render/camera.h"
#include "gameplay/skills/button_skills.h"
#include "gameplay/skills/swipe_skill.h"
#include "util/sprite2d_helper.h"

namespace hayride {

namespace {

GameMain& Root() {
  GameMain* root = GameMain::instance();
  if (!root) throw std::logic_error("the weapon manager needs the game root");
  return *root;
}

// The level of a weapon the user owns, (1, 1) for one the record does not list.
SkillLvData LevelOf(const UserData& user, int productId) {
  const SkillLvData* lv = user.SkillsLevel().Find(productId);
  return lv ? *lv : SkillLvData{};
}

bool Ended(const TimerObj* timer) {
  return timer->status() == TimerStatus::ended || timer->status() == TimerStatus::stop;
}

}  // namespace

SkillManager::SkillManager() = default;

const SkillProduct* SkillManager::curSkillProduct() {
  const auto& list = GetAllSkils();
  if (curSkillProductId < 0 || curSkillProductId >= static_cast<int>(list.size())) return nullptr;
  return &list[static_cast<size_t>(curSkillProductId)];
}

AbstractSkill* SkillManager::SkillFactory(int productId, hr::Vec2 position, const SkillParms& parms) {
  const GameSetting& gs = Root().GetGameSetting();
  // First match wins: the pat, the swipe, the basket, the gravity gun.
  if (productId == gs.patSkill.ProductId)
    return AbstractSkill::SkillFactory<PatSkill>(position, parms, &gs.patSkill);
  if (productId == gs.swipeSkillSetting.ProductId)
    return AbstractSkill::SkillFactory<SwipeSkill>(position, parms, &gs.swipeSkillSetting);
  if (productId == gs.basketSkillSetting.ProductId)
    return AbstractSkill::SkillFactory<BasketSill>(position, parms, &gs.basketSkillSetting);
  if (productId == gs.gravityGun.ProductId) {
    // The gun stands at the right edge of the view and fires across it.
    hr::Camera* cam = Root().GameCamera();
    float half = cam ? Sprite2DHelper::Get2DViewSize(cam).x * 0.5f : 0.0f;
    return AbstractSkill::SkillFactory<GravityGunSKill>({half, 0}, parms, &gs.gravityGun);
  }
  return nullptr;
}

TimerObj* SkillManager::ActiveSkill(int skillId, TimerObj::Action handler) {
  GameMain& root = Root();
  const SkillProduct& product = root.GetGoldStore()->GetSkillProduct(skillId);
  // A weapon still active ends first, so its timer cannot later end the new one and its bonus
  // is removed.
  StopSKill();
  curSkillProductId = product.id;
  SkillLvData lv = LevelOf(*root.GetUserData(), product.id);
  float duration = product.durationProduct.durationCurve.Evaluate(static_cast<float>(lv.durationLv)) *
                   product.durationProduct.duration;
  float size = product.sizeProduct.sizeCurve.Evaluate(static_cast<float>(lv.sizeLv)) * product.sizeProduct.size;
  SkillParms parms{hr::Vec3{}, duration, size};
  curSkill = SkillFactory(product.id, {0, 0}, parms);

  bool singleShot = dynamic_cast<BaseTimesSkill*>(curSkill.Get()) != nullptr;
  TimerObj* timer = TimerObj::CreateOne(singleShot ? 0.2f : duration,
                                        TimerObj::Action(this, &SkillManager::SkillTimerHandler),
                                        /*unTimeScale=*/true, /*autoDestroy=*/true, /*loop=*/false);
  // The product's bonus counts with the weapon's own timer: it starts when the weapon starts
  // counting (its first use) and is removed exactly once when the timer ends or is stopped, so
  // it lasts the weapon's duration and never adds up over activations.
  if (auto op = product.attributeItem.AttributeOperator) {
    auto applied = std::make_shared<int>(0);  // 0 not yet, 1 applied, 2 removed
    timer->RegistTimerEvent([op, applied](TimerObj* t) {
      if (*applied == 0 && t->status() == TimerStatus::playing) {
        *applied = 1;
        op->Execute();
      } else if (*applied == 1 && Ended(t)) {
        *applied = 2;
        op->BreakUp();
      }
    });
  }
  if (singleShot) timer->Play();
  if (handler) timer->RegistTimerEvent(std::move(handler));
  activeTimer = timer;
  return timer;
}

void SkillManager::SkillTimerHandler(TimerObj* timer) {
  if (!Ended(timer)) return;
  curSkillProductId = 0;
  if (AbstractSkill* skill = curSkill.Get()) skill->DestroySkill();
  curSkill = nullptr;
}

void SkillManager::UseSkill(hr::Vec2 position, const SkillParms& parms) {
  if (TimerObj* timer = activeTimer.Get()) {
    if (timer->status() == TimerStatus::prepared)
      timer->Play();
    else if (timer->status() == TimerStatus::pausing)
      return;
  }
  AbstractSkill* skill = curSkill.Get();
  if (skill && !skill->IsGone()) {
    skill->UpdateSkill(parms);
    return;
  }
  curSkill = SkillFactory(curSkillProductId, position, parms);
}

void SkillManager::ResetSkill() {
  if (dynamic_cast<SwipeSkill*>(curSkill.Get())) curSkill = nullptr;
}

void SkillManager::StopSKill() {
  // A timer that is already over stays over: its handlers heard the end once.
  TimerObj* timer = activeTimer.Get();
  if (!timer || timer->IsMarkedForDestroy() || timer->status() == TimerStatus::stop ||
      timer->status() == TimerStatus::ended || timer->status() == TimerStatus::destroy)
    return;
  timer->Stop(true);
}

void SkillManager::PauseSkill() {
  if (TimerObj* timer = activeTimer.Get()) timer->Pause();
}

void SkillManager::RestoreSKill() {
  if (TimerObj* timer = activeTimer.Get()) timer->Play();
}

void SkillManager::ChangeSkill(int skillId) { Root().GetUserData()->ApplySkill(skillId); }

StoreReceipt SkillManager::BuySkillSizeLv(int skillId) {
  GameMain& root = Root();
  auto user = root.GetUserData();
  StoreReceipt r = root.GetGoldStore()->BuySkillSizeLv(*user, skillId, LevelOf(*user, skillId).sizeLv + 1);
  if (r == StoreReceipt::successed) user->UpgradeSkillSize(skillId);
  return r;
}

StoreReceipt SkillManager::BuySkillDurationLv(int skillId) {
  GameMain& root = Root();
  auto user = root.GetUserData();
  StoreReceipt r =
      root.GetGoldStore()->BuySkillDurationLv(*user, skillId, LevelOf(*user, skillId).durationLv + 1);
  if (r == StoreReceipt::successed) user->UpgradeSkillDuration(skillId);
  return r;
}

void SkillManager::UnlockSkill(int skillId) { Root().GetUserData()->UnlockSkill(skillId); }

int64_t SkillManager::GetSkillSizePrice(int skillId) {
  const SkillProduct& p = GetSkill(skillId);
  int next = LevelOf(*Root().GetUserData(), skillId).sizeLv + 1;
  return static_cast<int64_t>(static_cast<double>(p.sizeProduct.GetDiscount_WhichNum(next)) * p.sizeProduct.price);
}

int64_t SkillManager::GetSkillDurationPrice(int skillId) {
  const SkillProduct& p = GetSkill(skillId);
  int next = LevelOf(*Root().GetUserData(), skillId).durationLv + 1;
  return static_cast<int64_t>(static_cast<double>(p.durationProduct.GetDiscount_WhichNum(next)) *
                              p.durationProduct.price);
}

const std::vector<SkillProduct>& SkillManager::GetAllSkils() {
  return Root().GetGoldStore()->setting().skills;
}

const SkillProduct& SkillManager::GetSkill(int skillId) { return Root().GetGoldStore()->GetSkillProduct(skillId); }

const SkillProduct* SkillManager::GetCurSkill() {
  int id = Root().GetUserData()->CurSkillId();
  if (id <= 0) return nullptr;
  // A stored id the store does not know (older or damaged data) selects nothing.
  const auto& all = GetAllSkils();
  if (id >= static_cast<int>(all.size())) {
    Debuger::LogError("the selected weapon " + std::to_string(id) + " is not in the store");
    return nullptr;
  }
  return &all[static_cast<size_t>(id)];
}

}  // namespace hayride
