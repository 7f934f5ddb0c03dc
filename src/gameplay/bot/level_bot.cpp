#include "gameplay/bot/level_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/game_scene.h"
#include "economy/game_city.h"
#include "core/settings/game_setting.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/process_memory.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "gameplay/abilities/enemy_abilities.h"
#include "gameplay/colliders/abs_game_collider.h"
#include "gameplay/game_guider.h"
#include "gameplay/items/boss_item.h"
#include "gameplay/items/enemy_item.h"
#include "economy/product.h"
#include "gameplay/items/prop_item.h"
#include "gameplay/skills/skill_manager.h"
#include "gameplay/skills/swipe_skill.h"
#include "gameplay/vfx/level_screen.h"

namespace hayride {

namespace {

hr::Ref<LevelBot> g_bot;

hr::Vec2 XY(hr::Vec3 v) { return {v.x, v.y}; }

hr::Rigidbody2D* BodyOf(const EnemyItem* e) { return e->node()->GetComponentInParent<hr::Rigidbody2D>(); }

template <class T, class F>
void ForEachInScene(F&& f) {
  for (const auto& root : hr::Engine::Current().scene().Roots())
    for (T* c : root->GetComponentsInChildren<T>()) f(c);
}

template <class T, class F>
void Each(const std::vector<T*>& list, F&& f) {
  for (T* t : list) f(t);
}

}  // namespace

namespace {
std::function<void(const BotHandEvent&)> g_observer;
// Seconds with one decimal, for the level line.
std::string PlayedSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::max(0.0, seconds));
  return text;
}
void Tell(BotHandEvent::Kind kind, hr::Vec2 from = {}, hr::Vec2 to = {}) {
  if (g_observer) g_observer({kind, from, to});
}
}  // namespace

void LevelBot::SetObserver(std::function<void(const BotHandEvent&)> observer) { g_observer = std::move(observer); }

void LevelBot::SetAutoplay(bool on) {
  if (on == IsAutoplay()) return;
  Tell(on ? BotHandEvent::Kind::On : BotHandEvent::Kind::Off);
  if (on) {
    hr::Node* n = hr::Node::Create("LevelBot");
    n->MarkPersistent();
    g_bot = n->AddComponent<LevelBot>();
    hr::Log::Info("autoplay on");
  } else {
    if (LevelBot* bot = g_bot.Get()) {
      bot->EndStroke();
      hr::Node::Destroy(bot->node());
    }
    g_bot = nullptr;
    hr::Log::Info("autoplay off");
  }
}

bool LevelBot::IsAutoplay() { return g_bot.IsAlive(); }
LevelBot* LevelBot::instance() { return g_bot.IsAlive() ? g_bot.Get() : nullptr; }

void LevelBot::Awake() {
  // Its own generator, so switching the bot on does not change what the game draws.
  hand_ = std::make_unique<BotHand>(hr::Engine::Current().config().seed ^ 0xB07B07B07ull);
}

void LevelBot::OnDestroy() {
  if (g_bot.Get() == this) g_bot = nullptr;
}

hr::Vec2 LevelBot::TruckPoint() const {
  hr::Vec2 at{};
  bool found = false;
  ForEachInScene<AbsGameCollider>([&](AbsGameCollider* c) {
    if (!found && c->GetColliderType() == ColliderType::successFence) {
      at = XY(c->node()->position());
      found = true;
    }
  });
  if (!found)
    if (GameMain* root = GameMain::instance())
      if (hr::Node* car = root->GetCarRoot()) at = XY(car->position());
  return at;
}

SwipePhysics LevelBot::Physics(EnemyItem* enemy) const {
  SwipePhysics ph;
  if (GameMain* root = GameMain::instance()) {
    const GameSetting& gs = root->GetGameSetting();
    ph.baseValue = gs.swipeSetting.baseValue;
    ph.powerMin = gs.swipeSetting.powerMin;
    ph.powerMax = gs.swipeSetting.powerMax;
    const SwipeSkillSetting& sw = gs.swipeSkillSetting;
    ph.pointDistance = sw.pointDistance;
    ph.chordMax = sw.tweenDistance > 0 ? 2 * sw.tweenDistance : ph.chordMax;
  }
  float scale = 1;
  if (hr::Rigidbody2D* body = enemy ? BodyOf(enemy) : nullptr) scale = body->gravityScale();
  ph.gravity = -hr::Engine::Current().physics().gravity().y * scale;
  return ph;
}

