/*
 * Ties PersistenceKey members to the text they are stored under and hands out the keys in
 * ascending value. Both services come from one constexpr table: the key list is copied out of it
 * at compile time, and the name lookup runs a binary search over it. That search needs rows sorted
 * by value, so a compile-time check guards the order.
 */
#include "data/persistence_key.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hayride {

namespace {

struct KeyName {
  PersistenceKey key;
  std::string_view name;
};

// HR_KEY(Gold) gives {PersistenceKey::Gold, "Gold"}. Renaming a member therefore changes its
// stored key, and values saved under the old name are no longer found.
#define HR_KEY(member) \
  KeyName { PersistenceKey::member, #member }

// A new member needs a row at the place its value gives it; without one its name comes back empty,
// and reads and writes of that key are refused.
constexpr std::array kKeyNames = {
    HR_KEY(isNewGame),
    HR_KEY(PlayStory),

    HR_KEY(isNewUser),
    HR_KEY(UnlockedLevel),
    HR_KEY(UnlockedCityLevel),
    HR_KEY(UnlockedCity),
    HR_KEY(Gold),
    HR_KEY(CarId),
    HR_KEY(CurCityId),
    HR_KEY(BoughtSeeds),
    HR_KEY(UnlockCarSkins),
    HR_KEY(CurCarSkinId),
    HR_KEY(SkillsLevel),
    HR_KEY(CurSkillId),
    HR_KEY(Diamond),
    HR_KEY(UnlockCharacterSkins),
    HR_KEY(CurCharacterSkinId),
    HR_KEY(NewGold),

    HR_KEY(isNewOffline),
    HR_KEY(OfflineTimeStamp),
    HR_KEY(Multiplier),
    HR_KEY(Income),
    HR_KEY(RevenueSeeds),

    HR_KEY(isNewSystem),
    HR_KEY(Volume),
    HR_KEY(Vibrate),
    HR_KEY(Language),

    HR_KEY(isNewFarm),
    HR_KEY(AnimalRecord),
    HR_KEY(FarmOfflineTimeStamp),
    HR_KEY(FarmIncomePaidUntil),

    HR_KEY(isNewTutorial),
    HR_KEY(TutorialFarm),
    HR_KEY(TutorialMain),
    HR_KEY(TutorialGame),
    HR_KEY(TutorialFarm_1),
    HR_KEY(TutorialMain_1),
    HR_KEY(TutorialMain_2),
    HR_KEY(TutorialGame_1),
    HR_KEY(TutorialGame_2),
    HR_KEY(TutorialGame_3),
    HR_KEY(TutorialFarm_2),
    HR_KEY(TutorialFarm_3),
    HR_KEY(TutorialFarm_4),
    HR_KEY(TutorialGame_4),
    HR_KEY(TutorialGame_5),
    HR_KEY(TutorialWeapon_1),
    HR_KEY(ClickCheckIn),
    HR_KEY(TutorialMain_3),
    HR_KEY(TutorialMain_4),
    HR_KEY(PlayTimes),
    HR_KEY(TutorialGame_6),
    HR_KEY(TutorialHomeShop_1),

    HR_KEY(isNewCheckIn),
    HR_KEY(FirstCheckIn),
    HR_KEY(LastCheckIn),
    HR_KEY(CheckInTimes),

    HR_KEY(isNewCityData),
    HR_KEY(UpgradeCityData),
    HR_KEY(CityLevelData),
    HR_KEY(UnlockedLevelData),
    HR_KEY(UnlockedCityLevelData),
    HR_KEY(UnlockedCityData),
    HR_KEY(CurCityIdData),
    HR_KEY(ActiveCityId),

    HR_KEY(isNewIllustration),
    HR_KEY(UpgradeIllustrationData),
    HR_KEY(IllustrationChicken),
    HR_KEY(IllustrationCarSkin),
    HR_KEY(IllustrationCharacterSkin),

    HR_KEY(isNewAchievement),
    HR_KEY(StarAchievement),
    HR_KEY(UpgradeAchievementData),
};

#undef HR_KEY

// The strict comparison of neighbours also rejects two rows with the same value.
constexpr bool Ascending() {
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (static_cast<int>(kKeyNames[i - 1].key) >= static_cast<int>(kKeyNames[i].key)) return false;
  return true;
}
static_assert(Ascending(), "the key table lists every member once, in ascending value");

constexpr auto MakeKeys() {
  std::array<PersistenceKey, kKeyNames.size()> keys{};
  for (size_t i = 0; i < kKeyNames.size(); ++i) keys[i] = kKeyNames[i].key;
  return keys;
}
constexpr auto kKeys = MakeKeys();

}  // namespace

std::string_view PersistenceKeyName(PersistenceKey key) {
  // Gives the first row whose value is not below the key. For 150 that is isNewOffline (200) and
  // for 1000 it is end(), so both cases are tested before a name is returned.
  auto it = std::lower_bound(kKeyNames.begin(), kKeyNames.end(), key, [](const KeyName& k, PersistenceKey v) {
    return static_cast<int>(k.key) < static_cast<int>(v);
  });
  if (it != kKeyNames.end() && it->key == key) return it->name;
  return {};
}

std::span<const PersistenceKey> AllPersistenceKeys() { return kKeys; }

}  // namespace hayride
