// SettlementPanel: the result screen the level controller opens when a level is settled.
//
// Every opening counts the five score texts up from 0 (2.3 s of real time), fills the grade bar
// and pops the stars in as the total passes each star's score, and announces the result. A
// passed level offers "BtnPickGold" (collect the diamonds) and "BtnAds" (a rewarded video for
// twice as many); a lost one only "BtnBackMain". Leaving always goes back to the main menu behind
// the transition cover: the level is cleaned, this screen and the in-level screen close and the
// main menu opens.
//
// Every third leave of the run (the 4th, 7th, 10th ...) shows an interstitial first when one is
// ready, and the screen is left when it closes; with none ready the next leave tries again.
// Leaving after the rewarded video skips that rule.
//
// The diamonds are paid once per settlement of a level: after a collect, or a video watched to
// the end, further taps pay nothing (redrawing or reopening the screen for the same settlement
// does not change that), and an answer from an advertisement that belongs to an earlier
// settlement (or comes after the player has left) is ignored.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

class SettlementPanel : public BasePanel {
 public:
  static constexpr const char* panelName = "SettlementPanel";
  static constexpr float kCountSeconds = 2.3f;

  // Settlements left in this run of the app (not stored).
  static int settleTimes;

  void InitPanel() override;
  void RefreshPanel() override;
  void Close() override;
  // Quitting on a passed level's screen before a collect pays the diamonds once, as a collect
  // would: the level is already stored as passed, so nothing would offer them again.
  void OnApplicationQuit() override;

  void BtnPickGoldOnClick();
  void BtnAdsOnClick();
  void BtnBackMainOnClick();

  // --- queries for scripts and tests ---------------------------------------------------------
  // The count-up is still running.
  bool IsCounting() const;
  // The diamonds this opening has paid (0 before a collect or a watched video).
  int64_t PaidDiamonds() const { return paidDiamonds_; }
  // The player has chosen a way out (collect, video, back) and the leave is under way.
  bool IsLeaving() const { return leaving_; }
  // Waiting for an interstitial to close before leaving.
  bool IsWaitingInterstitial() const { return waitingInterstitial_; }
  float GradeFill() const;
  // Stars shown on the grade bar (0 to 3).
  int StarsShown() const;
  bool ShowsPassed() const;
  std::string ScoreText(std::string_view field) const;

 private:
  void BtnCloseOnClic();
  void LeaveWithInterstitialRule();
  void RewardAdCallback(bool isReward, const std::string& msg);
  void TweenScore();
  void SetStauts(bool isPass);
  void OnChange_TotalScore(int64_t score, int64_t totalScore);
  void ShowStar(int index);
  void PlayCelebration(hr::Node* group, bool isPass);

  hr::Ref<hr::Button> BtnPickGold, BtnAds, BtnBackMain;
  hr::Ref<hr::Text> TxtScoreBase, TxtScoreCombo, TxtScorePerfect, TxtScoreTotal, TxtScoreDiamond;
  hr::Ref<hr::Text> TxtStarScore_1, TxtStarScore_2, TxtStarScore_3;
  hr::Ref<hr::Node> LevelSucceed, LevelFailed, SuccessParticle, FailParticle, SuccessTip, FailTip;
  hr::Ref<hr::Node> GradeGroup;
  hr::Ref<hr::Image> ImgGradeSlider;
  std::array<hr::Ref<hr::Image>, 3> ImgStar, ImgStarEffect;

  int scoreBase = 0;
  int scoreCombo = 0;
  int64_t scorePerfect = 0;
  int64_t scoreTotal = 0;
  int64_t realTotal = 0;
  int64_t scoreDiamond = 0;

  // Per opening.
  int opening_ = -1;  // the level settlement shown, so late answers of an earlier one are told apart
  bool isPass_ = false;
  bool paid_ = false;
  int64_t paidDiamonds_ = 0;
  bool leaving_ = false;
  bool waitingInterstitial_ = false;
  float expectScore_ = 0;
  float gradeS_ = 0, gradeA_ = 0, gradeB_ = 0;
  std::array<bool, 3> starShown_{};
  hr::SequencePtr counting_;
};

}  // namespace hayride
