// Spawn points launch the level's items. While enabled a point makes an attempt whenever its
// interval has passed (real time, so slow motion does not stretch it): the attempt succeeds with
// the level's probability, picks an item type by weight (respecting each type's least time
// between two launches), creates it through the item factory, places it at a random point near
// the spawn point and gives it a random launch impulse and spin. Enemies may receive an ability.
//
// The level looks the two points up by name under the play field's "SpawnPoint" node:
// "EnemySpawnPoint" and "PropSpawnPoint".
#pragma once

#include <map>
#include <vector>

#include "core/settings/curve_range.h"
#include "core/settings/game_setting.h"
#include "core/settings/level_setting.h"
#include "engine/callback.h"
#include "engine/component.h"
#include "engine/math.h"

namespace hr {
class Node;
}

namespace hayride {

class AbstractItem;
class EnemyItem;

enum class SpawnIntervalMode { Normal = 0, ProgressCurve = 1 };

class SpawnPoint : public hr::Component {
 public:
  using SpawnHandler = hr::Delegate<AbstractItem*>;

  virtual void LoadSetting();
  // Moves the point to `position` (world) and keeps the x and y of `spawnRange`, then the
  // overload below. A missing item list logs "items data is null!!" and changes nothing.
  virtual void SetSpawnData(const std::vector<ItemData>* itemData, const ItemSpawnSetting& setting,
                            float intervalBase, float probability, const CurveRange& intervalCurve,
                            hr::Vec3 position, hr::Vec3 spawnRange, const std::vector<AbilityData>* abilitys);
  virtual void SetSpawnData(const std::vector<ItemData>* itemData, const ItemSpawnSetting& setting,
                            float intervalBase, float probability, const CurveRange& intervalCurve,
                            const std::vector<AbilityData>* abilitys);

  void RegistSpawnEvent(SpawnHandler h) { mSpawnEvent.Add(std::move(h)); }
  void RemoveSpawnEvent(const SpawnHandler& h) { mSpawnEvent.Remove(h); }

  // The level clock's progress callback: re-evaluates the interval factor at `playTime`.
  void OnGameProgress(float progress, float playTime);
  // One attempt (see the top of this file). Returns the item launched, or null.
  AbstractItem* Spawn();
  AbstractItem* SpawnOne(const ItemData& data);
  void InitPerfab(hr::Node* node);
  void AtachAbility(EnemyItem* enemy);
  hr::Vec3 SpawnPosition() const;
  // The interval the next attempt waits for.
  float CurrentInterval() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  ItemSpawnSetting spawnSetting;
  bool isStart = false;
  hr::CallbackList<AbstractItem*> mSpawnEvent;
  std::vector<ItemData> itemData;
  std::vector<AbilityData> abilitys;
  std::map<int, float> spawnRecord;
  std::map<int, float> abilityRecord;
  float intervalBase = 1;
  float probability = 1;
  CurveRange intervalCurve;
  hr::Vec2 SpawnRange;
  SpawnIntervalMode intervalMode = SpawnIntervalMode::ProgressCurve;
  float curProgress = 0;
  float realInterval = 1;
  float curTime = 0;
  float lastSpawnTime = 0;

 private:
  static float Now();
};

class EnemySpawnPoint : public SpawnPoint {};
class PropSpawnPoint : public SpawnPoint {};

}  // namespace hayride
