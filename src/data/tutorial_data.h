// TutorialData: which guided tutorial steps are still to be shown (a step flag is true while the
// step is pending), whether the check-in button has been pressed once, and how many levels have
// been settled. Each field has its own key in the tutorial block; first-run flag isNewTutorial.
// Written through.
#pragma once

#include <cstdint>

#include "data/stored_limits.h"

namespace hayride {

class TutorialData {
 public:
  static TutorialData GetLocalData();

  bool Farm_1() const { return farm_1_; }
  bool Farm_2() const { return farm_2_; }
  bool Farm_3() const { return farm_3_; }
  bool Farm_4() const { return farm_4_; }
  bool Main_1() const { return main_1_; }
  bool Main_2() const { return main_2_; }
  bool Main_3() const { return main_3_; }
  bool Main_4() const { return main_4_; }
  bool Game_1() const { return game_1_; }
  bool Game_2() const { return game_2_; }
  bool Game_3() const { return game_3_; }
  bool Game_4() const { return game_4_; }
  bool Game_5() const { return game_5_; }
  bool Game_6() const { return game_6_; }
  bool Weapon_1() const { return weapon_1_; }
  bool HomeShop_1() const { return homeShop_1_; }
  // Inverse sense: false until the check-in button has been pressed.
  bool ClickCheckIn() const { return clickCheckIn_; }
  int32_t PlayTimes() const { return playTimes_; }

  // Each sets its flag to false (done) and saves it.
  void CompleteFarm_1();
  void CompleteFarm_2();
  void CompleteFarm_3();
  void CompleteFarm_4();
  void CompleteMain_1();
  void CompleteMain_2();
  void CompleteMain_3();
  void CompleteMain_4();
  void CompleteGame_1();
  void CompleteGame_2();
  void CompleteGame_3();
  void CompleteGame_4();
  void CompleteGame_5();
  void CompleteGame_6();
  void CompleteWeapon_1();
  void CompleteHomeShop_1();
  // Sets ClickCheckIn to true and saves it.
  void CompleteClickCheckIn();
  // One more settled level.
  void AddPlayTimers();

  // Brings loaded values into what the settings allow, with a warning per value changed; only
  // memory changes (see data/stored_limits.h).
  void ClampTo(const StoredLimits& limits);

 private:
  bool farm_1_ = true, farm_2_ = true, farm_3_ = true, farm_4_ = true;
  bool main_1_ = true, main_2_ = true, main_3_ = true, main_4_ = true;
  bool game_1_ = true, game_2_ = true, game_3_ = true, game_4_ = true, game_5_ = true, game_6_ = true;
  bool weapon_1_ = true, homeShop_1_ = true;
  bool clickCheckIn_ = false;
  int32_t playTimes_ = 0;
};

}  // namespace hayride