const LevelBot::Field& LevelBot::Look() const {
  const uint64_t frame = hr::Time::FrameCount();
  if (field_.frame == frame) return field_;
  field_.frame = frame;
  field_.enemies.clear();
  field_.bosses.clear();
  field_.bombs.clear();
  // What a player can see: the items on active nodes.
  for (AbstractItem* item : AbstractItem::All()) {
    if (!item->node() || !item->node()->IsActiveInHierarchy()) continue;
    if (auto* e = dynamic_cast<EnemyItem*>(item)) {
      field_.enemies.push_back(e);
    } else if (auto* b = dynamic_cast<BossItem*>(item)) {
      field_.bosses.push_back(b);
    } else if (auto* bomb = dynamic_cast<BombProp*>(item)) {
      field_.bombs.push_back(bomb);
    }
  }
  return field_;
}

void LevelBot::WatchField() {
  double now = hr::Time::UnscaledTime();
  std::erase_if(inView_, [](const InView& v) { return !v.enemy || v.enemy->IsDestroyed(); });
  for (EnemyItem* e : Look().enemies) {
    if (e->IsDestroyed() || !e->CanAttack()) continue;
    bool known = false;
    for (const auto& v : inView_) known = known || v.enemy.Get() == e;
    if (!known) inView_.push_back({e, now});
  }
}

float LevelBot::SeenFor(const EnemyItem* enemy) const {
  for (const auto& v : inView_)
    if (v.enemy.Get() == enemy) return static_cast<float>(hr::Time::UnscaledTime() - v.since);
  return 0;
}

bool LevelBot::Recent(const EnemyItem* enemy) const {
  double now = hr::Time::UnscaledTime();
  for (const auto& s : seen_)
    if (s.enemy.Get() == enemy && s.until > now) return true;
  return false;
}

EnemyItem* LevelBot::PickTarget() {
  double now = hr::Time::UnscaledTime();
  std::erase_if(seen_, [now](const Seen& s) { return !s.enemy || s.until <= now; });
  EnemyItem* best = nullptr;
  float bestScore = 1e9f;
  for (EnemyItem* e : Look().enemies) {
    if (e->IsDestroyed() || e->IsMarkedForDestroy() || !e->CanAttack() || Recent(e)) continue;
    hr::Rigidbody2D* body = BodyOf(e);
    if (!body) continue;
    // Falling animals first, the lowest of them before the others.
    hr::Vec2 p = body->position(), v = body->velocity();
    float score = p.y + 0.25f * v.y;
    // One hanging under a parachute or a balloon drifts away to the fence: take it early.
    if (auto* lift = e->node()->GetComponent<LiftingAbility>(); lift && lift->isActive) score -= 4;
    if (score < bestScore) {
      bestScore = score;
      best = e;
    }
  }
  return best;
}

