/*
 * Loads, saves and advances the tutorial record through one macro list that pairs a flag with its
 * key, so the first-run save and the later load cover the same fields. GetLocalData either writes
 * the member defaults or reads the stored values back; afterwards a completed step or a counted
 * level sets its member and saves its key at once. ClampTo works on an already loaded record and
 * writes nothing to the store.
 */
#include "data/tutorial_data.h"

#include <limits>

#include "data/record_io.h"

namespace hayride {

using namespace record_io;
using K = PersistenceKey;

// The fields in the order a new record saves them.
#define HR_TUTORIAL_FLAGS(X)         \
  X(farm_1_, TutorialFarm_1)         \
  X(farm_2_, TutorialFarm_2)         \
  X(farm_3_, TutorialFarm_3)         \
  X(farm_4_, TutorialFarm_4)         \
  X(main_1_, TutorialMain_1)         \
  X(main_2_, TutorialMain_2)         \
  X(main_3_, TutorialMain_3)         \
  X(main_4_, TutorialMain_4)         \
  X(homeShop_1_, TutorialHomeShop_1) \
  X(game_1_, TutorialGame_1)         \
  X(game_2_, TutorialGame_2)         \
  X(game_3_, TutorialGame_3)         \
  X(game_4_, TutorialGame_4)         \
  X(game_5_, TutorialGame_5)         \
  X(game_6_, TutorialGame_6)         \
  X(weapon_1_, TutorialWeapon_1)     \
  X(clickCheckIn_, ClickCheckIn)

TutorialData TutorialData::GetLocalData() {
  TutorialData data;
  PlayerPrefsGame& prefs = Prefs();
  if (IsFirstRun(K::isNewTutorial)) {
    hr::PlayerPrefs::Batch batch;  // the new record is stored whole or not at all
    // Every step pending, the check-in button not pressed, no level played.
#define HR_SAVE(field, key) prefs.SaveData(K::key, data.field);
    // Expands to one SaveData per listed flag; a flag added to the class but not to the list would
    // be neither saved here nor loaded below.
    HR_TUTORIAL_FLAGS(HR_SAVE)
#undef HR_SAVE
    prefs.SaveData(K::PlayTimes, data.playTimes_);
    // With this flag cleared the next load takes the reading branch.
    prefs.SaveData(K::isNewTutorial, false);
    return data;
  }
  // A missing flag reads as true: the step is pending (a missing ClickCheckIn reads as pressed).
#define HR_LOAD(field, key) data.field = LoadFlag(K::key);
  HR_TUTORIAL_FLAGS(HR_LOAD)
#undef HR_LOAD
  data.playTimes_ = LoadInt(K::PlayTimes, PlayerPrefsGame::DefaultInt);
  return data;
}

// The value is a parameter because the senses differ: a step ends at false, while ClickCheckIn
// ends at true.
#define HR_COMPLETE(name, field, key, value) \
  void TutorialData::Complete##name() {      \
    field = value;                           \
    Prefs().SaveData(K::key, field);         \
  }

HR_COMPLETE(Farm_1, farm_1_, TutorialFarm_1, false)
HR_COMPLETE(Farm_2, farm_2_, TutorialFarm_2, false)
HR_COMPLETE(Farm_3, farm_3_, TutorialFarm_3, false)
HR_COMPLETE(Farm_4, farm_4_, TutorialFarm_4, false)
HR_COMPLETE(Main_1, main_1_, TutorialMain_1, false)
HR_COMPLETE(Main_2, main_2_, TutorialMain_2, false)
HR_COMPLETE(Main_3, main_3_, TutorialMain_3, false)
HR_COMPLETE(Main_4, main_4_, TutorialMain_4, false)
HR_COMPLETE(Game_1, game_1_, TutorialGame_1, false)
HR_COMPLETE(Game_2, game_2_, TutorialGame_2, false)
HR_COMPLETE(Game_3, game_3_, TutorialGame_3, false)
HR_COMPLETE(Game_4, game_4_, TutorialGame_4, false)
HR_COMPLETE(Game_5, game_5_, TutorialGame_5, false)
HR_COMPLETE(Game_6, game_6_, TutorialGame_6, false)
HR_COMPLETE(Weapon_1, weapon_1_, TutorialWeapon_1, false)
HR_COMPLETE(HomeShop_1, homeShop_1_, TutorialHomeShop_1, false)
HR_COMPLETE(ClickCheckIn, clickCheckIn_, ClickCheckIn, true)

#undef HR_COMPLETE
#undef HR_TUTORIAL_FLAGS

void TutorialData::AddPlayTimers() {
  // A plain + 1 at 2147483647 would be signed overflow, which is undefined in C++.
  playTimes_ = SaturatingAdd(playTimes_, 1);
  Prefs().SaveData(K::PlayTimes, playTimes_);
}

}  // namespace hayride

namespace hayride {

void TutorialData::ClampTo(const StoredLimits&) {
  // No setting bounds the play count, so only a negative one moves: -5 reads as 0, and 12 stays
  // 12.
  playTimes_ = stored_limits::Clamp(PlayerPrefsGame::KeyText(K::PlayTimes), playTimes_, 0,
                                    std::numeric_limits<int32_t>::max());
}

}  // namespace hayride
