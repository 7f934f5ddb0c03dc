/*
 * Turns elapsed real time into launched items. The level's progress callback recomputes the
 * interval from the curve; Update compares it with the time since the last attempt and calls
 * Spawn. Spawn picks an index by weight, SpawnOne has the factory build the item, InitPerfab
 * places and pushes it, and enemies then go on to AtachAbility. Both picks remember the last use
 * time per list index, so those records only make sense for the lists they were filled from.
 */
#include "gameplay/spawn/spawn_point.h"

#include <algorithm>

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "gameplay/abilities/ability_factory.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/spawn/game_item_factory.h"
#include "util/script_utils.h"

namespace hayride {

namespace {
GameLogicController* Level() {
  GameMain* root = GameMain::instance();
  return root ? root->GetLogicController() : nullptr;
}

// Keeps the list's order, so an index drawn from the weights also indexes the list.
std::vector<int> WeightsOf(const auto& list) {
  std::vector<int> w;
  w.reserve(list.size());
  for (const auto& e : list) w.push_back(e.Weight);
  return w;
}
}  // namespace

float SpawnPoint::Now() { return static_cast<float>(hr::Time::UnscaledTime()); }

void SpawnPoint::LoadSetting() {
  // Spawn calls this again before each draw, so with test data the scene's interval and
  // probability override what SetSpawnData stored.
  if (!GameMain::IsTestData()) return;
  GameLogicController* level = Level();
  if (!level) return;
  const LevelData& l = level->GetGameScene().level;
  intervalBase = l.Interval;
  probability = l.Probability;
}

void SpawnPoint::SetSpawnData(const std::vector<ItemData>* items, const ItemSpawnSetting& setting,
                              float base, float prob, const CurveRange& curve, hr::Vec3 position,
                              hr::Vec3 spawnRange, const std::vector<AbilityData>* abilities) {
  if (!items) {
    Debuger::LogError("items data is null!!");
    return;
  }
  node()->SetPosition(position);
  SpawnRange = {spawnRange.x, spawnRange.y};
  SetSpawnData(items, setting, base, prob, curve, abilities);
}

void SpawnPoint::SetSpawnData(const std::vector<ItemData>* items, const ItemSpawnSetting& setting,
                              float base, float prob, const CurveRange& curve,
                              const std::vector<AbilityData>* abilities) {
  if (!items) {
    Debuger::LogError("items data is null!!");
    return;
  }
  curTime = 0;
  curProgress = 0;
  // The keys are indices into the old lists and would hold back unrelated entries of the new ones.
  spawnRecord.clear();
  abilityRecord.clear();
  itemData = *items;
  spawnSetting = setting;
  intervalBase = base;
  probability = prob;
  intervalCurve = curve;
  abilitys = abilities ? *abilities : std::vector<AbilityData>{};
  realInterval = intervalCurve.Evaluate(0) * intervalBase;
}

void SpawnPoint::OnGameProgress(float progress, float playTime) {
  curProgress = progress;
  curTime = playTime;
  // The curve is read at the play time, not at the progress. A base of 2 and a curve value of 0.5
  // give an interval of 1 second.
  realInterval = intervalCurve.Evaluate(playTime) * intervalBase;
}

float SpawnPoint::CurrentInterval() const {
  return intervalMode == SpawnIntervalMode::ProgressCurve ? realInterval : intervalBase;
}

void SpawnPoint::OnEnable() {
  isStart = true;
  LoadSetting();
  if (GameLogicController* level = Level()) level->AddOnGameProgress({this, &SpawnPoint::OnGameProgress});
  // Makes the first attempt wait a full interval after enabling.
  lastSpawnTime = Now();
}

void SpawnPoint::OnDisable() {
  isStart = false;
  if (GameLogicController* level = Level()) level->RemoveOnGameProgress({this, &SpawnPoint::OnGameProgress});
}

void SpawnPoint::Update() {
  if (!isStart) return;
  float now = Now();
  if (CurrentInterval() < now - lastSpawnTime) {
    Spawn();
    // Set whether or not anything was launched, so a failed draw waits a full interval too, and a
    // long frame yields one attempt, not several.
    lastSpawnTime = now;
  }
}

AbstractItem* SpawnPoint::Spawn() {
  if (GameMain::IsTestData()) LoadSetting();
  float draw = hr::Random::Value();
  if (!(draw < probability) || itemData.empty()) return nullptr;
  std::vector<int> weights = WeightsOf(itemData);
  int key = ScriptUtils::GetWeightRandom(weights);
  float now = Now();
  int tries = 1;
  // Redraws while the drawn entry is still within its own interval. The limit is the number of
  // entries recorded so far: with two, the second rejection gives up and nothing launches.
  for (auto it = spawnRecord.find(key); it != spawnRecord.end(); it = spawnRecord.find(key)) {
    if (now - it->second >= itemData[static_cast<size_t>(key)].interval) break;
    key = ScriptUtils::GetWeightRandom(weights);
    if (++tries > static_cast<int>(spawnRecord.size())) return nullptr;
  }
  // Recorded before building, so an entry whose item cannot be created is held back as well.
  spawnRecord[key] = now;
  AbstractItem* item = SpawnOne(itemData[static_cast<size_t>(key)]);
  // Handlers also run with null when the factory made nothing.
  mSpawnEvent.Invoke(item);
  return item;
}

AbstractItem* SpawnPoint::SpawnOne(const ItemData& data) {
  AbstractItem* item = GameItemFactory::CreateItem(data.type);
  if (!item) return nullptr;
  InitPerfab(item->node());
  if (auto* enemy = dynamic_cast<EnemyItem*>(item)) AtachAbility(enemy);
  return item;
}

void SpawnPoint::InitPerfab(hr::Node* n) {
  hr::Vec3 p = node()->position() + SpawnPosition();
  n->SetPosition(p);
  auto* item = n->GetComponent<AbstractItem>();
  hr::Rigidbody2D* body = item ? item->GetRigidbody() : n->GetComponent<hr::Rigidbody2D>();
  if (!body) return;
  float fx = hr::Random::Range(spawnSetting.forceXmin, spawnSetting.forceXmax);
  float fy = hr::Random::Range(spawnSetting.forceYmin, spawnSetting.forceYmax);
  body->AddImpulse({fx, fy});
  float spin = hr::Random::Range(-spawnSetting.torqueRange, spawnSetting.torqueRange);
  auto* circle = n->GetComponent<hr::CircleCollider2D>();
  if (circle && circle->fixtures().empty()) {
    // The shapes of a new item are built at the next physics step; until then the body is a
    // point mass that an angular impulse cannot turn. Give it the spin the impulse will give a
    // disc of its radius: ω = impulse ÷ (½ m r²).
    float r = circle->radius() * std::max(n->lossyScale().x, n->lossyScale().y);
    // A mass of 2 and a radius of 0.5 give 0.25; an impulse of 0.5 then adds 2 radians a second,
    // which the factor below turns into about 115 degrees.
    float inertia = 0.5f * body->mass() * r * r;
    if (inertia > 0) body->SetAngularVelocity(body->angularVelocity() + spin / inertia * 57.29578f);
  } else {
    body->AddAngularImpulse(spin);
  }
}

hr::Vec3 SpawnPoint::SpawnPosition() const {
  float x = SpawnRange.x > 0 ? hr::Random::Range(-SpawnRange.x, SpawnRange.x) : 0.0f;
  float y = SpawnRange.y > 0 ? hr::Random::Range(-SpawnRange.y, SpawnRange.y) : 0.0f;
  return {x, y, 0};
}

void SpawnPoint::AtachAbility(EnemyItem* enemy) {
  if (abilitys.empty()) return;
  std::vector<int> weights = WeightsOf(abilitys);
  int key = ScriptUtils::GetWeightRandom(weights);
  float now = Now();
  int tries = 0;
  // Here the limit is the length of the ability list: with three abilities, the third rejection
  // leaves the enemy without one.
  for (auto it = abilityRecord.find(key); it != abilityRecord.end(); it = abilityRecord.find(key)) {
    if (now - it->second >= abilitys[static_cast<size_t>(key)].interval) break;
    key = ScriptUtils::GetWeightRandom(weights);
    if (++tries >= static_cast<int>(abilitys.size())) return;
  }
  abilityRecord[key] = now;
  AbilityFactory::CreateAbility(enemy, abilitys[static_cast<size_t>(key)].type);
}

}  // namespace hayride