void LevelBot::BeginStroke(EnemyItem* enemy) {
  hr::Rigidbody2D* body = BodyOf(enemy);
  if (!body) return;
  SwipePhysics ph = Physics(enemy);
  // The stroke is planned in the trail's own finger steps, a sixtieth of a second each, however
  // long a frame is: FingerStep hands the weapon as many of them as a frame lasts.
  float frame = std::max(hr::Time::UnscaledDeltaTime(), 1.0f / 240.0f) /
                static_cast<float>(SwipeSkill::StepsFor(hr::Time::UnscaledDeltaTime()));
  float gameFrame = frame * hr::Time::TimeScale();

  // Reach of a contact: the trail's radius plus the animal's own.
  float reach = 0.6f;
  if (auto* circle = enemy->node()->GetComponentInChildren<hr::CircleCollider2D>())
    reach = circle->radius() * std::fabs(circle->node()->lossyScale().x);
  if (GameMain* root = GameMain::instance()) reach += root->GetGameSetting().swipeSkillSetting.edgeRadius;

  // A first guess of the step gives the lead; the launch is planned from where the animal will
  // be when the finger gets there.
  float step = StepForPower(0.5f * (ph.powerMin + ph.powerMax), ph);
  int lead = static_cast<int>(std::ceil((reach + 2 * step) / step));
  hr::Vec2 at = Predict(body->position(), body->velocity(), ph.gravity, lead * gameFrame);
  hr::Vec2 truck = TruckPoint() + hr::Vec2{0, 0.4f};
  hr::Vec2 dir;
  float power = ph.powerMax;
  if (auto launch = PlanLaunch(at, truck, body->mass(), ph)) {
    dir = launch->velocity.Normalized();
    power = launch->power;
  } else {
    // Out of reach: send it up and toward the truck as hard as the swipe can.
    hr::Vec2 to = (truck - at).Normalized();
    dir = (to + hr::Vec2{0, 1}).Normalized();
  }
  BotHand::Aim aim = hand_->Perturb(at, dir);
  step = StepForPower(power * aim.powerScale, ph);
  // A slash follows through, and on through any other animal close to its line ahead: one
  // stroke that knocks several at once is what sets them burning.
  int follow = 9;
  Each(Look().enemies, [&](EnemyItem* other) {
    if (other == enemy || other->IsDestroyed() || !other->CanAttack()) return;
    hr::Rigidbody2D* b = BodyOf(other);
    if (!b) return;
    hr::Vec2 p = Predict(b->position(), b->velocity(), ph.gravity, lead * gameFrame) - aim.target;
    float along = p.x * aim.dir.x + p.y * aim.dir.y;
    float side = std::fabs(p.x * aim.dir.y - p.y * aim.dir.x);
    if (along > 0 && along < 3.0f && side < reach * 0.8f)
      follow = std::max(follow, static_cast<int>(std::ceil((along + reach) / step)) + 2);
  });
  stroke_ = StraightStroke(aim.target, aim.dir, step, lead, follow);
  // A stroke through a bomb would set it off: most of the time the hand holds back and tries
  // again a moment later.
  if (StrokeMeetsABomb(gameFrame) && !hand_->Careless()) {
    stroke_.points.clear();
    phase_ = Phase::Resting;
    wait_ = 0.12f;
    seen_.push_back({enemy, hr::Time::UnscaledTime() + 0.25});
    ++bombsAvoided_;
    return;
  }
  next_ = 1;
  phase_ = Phase::Stroking;
  ++strokes_;
  seen_.push_back({enemy, hr::Time::UnscaledTime() + 0.9});
  strokeTarget_ = enemy;
  strokeVelocity_ = body->velocity();
  strokeStart_ = hr::Time::Now();
}

bool LevelBot::StrokeMissed() const {
  EnemyItem* e = strokeTarget_.Get();
  if (!e || e->IsDestroyed() || e->IsMarkedForDestroy() || !e->CanAttack()) return false;
  hr::Rigidbody2D* body = BodyOf(e);
  if (!body) return false;
  // Untouched, it kept its flight: the velocity changed by gravity alone (lifted ones drift a
  // little more, so the margin is wide; a hit changes it by several units).
  float g = -hr::Engine::Current().physics().gravity().y * body->gravityScale();
  float dt = static_cast<float>(hr::Time::Now() - strokeStart_);
  hr::Vec2 expected{strokeVelocity_.x, strokeVelocity_.y - g * dt};
  hr::Vec2 d = body->velocity() - expected;
  return d.x * d.x + d.y * d.y < 1.5f * 1.5f;
}

BossItem* LevelBot::BossToFight() const {
  BossItem* found = nullptr;
  Each(Look().bosses, [&](BossItem* b) {
    if (found || b->IsDestroyed() || b->IsMarkedForDestroy() || !b->CanAttack() || b->IsBossOver) return;
    // Enough hits taken and the countdown still running: further slashes only feed the boss
    // combo, while the animals still in the air would fall. Those come first.
    if (b->Attacking && !b->BeBeat && b->HitsLeft() == 0 && AnimalInTheAir()) return;
    found = b;
  });
  return found;
}

bool LevelBot::AnimalInTheAir() const {
  bool any = false;
  Each(Look().enemies, [&](EnemyItem* e) {
    if (!any && !e->IsDestroyed() && !e->IsMarkedForDestroy() && e->CanAttack()) any = true;
  });
  return any;
}

void LevelBot::BeginBossStroke(BossItem* boss) {
  hr::Vec2 at = XY(boss->node()->position());
  float reach = 1.5f;
  if (auto* circle = boss->node()->GetComponent<hr::CircleCollider2D>()) reach = circle->radius() + 0.4f;
  stroke_.points.clear();
  if (boss->BeBeat) {
    // The finishing blow: straight left, through the boss, toward the truck.
    for (float x = at.x + reach; x >= at.x - reach - 1.0f; x -= 0.5f) stroke_.points.push_back({x, at.y});
  } else {
    // A slash across it, up or down by turns, long and quick enough to count as a hit.
    hr::Vec2 d = hr::Vec2{hand_->Perturb(at, {0, 1}).dir.x * 0.3f, bossDown_ ? -1.0f : 1.0f}.Normalized();
    bossDown_ = !bossDown_;
    hr::Vec2 from = at - d * reach;
    for (float t = 0; t <= 2 * reach; t += 0.3f) stroke_.points.push_back(from + d * t);
  }
  next_ = 1;
  phase_ = Phase::Stroking;
  ++strokes_;
  ++bossStrokes_;
}

