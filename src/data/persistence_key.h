// Every value the game keeps in the preferences store. A value is stored under the member's name
// (the text of `Volume` is "Volume"); the numbers are never stored, they group the keys into
// blocks of one hundred, one block per record, whose first key is the record's first-run flag.
#pragma once

#include <span>
#include <string_view>

namespace hayride {

enum class PersistenceKey : int {
  // Game start.
  isNewGame = 1,
  PlayStory = 2,

  // User record.
  isNewUser = 100,
  UnlockedLevel = 101,      // not used
  UnlockedCityLevel = 102,  // legacy, read by the city migration only
  UnlockedCity = 103,       // legacy
  Gold = 104,               // legacy float gold, moved to NewGold
  CarId = 105,
  CurCityId = 106,  // legacy
  BoughtSeeds = 107,
  UnlockCarSkins = 108,
  CurCarSkinId = 109,
  SkillsLevel = 110,
  CurSkillId = 111,
  Diamond = 112,
  UnlockCharacterSkins = 113,
  CurCharacterSkinId = 114,
  NewGold = 115,

  // Seed-based offline record; nothing creates it.
  isNewOffline = 200,
  OfflineTimeStamp = 201,
  Multiplier = 202,  // not used
  Income = 203,
  RevenueSeeds = 204,

  // System record.
  isNewSystem = 300,
  Volume = 301,
  Vibrate = 302,
  Language = 303,

  // Farm record.
  isNewFarm = 400,
  AnimalRecord = 401,
  FarmOfflineTimeStamp = 402,
  // Latest wall-clock second the farm's income is paid up to (time stamp text, seconds): offline
  // income pays only for time beyond it, so a clock moved back and forth pays nothing twice.
  FarmIncomePaidUntil = 403,

  // Tutorial record.
  isNewTutorial = 500,
  TutorialFarm = 501,
  TutorialMain = 502,
  TutorialGame = 503,
  TutorialFarm_1 = 504,
  TutorialMain_1 = 505,
  TutorialMain_2 = 506,
  TutorialGame_1 = 507,
  TutorialGame_2 = 508,
  TutorialGame_3 = 509,
  TutorialFarm_2 = 510,
  TutorialFarm_3 = 511,
  TutorialFarm_4 = 512,
  TutorialGame_4 = 513,
  TutorialGame_5 = 514,
  TutorialWeapon_1 = 515,
  ClickCheckIn = 516,
  TutorialMain_3 = 517,
  TutorialMain_4 = 518,
  PlayTimes = 519,
  TutorialGame_6 = 520,
  TutorialHomeShop_1 = 521,

  // Check-in record.
  isNewCheckIn = 600,
  FirstCheckIn = 601,
  LastCheckIn = 602,
  CheckInTimes = 603,

  // City record.
  isNewCityData = 700,
  UpgradeCityData = 701,
  CityLevelData = 702,
  UnlockedLevelData = 703,  // not used
  UnlockedCityLevelData = 704,
  UnlockedCityData = 705,
  CurCityIdData = 706,
  ActiveCityId = 707,

  // Collection record.
  isNewIllustration = 800,
  UpgradeIllustrationData = 801,
  IllustrationChicken = 802,
  IllustrationCarSkin = 803,
  IllustrationCharacterSkin = 804,

  // Achievement record.
  isNewAchievement = 900,
  StarAchievement = 901,
  UpgradeAchievementData = 902,
};

// The member's name, the stored key text of the production data set.
std::string_view PersistenceKeyName(PersistenceKey key);
// Every member, in ascending value.
std::span<const PersistenceKey> AllPersistenceKeys();

}  // namespace hayride
