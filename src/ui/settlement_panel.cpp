/*
 * Runs the result screen from the count-up to the return to the main menu. RefreshPanel reads the
 * settled level from the logic controller, starts the counts and the announcement, and shows the
 * buttons that fit the result; the running total in turn drives the grade bar and the stars. The
 * ways out meet in BtnCloseOnClic, reached directly, after an interstitial closes, or when the
 * reward pop-up is left. The flags paid_ and leaving_ keep a second tap from paying or leaving
 * twice, and opening_ lets advertisement callbacks recognise a settlement that is over.
 */
#include "ui/settlement_panel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "engine/ui/ui_tweens.h"
#include "services/ads/game_ad.h"
#include "services/analytics/game_track.h"
#include "services/audio_mgr.h"
#include "ui/reward_panel.h"
#include "ui/transition_panel.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"

namespace hayride {

int SettlementPanel::settleTimes = 0;

namespace {

// Both lookups give null while there is no game root, so callers test the result before using it.
AudioMgr* Audio() { return GameMain::instance() ? GameMain::instance()->GetAudioMgr() : nullptr; }
GameLogicController* Level() { return GameMain::instance() ? GameMain::instance()->GetLogicController() : nullptr; }

void SetAlpha(hr::Graphic* g, float a) {
  if (!g) return;
  hr::Color c = g->color();
  c.a = a;
  g->SetColor(c);
}

// An empty reference is skipped, so a layout without one of these nodes still draws the rest.
void SetShown(const hr::Ref<hr::Node>& n, bool shown) {
  if (hr::Node* node = n.Get()) node->SetActive(shown);
}

void SetShown(hr::Component* c, bool shown) {
  if (c) c->node()->SetActive(shown);
}

void SetText(const hr::Ref<hr::Text>& text, const std::string& s) {
  if (hr::Text* t = text.Get()) t->SetText(s);
}

}  // namespace

void SettlementPanel::InitPanel() {
  BtnPickGold = AddBtnBtnEvent("BtnPickGold", [this] { BtnPickGoldOnClick(); });
  BtnAds = AddBtnBtnEvent("BtnAds", [this] { BtnAdsOnClick(); });
  BtnBackMain = AddBtnBtnEvent("BtnBackMain", [this] { BtnBackMainOnClick(); });
  TxtScoreBase = GetChildComponentByName<hr::Text>("TxtScoreBase");
  TxtScoreCombo = GetChildComponentByName<hr::Text>("TxtScoreCombo");
  TxtScorePerfect = GetChildComponentByName<hr::Text>("TxtScorePerfect");
  TxtScoreTotal = GetChildComponentByName<hr::Text>("TxtScoreTotal");
  TxtScoreDiamond = GetChildComponentByName<hr::Text>("TxtScoreDiamond");
  TxtStarScore_1 = GetChildComponentByName<hr::Text>("TxtStarScore_1");
  TxtStarScore_2 = GetChildComponentByName<hr::Text>("TxtStarScore_2");
  TxtStarScore_3 = GetChildComponentByName<hr::Text>("TxtStarScore_3");
  LevelSucceed = ScriptUtils::FindTheChildNode(node(), "LevelSucceed");
  LevelFailed = ScriptUtils::FindTheChildNode(node(), "LevelFailed");
  SuccessParticle = ScriptUtils::FindTheChildNode(node(), "SuccessParticle");
  FailParticle = ScriptUtils::FindTheChildNode(node(), "FailParticle");
  SuccessTip = ScriptUtils::FindTheChildNode(node(), "SuccessTip");
  FailTip = ScriptUtils::FindTheChildNode(node(), "FailTip");
  GradeGroup = ScriptUtils::FindTheChildNode(node(), "GradeGroup");
  if (hr::Node* grade = GradeGroup.Get()) {
    ImgGradeSlider = GetChildComponentByName<hr::Image>("ImgGradeSlider", grade);
    for (int i = 0; i < 3; ++i) {
      // The node names count from 1 and the arrays from 0: ImgStar[0] is "ImgStar_1", the star for
      // grade B.
      ImgStar[i] = GetChildComponentByName<hr::Image>("ImgStar_" + std::to_string(i + 1), grade);
      ImgStarEffect[i] = GetChildComponentByName<hr::Image>("ImgStarEffect_" + std::to_string(i + 1), grade);
    }
  }
}

// This also runs for redraws, so what belongs to the settlement (payment, leaving) is kept apart
// from what is replayed on every call (counts, stars, announcement). The expected score and the
// grades have to be loaded before TweenScore, because the steps of the total read them.
void SettlementPanel::RefreshPanel() {
  GameLogicController* level = Level();
  // A new settlement starts afresh; redrawing the same one (a language change, opening it
  // again) keeps what was paid, so nothing is paid twice.
  const int settlement = level ? level->SettleCount() : 0;
  // opening_ starts at -1, so the first draw takes this branch even when the settlement number is
  // 0.
  if (settlement != opening_) {
    opening_ = settlement;
    paid_ = false;
    paidDiamonds_ = 0;
    leaving_ = false;
    waitingInterstitial_ = false;
  }
  starShown_ = {};
  // Stops the counts of an earlier draw, which would otherwise go on writing their values over the
  // texts reset below.
  hr::Tweens::Kill(this);

  const GameScene* scene = level ? &level->GetGameScene() : nullptr;
  // Without a level the screen counts as lost, which leaves BtnBackMain as the button on offer.
  isPass_ = scene && scene->isPass;
  expectScore_ = scene ? scene->level.ExpectScore : 0;
  if (GameMain* root = GameMain::instance()) {
    const ScoreGradeData& grades = root->GetGameSetting().ScoreGradeData;
    gradeS_ = grades.Grade_S;
    gradeA_ = grades.Grade_A;
    gradeB_ = grades.Grade_B;
  }

  // The grades are multiples of the expected score: with a grade B of 0.5 and an expected score of
  // 1000, the first star is labelled with 500.
  SetText(TxtStarScore_1, ProjectHelper::ShowNumber(gradeB_ * expectScore_, false));
  SetText(TxtStarScore_2, ProjectHelper::ShowNumber(gradeA_ * expectScore_, false));
  SetText(TxtStarScore_3, ProjectHelper::ShowNumber(gradeS_ * expectScore_, false));

  for (const auto* t : {&TxtScoreBase, &TxtScoreCombo, &TxtScorePerfect, &TxtScoreTotal, &TxtScoreDiamond})
    SetText(*t, "0");
  for (int i = 0; i < 3; ++i) {
    if (hr::Image* star = ImgStar[i].Get()) {
      // ShowStar scales the star's node but fades the effect's image, so each is stopped on the
      // object its tween was started on.
      hr::Tweens::Kill(star->node());
      star->node()->SetActive(false);
    }
    if (hr::Image* effect = ImgStarEffect[i].Get()) {
      hr::Tweens::Kill(effect);
      effect->node()->SetActive(false);
    }
  }
  if (hr::Image* fill = ImgGradeSlider.Get()) fill->SetFillAmount(0);

  TweenScore();
  SetStauts(isPass_);

  SetShown(BtnPickGold.Get(), isPass_);
  SetShown(BtnAds.Get(), isPass_);
  SetShown(BtnBackMain.Get(), !isPass_);
}

// Takes the five targets from the level once, then starts one tween per text. Without a level no
// tween starts and the texts stay at the "0" RefreshPanel gave them.
void SettlementPanel::TweenScore() {
  GameLogicController* level = Level();
  if (!level) {
    Debuger::LogError("no level controller: the settlement has nothing to count");
    return;
  }
  const int targetBase = level->CalcGameScore();
  const int targetCombo = level->CalcComboScore();
  const int64_t targetPerfect = level->CalcPerfectScore();
  realTotal = level->CalcTotalScore();
  const int64_t targetDiamond = level->CalcDiamond();
  scoreBase = scoreCombo = 0;
  scorePerfect = scoreTotal = scoreDiamond = 0;

  // Each value runs 0..1 of its target on real time with the default easing; the last step
  // writes the exact target, so the texts always end on the real numbers.
  auto count = [this](int64_t target, std::function<void(int64_t)> write) {
    // Rounds to whole numbers on the way: a target of 3 shows 2 at t = 0.5. At the end the integer
    // target is passed on without the trip through double.
    auto step = [target, write](float t) {
      const double v = t >= 1 ? static_cast<double>(target) : std::round(static_cast<double>(target) * t);
      write(t >= 1 ? target : static_cast<int64_t>(v));
    };
    hr::Tweens::Value(0, 1, kCountSeconds, step)
        ->OnComplete([target, write] { write(target); })
        ->SetUpdate(true)
        ->SetTarget(this);
  };
  count(targetBase, [this](int64_t v) {
    scoreBase = static_cast<int>(v);
    SetText(TxtScoreBase, ProjectHelper::ShowNumber(v, true));
  });
  count(targetCombo, [this](int64_t v) {
    scoreCombo = static_cast<int>(v);
    SetText(TxtScoreCombo, ProjectHelper::ShowNumber(v, true));
  });
  count(targetPerfect, [this](int64_t v) {
    scorePerfect = v;
    SetText(TxtScorePerfect, ProjectHelper::ShowNumber(v, true));
  });
  count(realTotal, [this](int64_t v) {
    scoreTotal = v;
    SetText(TxtScoreTotal, ProjectHelper::ShowNumber(v, true));
    OnChange_TotalScore(v, realTotal);
  });
  count(targetDiamond, [this](int64_t v) {
    // The final value can be written twice, by the last step and by OnComplete; the strict
    // comparison keeps the repeat from popping the text again.
    const bool grew = v > scoreDiamond;
    scoreDiamond = v;
    SetText(TxtScoreDiamond, ProjectHelper::ShowNumber(v, true));
    // The diamond count pops a little every time it goes up.
    if (grew)
      if (hr::Text* t = TxtScoreDiamond.Get()) {
        // A pop still running is stopped and the scale put back to 1 first, so quick increases
        // don't build on a half-punched size.
        hr::Tweens::Kill(t->node());
        t->node()->SetLocalScale(hr::Vec3(1, 1, 1));
        hr::Tweens::PunchScale(t->node(), hr::Vec3(0.25f, 0.25f, 0), 0.18f, 4)->SetUpdate(true);
      }
  });
}

// Looks for tweens targeted at the panel itself, which is how TweenScore marks its counts. The
// star and title animations run on their own nodes and do not keep this true.
bool SettlementPanel::IsCounting() const { return hr::Tweens::IsTweening(static_cast<const hr::Object*>(this)); }

// Called on each step of the total. The bar is split into bands at 0.2, 0.5 and 0.8, where the
// first, second and third star sit, and the score is interpolated inside its band. With an
// expected score of 1000 and grades B 0.5, A 1 and S 1.5, a score of 750 gives r = 0.75 and a fill
// of 0.25 * 0.3 / 0.5 + 0.2 = 0.35, with one star. Above S the band stretches to the final total,
// so the bar is full when the count ends.
void SettlementPanel::OnChange_TotalScore(int64_t score, int64_t totalScore) {
  if (expectScore_ <= 0) return;  // a level without an expected score has no grade bar
  const double r = static_cast<double>(score) / expectScore_;
  const double R = static_cast<double>(totalScore) / expectScore_;
  const double S = gradeS_, A = gradeA_, B = gradeB_;
  double fill;
  int stars;
  if (r >= S) {
    stars = 3;
    // At a final total of exactly S the top band has no width: the bar is full.
    fill = R > S ? (r - S) * 0.2 / (R - S) + 0.8 : 1.0;
  } else if (r >= A) {
    stars = 2;
    fill = (r - A) * 0.3 / (S - A) + 0.5;
  } else if (r >= B) {
    stars = 1;
    fill = (r - B) * 0.3 / (A - B) + 0.2;
  } else {
    stars = 0;
    fill = r * 0.2;
  }
  // A count that jumps a whole band in one step still shows the stars below the one reached.
  for (int i = 0; i < stars; ++i) ShowStar(i);
  if (hr::Image* bar = ImgGradeSlider.Get()) bar->SetFillAmount(static_cast<float>(std::clamp(fill, 0.0, 1.0)));
}

void SettlementPanel::ShowStar(int index) {
  // The total's steps ask for the same stars again and again; without this test each step would
  // restart the pop from scale 0.
  if (starShown_[index]) return;
  starShown_[index] = true;
  if (hr::Image* star = ImgStar[index].Get()) {
    hr::Node* n = star->node();
    n->SetActive(true);
    n->SetLocalScale(hr::Vec3(0, 0, 1));
    hr::Tweens::Scale(n, 1, 0.2f)->SetEase(hr::Ease::OutElastic)->SetUpdate(true);
  }
  if (hr::Image* effect = ImgStarEffect[index].Get()) {
    effect->node()->SetActive(true);
    SetAlpha(effect, 0);
    // Two yoyo loops fade the effect in and back out, 0.3 s together, so it ends transparent while
    // its node stays active.
    hr::UiTweens::Fade(effect, 1, 0.15f)->SetLoops(2, hr::LoopType::Yoyo)->SetUpdate(true);
  }
}

float SettlementPanel::GradeFill() const { return ImgGradeSlider ? ImgGradeSlider->fillAmount() : 0; }

// Counts active star nodes rather than starShown_, which is also set for a star whose image was
// not found.
int SettlementPanel::StarsShown() const {
  int n = 0;
  for (const auto& star : ImgStar) n += star && star->node()->IsActiveSelf();
  return n;
}

bool SettlementPanel::ShowsPassed() const { return LevelSucceed && LevelSucceed->IsActiveSelf(); }

// Gives the text as it stands now, so during the count-up it is an intermediate number. An unknown
// field or a text that was not found gives an empty string.
std::string SettlementPanel::ScoreText(std::string_view field) const {
  for (const auto& [name, text] : {std::pair{"TxtScoreBase", &TxtScoreBase}, std::pair{"TxtScoreCombo", &TxtScoreCombo},
                                   std::pair{"TxtScorePerfect", &TxtScorePerfect},
                                   std::pair{"TxtScoreTotal", &TxtScoreTotal},
                                   std::pair{"TxtScoreDiamond", &TxtScoreDiamond}})
    if (field == name) return *text ? (*text)->text() : "";
  return "";
}

// Sets both the winning and the losing nodes each time, so a panel reused after the opposite
// result shows nothing of the old one.
void SettlementPanel::SetStauts(bool isPass) {
  SetShown(LevelSucceed, isPass);
  SetShown(SuccessParticle, isPass);
  SetShown(SuccessTip, isPass);
  SetShown(LevelFailed, !isPass);
  SetShown(FailParticle, !isPass);
  SetShown(FailTip, !isPass);
  if (AudioMgr* audio = Audio()) isPass ? audio->PlaySuccess() : audio->PlayFail();

  if (hr::Node* title = (isPass ? LevelSucceed : LevelFailed).Get()) {
    hr::Tweens::Kill(title);
    if (hr::Image* img = title->GetComponent<hr::Image>()) {
      hr::Tweens::Kill(img);
      SetAlpha(img, 0);
      hr::UiTweens::Fade(img, 1, 0.2f)->SetUpdate(true);
    }
    // A win's title shrinks into place from double size, a loss's grows from a fifth.
    const float from = isPass ? 2.0f : 0.2f;
    title->SetLocalScale(hr::Vec3(from, from, 1));
    hr::Tweens::Scale(title, 1, 0.4f)->SetEase(isPass ? hr::Ease::InQuart : hr::Ease::OutBack)->SetUpdate(true);
  }
  PlayCelebration((isPass ? SuccessParticle : FailParticle).Get(), isPass);
}

// The "particles": each child of the effect node pops in one after another and drifts, the
// confetti of a win flying out, the tears of a loss dropping.
void SettlementPanel::PlayCelebration(hr::Node* group, bool isPass) {
  if (!group) return;
  int i = 0;
  for (const auto& child : group->Children()) {
    hr::Node* bit = child.get();
    hr::Tweens::Kill(bit);
    bit->SetLocalScale(hr::Vec3(0, 0, 1));
    // Staggers the children: the first starts after 0.15 s, the second after 0.22 s, the third
    // after 0.29 s.
    const float delay = 0.15f + 0.07f * static_cast<float>(i++);
    hr::Tweens::Scale(bit, 1, 0.35f)->SetEase(hr::Ease::OutBack)->SetDelay(delay)->SetUpdate(true);
    if (isPass) {
      // i has already been raised above, so the first child turns by +20 degrees, the second by
      // -20 and so on. The loop has no end of its own and runs until it is killed.
      hr::Tweens::LocalRotate(bit, (i % 2 ? 1.0f : -1.0f) * 20.0f, 1.2f)
          ->SetEase(hr::Ease::InOutSine)
          ->SetLoops(-1, hr::LoopType::Yoyo)
          ->SetDelay(delay)
          ->SetUpdate(true);
    } else {
      const hr::Vec3 p = bit->localPosition();
      hr::Tweens::LocalMoveY(bit, p.y - 14.0f, 0.9f)
          ->SetEase(hr::Ease::InOutSine)
          ->SetLoops(-1, hr::LoopType::Yoyo)
          ->SetDelay(delay)
          ->SetUpdate(true);
    }
  }
}

// --- buttons ---------------------------------------------------------------------------------

void SettlementPanel::BtnPickGoldOnClick() {
  if (leaving_ || !isPass_) return;
  if (AudioMgr* audio = Audio()) audio->PlayClick();
  // Payment comes before leaving because the leave cleans the level. If the screen was reopened
  // after paying, this step is skipped and the button only leads out.
  if (!paid_)
    if (GameLogicController* level = Level()) paidDiamonds_ = level->PickupSettleDiamond(1);
  paid_ = true;
  LeaveWithInterstitialRule();
}

void SettlementPanel::OnApplicationQuit() {
  // HasInstance is tested before Instance, since the interface manager may not exist at quit. A
  // panel that is not shown pays nothing, even if its last result was a pass.
  if (!isPass_ || paid_ || !UIManager::HasInstance() || !UIManager::Instance()->IsShowed(panelName)) return;
  if (GameLogicController* level = Level()) paidDiamonds_ = level->PickupSettleDiamond(1);
  paid_ = true;
}

void SettlementPanel::Close() {
  // Shown again without a new settlement, the screen can still be left (paying nothing more).
  leaving_ = false;
  // Also disarms a pending interstitial callback, whose guard tests this flag; a close arriving
  // later cannot start a second leave.
  waitingInterstitial_ = false;
  BasePanel::Close();
}

void SettlementPanel::BtnAdsOnClick() {
  if (leaving_ || paid_ || !isPass_) return;
  if (AudioMgr* audio = Audio()) audio->PlayClick();
  GameAd& ad = GameAd::instance();
  // With no video ready nothing has changed yet, so the player can still collect or tap again.
  if (!ad.IsRewardReady()) return;
  hr::Ref<SettlementPanel> self(this);
  // leaving_ stays false while the video runs. The settlement number is kept with the callback so
  // that its answer can be matched to the screen that asked.
  const int opening = opening_;
  ad.SetRewardAdResultCallback([self, opening](bool isReward, const std::string& msg) {
    SettlementPanel* panel = self.Get();
    // The answer of a video started from an earlier settlement, or after leaving, pays nothing.
    if (!panel || panel->opening_ != opening || panel->leaving_) return;
    panel->RewardAdCallback(isReward, msg);
  });
  ad.ShowRewardAd();
  MyGameTrack::instance().NormalEvent(TrackEventName::SettleAd);
}

void SettlementPanel::RewardAdCallback(bool isReward, const std::string& msg) {
  // A failed video leaves paid_ and leaving_ untouched, so both buttons keep working.
  if (!isReward) {
    Debuger::LogError("reward failed:" + msg);
    return;
  }
  if (paid_) return;
  GameLogicController* level = Level();
  if (!level) return;
  // The single amount is read before the pickup and doubled for the pop-up: 15 diamonds are shown
  // as 30. Widening to 64 bits before the multiplication keeps it from overflowing int.
  const int n = level->CalcDiamond();
  paidDiamonds_ = level->PickupSettleDiamond(2);
  paid_ = true;
  leaving_ = true;  // the reward pop-up's close takes the player out
  hr::Ref<SettlementPanel> self(this);
  auto leave = [self] {
    if (SettlementPanel* panel = self.Get()) panel->BtnCloseOnClic();
  };
  if (RewardPanel* reward = UIManager::Instance()->OpenPanel<RewardPanel>())
    reward->ShowDiamondReward(ProjectHelper::ShowNumber(static_cast<int64_t>(2) * n, true), leave);
  else
    leave();  // without the pop-up the player still gets out
}

void SettlementPanel::BtnBackMainOnClick() {
  if (leaving_ || isPass_) return;
  if (AudioMgr* audio = Audio()) audio->PlayClick();
  LeaveWithInterstitialRule();
}

void SettlementPanel::LeaveWithInterstitialRule() {
  leaving_ = true;
  // The counter is tested before BtnCloseOnClic raises it: the first leave sees 0 and passes, the
  // fourth sees 3 and asks for an interstitial. If none can be shown, 3 drops to 2 and the close
  // raises it to 3 again.
  if (settleTimes != 0 && settleTimes % 3 == 0) {
    GameAd& ad = GameAd::instance();
    // Without the network the show request does nothing and no close would ever come: leave.
    if (ad.IsInterstitialReady() && ad.IsNetworkReachable()) {
      hr::Ref<SettlementPanel> self(this);
      const int opening = opening_;
      // Set before the request, so that even a close reported at once finds the flag its callback
      // tests. Meanwhile leaving_ keeps the buttons from acting.
      waitingInterstitial_ = true;
      ad.SetIntersitialCloseCallback([self, opening] {
        SettlementPanel* panel = self.Get();
        // Only the interstitial this leave asked for takes the player out, and only once.
        if (!panel || panel->opening_ != opening || !panel->waitingInterstitial_) return;
        panel->waitingInterstitial_ = false;
        panel->BtnCloseOnClic();
      });
      ad.ShowInterstitialAd();
      return;
    }
    --settleTimes;  // the leave brings it back, so the next settlement tries again
  }
  BtnCloseOnClic();
}

void SettlementPanel::BtnCloseOnClic() {
  leaving_ = true;
  // Leaves after a rewarded video are counted too, although they skip the interstitial test, so
  // such a leave can use up a turn.
  ++settleTimes;
  if (AudioMgr* audio = Audio()) audio->PlayClose();
  TransitionPanel* cover = UIManager::Instance()->OpenPanel<TransitionPanel>();
  // Captures nothing, because it closes this very panel and the cover may run it later; everything
  // it needs is looked up when it runs.
  auto swap = [] {
    if (GameLogicController* level = Level()) level->CleanGameScene();
    UIManager* ui = UIManager::Instance();
    ui->ClosePanel(panelName);
    ui->ClosePanel("GamePanel");
    ui->OpenPanel("MainPanel");
  };
  if (cover)
    cover->SetCallBack(swap, nullptr);
  else
    swap();  // no cover to hide behind: swap the screens at once rather than stay here
}

}  // namespace hayride