void LevelBot::MaybeUseWeapon() {
  GameMain* root = GameMain::instance();
  GameLogicController* level = root ? root->GetLogicController() : nullptr;
  if (!level || weaponUsed_) return;
  const GameScene& scene = level->GetGameScene();
  if (scene.AlreadySpawnBoss || scene.playTime < 3) return;
  SkillManager* skills = root->GetSkillManager();
  const SkillProduct* equipped = skills->GetCurSkill();
  if (!equipped) return;
  int flying = 0;
  Each(Look().enemies, [&](EnemyItem* e) {
    if (!e->IsDestroyed() && e->CanAttack()) ++flying;
  });
  if (flying < 2) return;
  // The weapon is used as a player uses it: with the in-level screen's button.
  LevelScreen* hud = LevelScreen::Shown();
  if (!hud) return;
  weaponUsed_ = true;
  Tell(BotHandEvent::Kind::Weapon);
  if (!hud->PressWeaponButton()) return;
  ++weaponsUsed_;
  hr::Log::Info("autoplay: weapon " + std::to_string(equipped->id) + " used in level " + level->LevelLabel());
}

bool LevelBot::StrokeMeetsABomb(float gameFrame) const {
  float edge = 0.2f;
  if (GameMain* root = GameMain::instance()) edge = root->GetGameSetting().swipeSkillSetting.edgeRadius;
  bool meets = false;
  Each(Look().bombs, [&](BombProp* bomb) {
    if (meets || bomb->IsDestroyed() || !bomb->CanAttack()) return;
    hr::Rigidbody2D* b = bomb->node()->GetComponentInParent<hr::Rigidbody2D>();
    if (!b) return;
    float radius = 0.6f;
    if (auto* circle = bomb->node()->GetComponent<hr::CircleCollider2D>())
      radius = circle->radius() * std::fabs(bomb->node()->lossyScale().x);
    // A margin for the hand's wobble.
    float reach = radius + edge + 0.25f;
    float g = -hr::Engine::Current().physics().gravity().y * b->gravityScale();
    meets = StrokeMeets(stroke_, b->position(), b->velocity(), g, gameFrame, reach);
  });
  return meets;
}

void LevelBot::FingerStep() {
  GameMain* root = GameMain::instance();
  if (!root || next_ >= stroke_.points.size()) {
    EndStroke();
    return;
  }
  // As many of the stroke's steps as this frame lasted: at a low frame rate the finger covers
  // the same ground in the same time, and the weapon cuts the movement back into those steps.
  const size_t steps = static_cast<size_t>(SwipeSkill::StepsFor(hr::Time::UnscaledDeltaTime()));
  const size_t to = std::min(next_ + steps - 1, stroke_.points.size() - 1);
  hr::Vec2 prev = stroke_.points[next_ - 1], cur = stroke_.points[to];
  Tell(BotHandEvent::Kind::Move, prev, cur);
  root->GetSkillManager()->UseSkill(prev, {hr::Vec3{cur.x, cur.y, 0}});
  next_ = to + 1;
}

void LevelBot::EndStroke() {
  if (phase_ == Phase::Stroking)
    if (GameMain* root = GameMain::instance()) {
      Tell(BotHandEvent::Kind::Lift);
      root->GetSkillManager()->ResetSkill();
    }
  // A miss: the animal may be picked again straight away.
  if (phase_ == Phase::Stroking && StrokeMissed())
    std::erase_if(seen_, [this](const Seen& s) { return s.enemy.Get() == strokeTarget_.Get(); });
  strokeTarget_ = nullptr;
  phase_ = Phase::Resting;
  wait_ = hand_ ? hand_->RestTime() : 0.1f;
  // In front of a boss the hand keeps slashing.
  if (BossToFight()) wait_ = std::min(wait_, 0.08f);
  stroke_.points.clear();
}

