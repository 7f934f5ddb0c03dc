// GamePanel: the screen over the play field while a level runs. It shows the truck's hit points
// (a number, a bar coloured green, yellow or red by the share left, and a red bar trailing the
// losses), the level clock's progress, the score with its three-star bar, the current and the
// next level number, the equipped button weapon with its cool-down, the combo and perfect-hit
// counters, the dangerous-time and boss warnings and the double-score badges, and the pause
// button (with a cover that says the level is paused and resumes it).
//
// The level controller opens it as a level starts (GameLogicController::PlayLevel, and the
// main menu after StartGame); the settlement screen closes it as the player leaves the level.
//
//   UIManager::Instance()->OpenPanel(GamePanel::panelName);   // after StartGame
//
// While shown it is the level's LevelScreen: weapons report perfect hits to it, the score
// multiplier switches its badges, and the bot presses its weapon button. Every tween of the
// panel runs in real time (slow motion and the pause leave it alone) except the trailing hit
// point bar and the dangerous-time warning, which follow the game's time.
#pragma once

#include <cstdint>

#include "core/settings/level_setting.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "gameplay/vfx/level_screen.h"
#include "ui/base_panel.h"
#include "util/timer_obj.h"

namespace hayride {

class ComboVFX;
class PerfectVFX;
class SkillProduct;

class GamePanel : public BasePanel, public LevelScreen {
 public:
  static constexpr const char* panelName = "GamePanel";

  // Authored on the panel.
  std::string comboPrefab = "prefabs/ui/combo_counter.json";
  hr::Ref<hr::Node> comboPos;
  std::string perfectPrefab = "prefabs/ui/perfect_counter.json";
  hr::Ref<hr::Node> perfectPos;
  float PerfectDuration = 2;

  void InitPanel() override;
  void Open() override;
  void Close() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override;
  void Update() override;

  // --- LevelScreen ---------------------------------------------------------------------------
  void PerfectShow(int perfectNum) override;
  void ShowDoubleEffect(bool show) override;
  bool PressWeaponButton() override;

  // --- buttons and handlers ------------------------------------------------------------------
  void BtnPauseOnClick();
  void BtnWeaponOnClick();
  void ActiveSkillHandler(TimerObj* timer);
  void ContinueScoreHandler(int continueCount, TimerObj* timer);
  void ZeroFailHandler(bool zeroFail, TimerObj* timer);
  void OnChange_HP(int hp, int damage, bool isBomb);
  void OnChange_TotalScore(int64_t score);
  void ChangeGameProgress(float progress, float curTime);
  void ShowBossTime(bool show, float duration);
  void ShowDrangerousTime(bool show);

  // The star the score ratio r reaches (0 for none, 1…3) and the score bar's fill for it, with
  // the grade thresholds S > A > B.
  struct StarBand {
    int star = 0;
    float fill = 0;
  };
  static StarBand ScoreBand(float r, float S, float A, float B);
  // Which of the three hit-point colours a bar value shows: 0 green, 1 yellow, 2 red.
  static int HpColour(float v);

  // How many of the three stars are lit.
  int StarsShown() const;
  // The weapon button as the player sees it: "hidden" (no button weapon selected), "ready",
  // "used" (pressed this level) or "disabled" (over, or the boss is coming).
  const char* WeaponButtonState() const;

  // --- state (read by tests and the `state` command) ----------------------------------------
  const SkillProduct* curSkill = nullptr;
  LevelData curLevel;
  int skillTimes = 0;
  bool isPause = false;
  int intHp = 0;
  int64_t gameScore = 0;
  bool overDangerousTime = false;
  bool overBossTime = false;
  bool isShowDrangerous = false;
  bool isShowBoss = false;
  hr::Ref<ComboVFX> comboObj;
  hr::Ref<PerfectVFX> perfectObj;
  hr::Ref<TimerObj> ContinueTimer;
  hr::Ref<TimerObj> zeroFailTimer;

  // Widgets.
  hr::Ref<hr::Text> textTime, TxtCarHp, TxtCurLevel, TxtTargetLevel, TxtZeroFail, TxtScore;
  hr::Ref<hr::Slider> sliderProgress, SliderHp, SliderHpRed;
  hr::Ref<hr::Image> ImgZeroFailTimer, ImgWeapon, ImgSkillCD;
  hr::Ref<hr::Image> ImageGreed, ImageYel, ImageRed;
  hr::Ref<hr::Image> Drangerous_1, Drangerous_2, ImgBoss_1, ImgBoss_2;
  hr::Ref<hr::Image> ImgScoreProgress, ImgScoreEffect2;
  hr::Ref<hr::Node> ScoreGrade;
  hr::Ref<hr::Image> ImgStar_1, ImgStar_2, ImgStar_3;
  hr::Ref<hr::Button> BtnWeapon, BtnPause;
  hr::Ref<hr::Node> DoubleBonus1, DoubleBonus2;
  // The cover shown while the pause button holds the level.
  hr::Ref<hr::Node> PauseCover;

 private:
  void Subscribe();
  void Unsubscribe();
  void ShowStar(hr::Image* star);
  void ShowWeapon(const SpriteRef& picture, bool interactable);
  void DangerousTimerHandler(TimerObj* timer);
  void SetPauseCover(bool show);

  hr::Ref<hr::Node> weaponLabel_;  // the "tap me" under the weapon button, while it can be tapped
  bool subscribed_ = false;
  bool foundDoubleBonus_ = false;
  bool dangerousHalfShown_ = false;
  hr::Ref<TimerObj> dangerousTimer_;
  hr::Ref<TimerObj> skillTimer_;
  hr::TweenPtr hpSequence_;
  hr::TweenPtr hpNumber_;
  hr::TweenPtr scoreNumber_;
};

}  // namespace hayride
