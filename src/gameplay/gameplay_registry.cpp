/*
 * Ties text names to the gameplay component classes and to the members that node templates may set
 * on them. A single function does this in one pass, guarded so that repeated calls have no effect,
 * and it has to run before a template that uses these names is built. Members inherited from a
 * base class are bound again for each concrete type that exposes them. Enum members go through a
 * name table, and the curve goes through its own reader.
 */
#include "gameplay/gameplay_registry.h"

#include "core/settings/curve_range.h"
#include "engine/component_registry.h"
#include "gameplay/colliders/game_colliders.h"
#include "gameplay/effects/boss_screen_effect.h"
#include "gameplay/items/boss_item.h"
#include "gameplay/effects/prop_screen_effect.h"
#include "gameplay/items/enemy_item.h"
#include "gameplay/items/prop_item.h"
#include "gameplay/spawn/spawn_point.h"
#include "gameplay/vfx/digit_counter_vfx.h"

namespace hayride {

namespace {
// Shared by both spawn point types below. A mode added to the enum needs an entry here before
// templates can name it.
constexpr hr::EnumName<SpawnIntervalMode> kIntervalModes[] = {
    {"Normal", SpawnIntervalMode::Normal}, {"ProgressCurve", SpawnIntervalMode::ProgressCurve}};
}

void RegisterGameplayComponents() {
  // The flag is a plain bool, so the first call belongs on one thread.
  static bool done = false;
  if (done) return;
  done = true;
  using hr::ComponentRegistry;
  // Authored data refers to the strings, not to the C++ names, so a class or member can be renamed
  // freely while its string stays the same.
  ComponentRegistry::Register<FailureFenceCollider>("FailureFenceCollider").Field("canCollide", &AbsGameCollider::canCollide);
  ComponentRegistry::Register<HarshFailureFenceCollider>("HarshFailureFenceCollider")
      .Field("canCollide", &AbsGameCollider::canCollide);
  ComponentRegistry::Register<SuccessFenceCollider>("SuccessFenceCollider")
      .Field("canCollide", &AbsGameCollider::canCollide)
      .Field("SuccessEffect", &SuccessFenceCollider::SuccessEffect)
      .Field("ScoreBurst", &SuccessFenceCollider::ScoreBurst);
  ComponentRegistry::Register<ProtectFenceCollider>("ProtectFenceCollider").Field("canCollide", &AbsGameCollider::canCollide);
  ComponentRegistry::Register<ForcePlaneCollider>("ForcePlaneCollider")
      .Field("canCollide", &AbsGameCollider::canCollide)
      .Field("force", &ForcePlaneCollider::force);
  ComponentRegistry::Register<GravityCollider>("GravityCollider")
      .Field("canCollide", &AbsGameCollider::canCollide)
      .Field("gravity", &GravityCollider::gravity)
      .Field("size", &GravityCollider::size);
  ComponentRegistry::Register<ColliderController>("ColliderController");
  ComponentRegistry::Register<AbstractItemComponent>("AbstractItemComponent");
  ComponentRegistry::Register<EnemyItem>("EnemyItem")
      .Field("isPunishItem", &AbstractItem::isPunishItem)
      .Field("isRewardItem", &AbstractItem::isRewardItem);
  // For the boss, isPunishItem decides whether catching it pays points. isRewardItem is not
  // exposed here and keeps its default of false.
  ComponentRegistry::Register<BossItem>("BossItem").Field("isPunishItem", &AbstractItem::isPunishItem);
  // The curve is filled in place by ReadCurve, while the other members are bound by plain member
  // pointers.
  ComponentRegistry::Register<BossScreenEffect>("BossScreenEffect")
      .Field("curve", [](BossScreenEffect& e, hr::JsonReader& r) { ReadCurve(r, e.curve); })
      .Field("from", &BossScreenEffect::from)
      .Field("to", &BossScreenEffect::to)
      .Field("tweenDuration", &BossScreenEffect::tweenDuration)
      .Field("closeDuration", &BossScreenEffect::closeDuration)
      .Field("picture", &BossScreenEffect::picture);
  ComponentRegistry::Register<SlowProp>("SlowProp");
  ComponentRegistry::Register<ResuceProp>("ResuceProp");
  ComponentRegistry::Register<MultiBonusProp>("MultiBonusProp");
  ComponentRegistry::Register<BombProp>("BombProp");
  ComponentRegistry::Register<BombWave>("BombWave")
      .Field("SizeFrom", &BombWave::SizeFrom)
      .Field("SizeTo", &BombWave::SizeTo)
      .Field("Duration", &BombWave::Duration);
  ComponentRegistry::Register<PropScreenEffect>("PropScreenEffect")
      .Field("zoomDuration", &PropScreenEffect::zoomDuration)
      .Field("sprite1Fade", &PropScreenEffect::sprite1Fade)
      .Field("sprite2Fade", &PropScreenEffect::sprite2Fade)
      .Field("sprite3Fade", &PropScreenEffect::sprite3Fade);
  ComponentRegistry::Register<EnemySpawnPoint>("EnemySpawnPoint").Field("intervalMode", &SpawnPoint::intervalMode, kIntervalModes);
  ComponentRegistry::Register<PropSpawnPoint>("PropSpawnPoint").Field("intervalMode", &SpawnPoint::intervalMode, kIntervalModes);
  // Runs under the same one-time guard as the registrations above.
  RegisterCounterComponents();
}

}  // namespace hayride