void LevelBot::BetweenLevels() {
  GameMain* root = GameMain::instance();
  GameLogicController* level = root ? root->GetLogicController() : nullptr;
  if (!level) return;
  if (phase_ != Phase::Resting) EndStroke();
  const GameScene& scene = level->GetGameScene();
  if (scene.AlreadySettle() && !collected_) {
    collected_ = true;
    hr::Log::Info("autoplay: level " + level->LevelLabel() + (scene.isPass ? " passed" : " lost") + ", score " +
                  std::to_string(level->CalcTotalScore()) + ", grade " +
                  std::to_string(static_cast<int>(level->CalcScoreGrade())) + ", " +
                  std::to_string(level->CalcDiamond()) + " diamonds, peak memory " +
                  std::to_string(hr::PeakResidentKiB()) + " KiB, played " + PlayedSeconds(hr::Time::UnscaledTime() - levelStart_) +
                  " s");
  }
}

bool LevelBot::FollowGuide(float dt) {
  GameMain* root = GameMain::instance();
  GameLogicController* level = root ? root->GetLogicController() : nullptr;
  GameGuider* guide = level ? level->GetGameGuider() : nullptr;
  // Only the guide's own pause: one the player made, or the game in the background, is not
  // the guide's to answer.
  AbstractItem* pointed = guide && guide->Pausing() && level->PauseDepth() == 1 && hr::Engine::Current().HasFocus()
                              ? guide->PointedItem()
                              : nullptr;
  if (!pointed) {
    guided_ = nullptr;
    return false;
  }
  if (guided_.Get() != pointed) {
    // A new tip: read it first.
    if (phase_ != Phase::Resting) EndStroke();
    guided_ = pointed;
    wait_ = 1.2f;
  }
  switch (phase_) {
    case Phase::Resting:
    case Phase::Aiming:
      wait_ -= dt;
      if (wait_ <= 0) BeginGuidedStroke(pointed);
      break;
    case Phase::Stroking:
      FingerStep();
      // A miss leaves the guide up: look again, then try once more.
      if (phase_ == Phase::Resting) wait_ = std::max(wait_, 0.6f);
      break;
  }
  return true;
}

void LevelBot::BeginGuidedStroke(AbstractItem* item) {
  if (auto* enemy = dynamic_cast<EnemyItem*>(item)) {
    BeginStroke(enemy);
    if (phase_ == Phase::Stroking) return;
  }
  // A power-up is taken by any touch: a straight slash through it, towards the truck.
  hr::Vec2 at = XY(item->node()->position());
  hr::Vec2 d = (TruckPoint() - at).Normalized();
  if (d.Length() < 0.5f) d = {-1, 0};
  stroke_.points.clear();
  for (float t = -1.2f; t <= 1.2f; t += 0.3f) stroke_.points.push_back(at + d * t);
  next_ = 1;
  phase_ = Phase::Stroking;
  ++strokes_;
}

void LevelBot::Update() {
  float dt = hr::Time::UnscaledDeltaTime();
  if (GameMain* root = GameMain::instance())
    if (GameLogicController* level = root->GetLogicController()) {
      if (!level->IsInPlayGame()) {
        wasInLevel_ = false;
        BetweenLevels();
        return;
      }
      const GameScene& scene = level->GetGameScene();
      if (!wasInLevel_ || scene.playTime < lastPlayTime_) {
        weaponUsed_ = false;
        collected_ = false;
        levelStart_ = hr::Time::UnscaledTime();
      }
      wasInLevel_ = true;
      lastPlayTime_ = scene.playTime;
      if (FollowGuide(dt)) return;
      // A paused level, or a game in the background, is not played: the hand rests.
      if (level->PauseDepth() > 0 || !hr::Engine::Current().HasFocus()) {
        if (phase_ != Phase::Resting) EndStroke();
        wait_ = std::max(wait_, 0.3f);
        return;
      }
    }
  WatchField();
  switch (phase_) {
    case Phase::Resting:
      MaybeUseWeapon();
      wait_ -= dt;
      if (wait_ > 0) return;
      if (BossItem* boss = BossToFight()) {
        BeginBossStroke(boss);
        return;
      }
      if (EnemyItem* e = PickTarget()) {
        target_ = e;
        // The reaction runs from when the animal came into view: one that has been flying for a
        // while was seen long ago, and the eye has already moved on to it during the last stroke.
        wait_ = std::max(hand_->ReactionTime() - SeenFor(e), hand_->AimTime());
        phase_ = Phase::Aiming;
      }
      return;
    case Phase::Aiming:
      wait_ -= dt;
      if (wait_ > 0) return;
      if (EnemyItem* e = target_.Get(); e && e->CanAttack() && !e->IsDestroyed())
        BeginStroke(e);
      else
        EndStroke();
      return;
    case Phase::Stroking:
      FingerStep();
      return;
  }
}

}  // namespace hayride
