/*
 * Runs a weapon from placing to removal and watches for strokes that hit many enemies. InitSkill
 * must come first, as it sets the setting, the perfect threshold and the timer. Each contact then
 * goes through OnGameTriggerEnter to AttackEnemy, which adds to ComboEnemys and restarts
 * ComboTimer, while ComboTimerHandler drops old entries. When the list reaches perfectNum,
 * PerfectAttack sets it burning.
 */
#include "gameplay/skills/abstract_skill.h"

#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/tween.h"
#include "gameplay/items/abstract_item.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/vfx/level_screen.h"
#include "services/audio_mgr.h"
#include "services/vibration.h"
#include "util/timer_obj.h"

namespace hayride {

// Only the first parameter counts. A Vec2 of (3, 4) becomes (3, 4, 0); an empty list or another
// type gives no position.
std::optional<hr::Vec3> SkillParmPosition(const SkillParms& parms) {
  if (parms.empty()) return std::nullopt;
  if (const auto* p = std::get_if<hr::Vec3>(&parms[0])) return *p;
  if (const auto* p = std::get_if<hr::Vec2>(&parms[0])) return hr::Vec3{p->x, p->y, 0};
  return std::nullopt;
}

namespace {

// Searches a child's whole subtree before its next sibling and returns the first match; the
// starting node itself is not tested.
hr::Node* FindDescendant(hr::Node* node, std::string_view name) {
  for (const auto& child : node->Children()) {
    if (child->name() == name) return child.get();
    if (hr::Node* found = FindDescendant(child.get(), name)) return found;
  }
  return nullptr;
}

}  // namespace

bool AbstractSkill::IsGone() const {
  return isDestroy || IsMarkedForDestroy() || !node() || node()->IsMarkedForDestroy();
}


void AbstractSkill::InitSkill(hr::Vec3 position, const SkillParms& parms, const AbstractSkillSetting* s) {
  setting = s;
  node()->SetPosition(position);
  UpdateSkill(parms);
  ComboEnemys.clear();
  if (GameMain* root = GameMain::instance()) perfectNum = root->GetGameSetting().perfectAttack.PerfectNum;
  float period = setting ? setting->PerfectDuration : 1.0f;
  // The timer loops and does not destroy itself, so DestroySkill has to remove its node.
  ComboTimer = TimerObj::PlayOne(period, TimerObj::Action(this, &AbstractSkill::ComboTimerHandler),
                                 /*unTimeScale=*/true, /*autoDestroy=*/false, /*loop=*/true);
}

void AbstractSkill::UpdateSkill(const SkillParms&) {
  DrawMeshCollider();
  DrawArt();
}

void AbstractSkill::DestroySkill() {
  isDestroy = true;
  if (node()) hr::Node::Destroy(node());
  if (ComboTimer && ComboTimer->node()) hr::Node::Destroy(ComboTimer->node());
}

hr::ParticleSystem* AbstractSkill::PlayFireParticle() {
  // Found once and kept; a failed search is repeated at the next call.
  if (!fireParticle && node())
    if (hr::Node* fire = FindDescendant(node(), "FireParticle"))
      fireParticle = fire->GetComponentInChildren<hr::ParticleSystem>(true);
  if (fireParticle) fireParticle->Play();
  return fireParticle.Get();
}

void AbstractSkill::OnGameTriggerEnter(AbsGameCollider*, AbsGameCollider* other) {
  auto* item = dynamic_cast<AbstractItem*>(other);
  if (!item || !item->CanAttack()) return;
  if (GameMain* root = GameMain::instance())
    if (GameLogicController* level = root->GetLogicController()) level->SkillSwipeDelegate(item);
  if (auto* enemy = dynamic_cast<EnemyItem*>(item)) AttackEnemy(enemy);
}

// Each full period without a new enemy drops the oldest entry: with two enemies and a period of 1
// s, the list is empty after 2 s.
void AbstractSkill::ComboTimerHandler(TimerObj* timer) {
  if (timer->status() != TimerStatus::ended) return;
  if (!ComboEnemys.empty()) ComboEnemys.erase(ComboEnemys.begin());
}

void AbstractSkill::AttackEnemy(EnemyItem* enemy) {
  for (const auto& e : ComboEnemys)
    if (e.Get() == enemy) return;
  ComboEnemys.emplace_back(enemy);
  if (ComboTimer) ComboTimer->Replay();
  // Past the threshold each new enemy triggers it again: with perfectNum 3, the third hit burns 1
  // to 3 and the fourth renumbers 1 to 4.
  if (static_cast<int>(ComboEnemys.size()) >= perfectNum) PerfectAttack();
}

void AbstractSkill::PerfectAttack() {
  // Each burns with its place in the list; one that has left the field keeps its place.
  int n = 0;
  for (const auto& e : ComboEnemys) {
    ++n;
    if (EnemyItem* enemy = e.Get()) enemy->Burning(n);
  }
  PlayFireParticle();
  if (GameMain* root = GameMain::instance()) {
    if (LevelScreen* hud = LevelScreen::Shown()) hud->PerfectShow(static_cast<int>(ComboEnemys.size()));
    // A camera that is already tweening is left alone, so shakes do not pile up or disturb other
    // camera moves.
    if (hr::Camera* cam = root->GameCamera())
      if (!hr::Tweens::IsTweening(cam->node()))
        hr::Tweens::ShakePosition(cam->node(), 0.3f, {0.2f, 0.2f, 0.2f}, 20, 20, false, true)->SetUpdate(true);
    if (AudioMgr* audio = root->GetAudioMgr()) audio->PlayBurning();
  }
  Vibration::Vibrate(VibrateEvent::PerfectHit);
}

}  // namespace hayride
