// Kinds named by the settings files: what a spawn point launches, the abilities an enemy may
// get and the interface languages. Each reads from JSON by its name ("Enemy3", "Parachute",
// "en"); the listed integer values are accepted too.
#pragma once

#include <span>

#include "engine/json_reader.h"

namespace hayride {

// What the item factory makes. Enemies 1 to 6 are the first city's animals, 7 to 12 the
// second's; the gap at 6..11 holds the power-ups, the boss and the bomb wave.
enum class GameItemType {
  Enemy1 = 0,
  Enemy2 = 1,
  Enemy3 = 2,
  Enemy4 = 3,
  Enemy5 = 4,
  Enemy6 = 5,
  SlowProp = 6,
  ResuceProp = 7,
  BombProp = 8,
  DoubleBonus = 9,
  Boss1 = 10,
  BombWave = 11,
  Enemy7 = 12,
  Enemy8 = 13,
  Enemy9 = 14,
  Enemy10 = 15,
  Enemy11 = 16,
  Enemy12 = 17,
};
hr::EnumNames<GameItemType> EnumNamesOf(GameItemType);

// Number of ordinary enemy types (Enemy1 … Enemy12).
inline constexpr int kEnemyTypeCount = 12;

// The index into `GameItemsManager.enemys` of an enemy type (0..11), or -1 for anything that is
// not an ordinary enemy.
constexpr int EnemySettingIndex(GameItemType type) {
  int v = static_cast<int>(type);
  if (v >= 0 && v <= 5) return v;
  if (v >= 12 && v <= 17) return v - 6;
  return -1;
}
constexpr bool IsEnemyType(GameItemType type) { return EnemySettingIndex(type) >= 0; }
// The four power-ups the prop spawn point launches.
constexpr bool IsPropType(GameItemType type) {
  return type == GameItemType::SlowProp || type == GameItemType::ResuceProp ||
         type == GameItemType::BombProp || type == GameItemType::DoubleBonus;
}
// The enemy type whose setting is `enemys[index]` (index 0..11).
constexpr GameItemType EnemyTypeAt(int index) {
  return static_cast<GameItemType>(index < 6 ? index : index + 6);
}

enum class AbilityType {
  Normal = 0,
  Parachute = 1,
  Separate = 2,
  Ballon = 3,
};
hr::EnumNames<AbilityType> EnumNamesOf(AbilityType);

// Interface languages; there is no value 0.
enum class GameLanguages {
  zh_cn = 1,
  en = 2,
  zh_tw = 3,
};
hr::EnumNames<GameLanguages> EnumNamesOf(GameLanguages);

}  // namespace hayride
