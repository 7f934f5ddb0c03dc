/*
 * Pairs the enum values used in the settings with their text names and hands out the matching
 * table through the `EnumNamesOf` overloads. Callers such as the level reader use them to turn a
 * value back into its name.
 */
#include "core/settings/setting_types.h"

namespace hayride {

namespace {

// Each row carries its own value, so a lookup by name or value does not depend on row order;
// Enemy7 to Enemy12 can therefore follow the bomb wave.
constexpr hr::EnumName<GameItemType> kGameItemTypeNames[] = {
    {"Enemy1", GameItemType::Enemy1},     {"Enemy2", GameItemType::Enemy2},
    {"Enemy3", GameItemType::Enemy3},     {"Enemy4", GameItemType::Enemy4},
    {"Enemy5", GameItemType::Enemy5},     {"Enemy6", GameItemType::Enemy6},
    {"SlowProp", GameItemType::SlowProp}, {"ResuceProp", GameItemType::ResuceProp},
    {"BombProp", GameItemType::BombProp}, {"DoubleBonus", GameItemType::DoubleBonus},
    {"Boss1", GameItemType::Boss1},       {"BombWave", GameItemType::BombWave},
    {"Enemy7", GameItemType::Enemy7},     {"Enemy8", GameItemType::Enemy8},
    {"Enemy9", GameItemType::Enemy9},     {"Enemy10", GameItemType::Enemy10},
    {"Enemy11", GameItemType::Enemy11},   {"Enemy12", GameItemType::Enemy12},
};

constexpr hr::EnumName<AbilityType> kAbilityTypeNames[] = {
    {"Normal", AbilityType::Normal},
    {"Parachute", AbilityType::Parachute},
    {"Separate", AbilityType::Separate},
    {"Ballon", AbilityType::Ballon},
};

constexpr hr::EnumName<GameLanguages> kGameLanguagesNames[] = {
    {"zh_cn", GameLanguages::zh_cn},
    {"en", GameLanguages::en},
    {"zh_tw", GameLanguages::zh_tw},
};

}  // namespace

// The unnamed argument only selects the overload; its value is ignored.
hr::EnumNames<GameItemType> EnumNamesOf(GameItemType) { return kGameItemTypeNames; }
hr::EnumNames<AbilityType> EnumNamesOf(AbilityType) { return kAbilityTypeNames; }
hr::EnumNames<GameLanguages> EnumNamesOf(GameLanguages) { return kGameLanguagesNames; }

}  // namespace hayride
