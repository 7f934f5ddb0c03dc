// MainPanel: the hub screen between levels ("MainPanel" in the panel catalogue).
//
// It shows the current city (background, home, name), the current level and the city's grade
// points, gold with the farm's income per second and diamonds (both counting up, refreshed every
// 0.5 s while the menu is open), the equipped truck and character skins, the truck's hit points,
// the equipped special weapon (or the level that unlocks one), the achievements' "new" marker and
// the radio, which rocks while a reward event runs.
//
// Its buttons start the next level behind the transition cover, and open the other screens by
// name through UIManager: the farm and the map behind the cover, the truck and weapon screens
// with the side buttons slid away, the home shop on one of its tabs, the collection, the
// achievements, the check-in and the settings.
//
// Other screens reach it with UIManager::GetShowedPanel<MainPanel>() and call the refreshes
// below after they change what it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/tween.h"
#include "meta/game_event.h"
#include "ui/base_panel.h"

namespace hr {
class Button;
class Image;
class Node;
class Text;
}  // namespace hr

namespace hayride {

class DialogBox;
class TimerObj;
struct LevelData;

// What an opening of the menu leads to besides the menu itself, first match wins: the next
// pending tutorial step, else the daily check-in offer (once per run).
enum class MainOpenStep { None, Main_1, Main_2, Main_3, Main_4, Main_6, Main_5, CheckIn };
const char* MainOpenStepName(MainOpenStep step);

class MainPanel : public BasePanel {
 public:
  static constexpr std::string_view panelName = "MainPanel";
  // How often the gold and diamond counters re-read the stored values while the menu is open.
  static constexpr float kRefreshSeconds = 0.5f;
  // How long a counter takes to reach a new value.
  static constexpr float kCountSeconds = 0.2f;

  // Authored: the side buttons' resting vertical anchor position.
  float BtnGroupY = 0.0f;

  void InitPanel() override;
  void Open() override;
  void Close() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override;

  // Starts level `levelId` of the current city: the cover comes in, the menu closes and the
  // field is prepared; once the cover has gone the level starts and the in-level screen opens.
  void StartGameMethod(int levelId);

  void RefreshGold();
  void RefreshDiamond();
  void ChangeCarSkin();
  void ChangeRoleSkin();
  void RefreshTruckLv(bool playParticle);
  void RefreshWeapon();
  void RefreshAchievementFlag();
  void LoadCityBG();
  // Slides the side buttons away (true) or back to their resting place (false).
  void MoveBtnGroup(bool close);
  // Buys the next truck level with gold.
  void BtnUpgradeOnClick();

  // The reward event's radio: rocking with its marker while an event runs.
  void OnEventStart(const GameEvent& event, TimerObj* timer);
  void OnEventOver(const GameEvent& event);
  void BtnAdClick();

  // --- for tools, scripts and tests -------------------------------------------------------
  // The step the last opening took.
  MainOpenStep lastOpenStep() const { return lastOpenStep_; }
  // Decides the step an opening takes now (without taking it).
  MainOpenStep ChooseOpenStep() const;
  // The level number on the Play button.
  std::string LevelText() const;
  int64_t curGold() const { return curGold_; }
  int32_t curDiamond() const { return curDiamond_; }
  bool hasShowCheckIn() const { return hasShowCheckIn_; }
  bool IsRadioRocking() const;
  bool IsWeaponShaking() const;
  bool IsBtnGroupMoving() const;

  void Update() override;

 private:
  void TakeOpenStep(MainOpenStep step);
  void OpenHome(const char* tab, std::string_view trackEvent);
  void BtnWeaponClick();
  void OpenLevelChooser();

  hr::Ref<hr::Text> TxtCityName, TxtLevel, TxtScoreGrade, TxtGold, TxtSecondGold, TxtDiamond, TxtCarHp,
      TxtWeaponLock;
  hr::Ref<hr::Image> ImgBG, ImgMyHome, ImgTruck, ImgCharacter, ImgWeapon, ImgRadio, ImgRadioNew,
      ImgAchievementNew;
  hr::Ref<hr::Button> BtnAd;
  hr::Ref<DialogBox> DialogBoxHappy;
  hr::Ref<hr::Node> UpgradeTruck;
  hr::Ref<hr::Node> BtnGroup;
  hr::Ref<BasePanel> ChangeLevelPanel;

  std::optional<GameEvent> curEvent;
  bool hasShowCheckIn_ = false;
  MainOpenStep lastOpenStep_ = MainOpenStep::None;
  int64_t curGold_ = 0;
  int32_t curDiamond_ = 0;
  float sinceRefresh_ = 0;
  hr::TweenPtr goldTween, diamondTween, ImgRadioTween, weaponShake_, btnGroupTween_, upgradeTween_;
};

}  // namespace hayride
