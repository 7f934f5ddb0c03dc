/*
 * Draws the running level: hit points, score and stars, level clock, danger and boss warnings,
 * weapon button, combo counters and pause cover. InitPanel looks up the widgets and hooks the
 * clock, while Open and Close add and remove the other level events. RefreshPanel must run before
 * a level's events, because the handlers compare against curLevel and count on from intHp and
 * gameScore. The handlers mostly start short tweens towards a new value, killing the earlier tween
 * first, and Update polls what follows an animated value. Flags such as overDangerousTime and the
 * skillTimes count last until the next RefreshPanel.
 */
#include "ui/game_panel.h"

#include <algorithm>
#include <string>

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "data/user_data.h"
#include "economy/game_city.h"
#include "economy/product.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_tweens.h"
#include "gameplay/items/item_art.h"
#include "gameplay/skills/skill_manager.h"
#include "gameplay/vfx/digit_counter_vfx.h"
#include "services/analytics/game_track.h"
#include "services/audio_mgr.h"
#include "services/localization_manager.h"
#include "util/project_helper.h"

namespace hayride {

namespace {

// Null when there is no GameMain yet, so callers test the result before touching the level.
GameLogicController* Level() {
  GameMain* root = GameMain::instance();
  return root ? root->GetLogicController() : nullptr;
}

// Counts a timer that was stopped or destroyed early as finished too, so ActiveSkillHandler closes
// the weapon however its timer ends.
bool IsOver(const TimerObj* timer) {
  TimerStatus s = timer->status();
  return s == TimerStatus::stop || s == TimerStatus::ended || s == TimerStatus::destroy;
}

// Makes a counter from a prefab and returns its T component, which must sit on the prefab's top
// node. Returns null when the prefab gives no node or the component is not there.
template <class T>
T* Instantiate(const std::string& prefab, hr::Node* parent) {
  hr::Node* n = hr::NodeTemplate::Instantiate(prefab, parent);
  T* vfx = n ? n->GetComponent<T>() : nullptr;
  if (n && !vfx) {
    Debuger::LogError(prefab + " has no counter on its top node");
    // Without this the node would stay under the parent with nobody holding a pointer to close it.
    hr::Node::Destroy(n);
  }
  return vfx;
}

void SetActive(hr::Component* c, bool on) {
  if (c) c->node()->SetActive(on);
}

// A warning picture fades as a whole: through its canvas group when it has one (a banner with
// its text), else its own colour.
hr::TweenPtr FadeWarning(hr::Image* image, float alpha, float duration) {
  if (auto* group = image->node()->GetComponent<hr::CanvasGroup>()) return hr::UiTweens::Fade(group, alpha, duration);
  return hr::UiTweens::Fade(image, alpha, duration);
}

void SetWarningAlpha(hr::Image* image, float alpha) {
  // Has to pick the same target as FadeWarning, group first and image colour second. Otherwise the
  // starting alpha would be set on one and the fade would run on the other.
  if (auto* group = image->node()->GetComponent<hr::CanvasGroup>()) {
    group->alpha = alpha;
    return;
  }
  hr::Color c = image->color();
  c.a = alpha;
  image->SetColor(c);
}

}  // namespace

// --- panel life ------------------------------------------------------------------------------

void GamePanel::InitPanel() {
  BtnPause = AddBtnBtnEvent("BtnPause", [this] { BtnPauseOnClick(); });
  BtnWeapon = AddBtnBtnEvent("BtnWeapon", [this] { BtnWeaponOnClick(); });
  AddBtnBtnEvent("BtnResume", [this] {
    // BtnPauseOnClick is a toggle, so without this test a resume press on a running level would
    // pause it.
    if (isPause) BtnPauseOnClick();
  });
  textTime = GetChildComponentByName<hr::Text>("TxtTime");
  TxtCarHp = GetChildComponentByName<hr::Text>("TxtCarHp");
  TxtCurLevel = GetChildComponentByName<hr::Text>("TxtCurLevel");
  TxtTargetLevel = GetChildComponentByName<hr::Text>("TxtTargetLevel");
  TxtZeroFail = GetChildComponentByName<hr::Text>("TxtZeroFail");
  TxtScore = GetChildComponentByName<hr::Text>("TxtScore");
  sliderProgress = GetChildComponentByName<hr::Slider>("SliderProgress");
  SliderHp = GetChildComponentByName<hr::Slider>("SliderHp");
  SliderHpRed = GetChildComponentByName<hr::Slider>("SliderHpRed");
  ImgZeroFailTimer = GetChildComponentByName<hr::Image>("ImgZeroFailTimer");
  ImgWeapon = GetChildComponentByName<hr::Image>("ImgWeapon");
  // The cooldown is drawn by the fill amount of the button's own image, not by a separate picture;
  // ImgWeapon is the icon that shrinks and grows.
  ImgSkillCD = GetChildComponentByName<hr::Image>("BtnWeapon");
  ImageGreed = GetChildComponentByName<hr::Image>("ImageGreed");
  ImageYel = GetChildComponentByName<hr::Image>("ImageYel");
  ImageRed = GetChildComponentByName<hr::Image>("ImageRed");
  Drangerous_1 = GetChildComponentByName<hr::Image>("Drangerous_1");
  Drangerous_2 = GetChildComponentByName<hr::Image>("Drangerous_2");
  ImgBoss_1 = GetChildComponentByName<hr::Image>("ImgBoss_1");
  ImgBoss_2 = GetChildComponentByName<hr::Image>("ImgBoss_2");
  ImgScoreProgress = GetChildComponentByName<hr::Image>("ImgScoreProgress");
  ScoreGrade = ScriptUtils::FindTheChildNode(node(), "ScoreGrade");
  if (ScoreGrade) {
    ImgStar_1 = GetChildComponentByName<hr::Image>("ImgStar_1", ScoreGrade.Get());
    ImgStar_2 = GetChildComponentByName<hr::Image>("ImgStar_2", ScoreGrade.Get());
    ImgStar_3 = GetChildComponentByName<hr::Image>("ImgStar_3", ScoreGrade.Get());
  }
  ImgScoreEffect2 = GetChildComponentByName<hr::Image>("ImgScoreEffect2");
  PauseCover = ScriptUtils::FindTheChildNode(node(), "PauseCover");
  // Only the slot's direct lookup of "Label" is kept; Update shows it while the weapon can still
  // be pressed.
  if (hr::Node* slot = ScriptUtils::FindTheChildNode(node(), "WeaponSlot")) weaponLabel_ = slot->Find("Label");
  SetActive(ImageYel.Get(), false);
  SetActive(ImageRed.Get(), false);
  // The clock is hooked here and not in Subscribe, so a level controller must already exist when
  // the panel is initialised, and Close does not unhook it.
  if (GameLogicController* level = Level()) level->AddOnGameProgress({this, &GamePanel::ChangeGameProgress});
  // Besides hiding the badges, this first call does the one-time search for their nodes.
  ShowDoubleEffect(false);
  SetPauseCover(false);
}

void GamePanel::Open() {
  Subscribe();
  BasePanel::Open();
  LevelScreen::SetShown(this, this);
}

void GamePanel::Close() {
  BasePanel::Close();
  Unsubscribe();
  LevelScreen::ClearShown(this);
}

void GamePanel::Subscribe() {
  GameLogicController* level = Level();
  if (!level) return;
  // Opened again over a running level (the menu and the level start both open it): one
  // subscription each, never two.
  Unsubscribe();
  // These four events and the four in Unsubscribe must stay matched: each is removed with the same
  // object and method pair it was added with.
  FeatureManager& features = level->GetFeatureManager();
  features.AddContinueScoreEvent({this, &GamePanel::ContinueScoreHandler});
  features.AddZeroFailEvent({this, &GamePanel::ZeroFailHandler});
  level->AddOnChange_HP({this, &GamePanel::OnChange_HP});
  level->AddOnChange_TotalScore({this, &GamePanel::OnChange_TotalScore});
  subscribed_ = true;
}

void GamePanel::Unsubscribe() {
  GameLogicController* level = Level();
  // subscribed_ makes a second call harmless, which Subscribe relies on when it calls this before
  // adding anything.
  if (!level || !subscribed_) return;
  FeatureManager& features = level->GetFeatureManager();
  features.RemoveContinueScoreEvent({this, &GamePanel::ContinueScoreHandler});
  features.RemoveZeroFailEvent({this, &GamePanel::ZeroFailHandler});
  level->RemoveOnChange_HP({this, &GamePanel::OnChange_HP});
  level->RemoveOnChange_TotalScore({this, &GamePanel::OnChange_TotalScore});
  subscribed_ = false;
}

void GamePanel::RefreshPanel() {
  GameLogicController* level = Level();
  GameMain* root = GameMain::instance();
  if (!level || !root) return;
  const GameScene& scene = level->GetGameScene();
  curLevel = scene.level;

  // Running tweens are killed before the values are reset; one left over from the last level would
  // write its old numbers over the new ones.
  if (hpSequence_) hpSequence_->Kill();
  if (hpNumber_) hpNumber_->Kill();
  if (scoreNumber_) scoreNumber_->Kill();
  if (sliderProgress) {
    hr::Tweens::Kill(sliderProgress.Get());
    sliderProgress->SetValueWithoutNotify(0);
  }
  if (SliderHp) SliderHp->SetValueWithoutNotify(1);
  if (SliderHpRed) SliderHpRed->SetValueWithoutNotify(1);
  // intHp is both the number on the label and the start of the next count in OnChange_HP, so it is
  // set together with the text. gameScore below plays the same part for the score.
  intHp = scene.hpMax;
  if (TxtCarHp) TxtCarHp->SetText(ProjectHelper::ShowNumber(static_cast<int64_t>(intHp), true));

  gameScore = scene.gameScore;
  if (TxtScore) {
    TxtScore->SetText(ProjectHelper::ShowNumber(gameScore, true));
    TxtScore->node()->SetLocalScale({1, 1, 1});
  }
  // Reads curLevel, so it has to come after the level has been taken from the scene.
  LocalizationRefresh();

  SkillManager* skills = root->GetSkillManager();
  curSkill = skills ? skills->GetCurSkill() : nullptr;
  skillTimer_ = nullptr;
  if (BtnWeapon) {
    // With no current skill both the button and its surrounding slot are hidden, since the slot
    // would otherwise remain as an empty frame.
    SetActive(BtnWeapon.Get(), curSkill != nullptr);
    if (hr::Node* slot = BtnWeapon->node()->parent(); slot && slot->name() == "WeaponSlot")
      slot->SetActive(curSkill != nullptr);
  }
  if (curSkill) {
    ShowWeapon(curSkill->UIImage, true);
    if (ImgSkillCD) ImgSkillCD->SetFillAmount(1);
  }
  // Gives back the single weapon press that BtnWeaponOnClick allows per level.
  skillTimes = 0;

  for (hr::Image* img : {Drangerous_1.Get(), Drangerous_2.Get(), ImgBoss_1.Get(), ImgBoss_2.Get()}) {
    if (!img) continue;
    // The warning sequences carry the first picture's node as their target, so killing by node
    // ends a warning still playing from the last level.
    hr::Tweens::Kill(img->node());
    SetActive(img, false);
  }
  for (hr::Image* star : {ImgStar_1.Get(), ImgStar_2.Get(), ImgStar_3.Get()}) {
    if (!star) continue;
    hr::Tweens::Kill(star->node());
    SetActive(star, false);
  }
  // Rearms the warnings: each of them starts at most once until these flags are cleared again.
  overDangerousTime = overBossTime = isShowDrangerous = isShowBoss = false;
  dangerousHalfShown_ = false;
  if (dangerousTimer_) dangerousTimer_->Stop(true);
  dangerousTimer_ = nullptr;
  if (ImgScoreProgress) {
    hr::Tweens::Kill(ImgScoreProgress.Get());
    ImgScoreProgress->SetFillAmount(0);
  }
  // A new level starts unpaused (the level start empties the pause stack), whatever the last
  // one ended in.
  isPause = false;
  SetPauseCover(false);
  ShowDoubleEffect(false);
}

void GamePanel::LocalizationRefresh() {
  // Level ids count from 0 while players see them from 1: id 0 shows "1" with target "2".
  if (TxtCurLevel) TxtCurLevel->SetText(std::to_string(curLevel.id + 1));
  if (!TxtTargetLevel) return;
  GameMain* root = GameMain::instance();
  GameCity* city = root ? root->GetGameCityMgr() : nullptr;
  int count = city ? static_cast<int>(city->GetLevelSetting().levels.size()) : 0;
  // With 10 levels, id 9 is the last and gets the maximum text instead of a target of 11. When the
  // city is missing the count is 0, so that text is shown as well.
  if (curLevel.id + 1 >= count)
    TxtTargetLevel->SetText(LocalizationManager::instance().GetLanguageText("Hud_Max"));
  else
    TxtTargetLevel->SetText(std::to_string(curLevel.id + 2));
}

int GamePanel::HpColour(float v) {
  // Both limits belong to the better band: 120 of 200 hit points is 0.6 and still gives 0, while
  // 0.2 still gives 1. The result indexes the bars array in Update.
  if (v >= 0.6f) return 0;
  if (v >= 0.2f) return 1;
  return 2;
}

void GamePanel::Update() {
  if (SliderHp) {
    // Takes the slider's animated value rather than the real hit points, so the colour changes as
    // the bar drains past a limit and not at the moment of the hit.
    int colour = HpColour(SliderHp->value());
    hr::Image* bars[3] = {ImageGreed.Get(), ImageYel.Get(), ImageRed.Get()};
    for (int i = 0; i < 3; ++i) {
      if (!bars[i]) continue;
      bool on = i == colour;
      // Update runs every frame, so nodes are switched only on a real change.
      if (bars[i]->node()->IsActiveSelf() != on) bars[i]->node()->SetActive(on);
      // The slider stretches whichever rectangle is its fillRect; when the colour changes it must
      // be handed the newly shown bar and redrawn, or it would keep sizing the hidden one.
      if (on && SliderHp->fillRect.Get() != bars[i]->rectTransform()) {
        SliderHp->fillRect = bars[i]->rectTransform();
        SliderHp->UpdateVisuals();
      }
    }
  }
  if (weaponLabel_) {
    bool tappable = BtnWeapon && BtnWeapon->IsInteractable() && skillTimes == 0;
    if (weaponLabel_->IsActiveSelf() != tappable) weaponLabel_->SetActive(tappable);
  }
  // The timer arrives through ZeroFailHandler; while it is null the picture keeps its last fill.
  if (zeroFailTimer && ImgZeroFailTimer) ImgZeroFailTimer->SetFillAmount(zeroFailTimer->GetProgress());
}

int GamePanel::StarsShown() const {
  // ShowStar activates a star before its animation starts, so a star counts here from the moment
  // it is earned.
  int n = 0;
  for (const auto& star : {ImgStar_1, ImgStar_2, ImgStar_3})
    if (star && star->node()->IsActiveSelf()) ++n;
  return n;
}

const char* GamePanel::WeaponButtonState() const {
  // The order of the tests matters. "used" means pressed with the weapon still running; once it
  // ends, or the boss arrives, the button is not interactable and the answer becomes "disabled".
  if (!curSkill || !BtnWeapon || !BtnWeapon->node()->IsActiveInHierarchy()) return "hidden";
  if (!BtnWeapon->IsInteractable()) return "disabled";
  return skillTimes > 0 ? "used" : "ready";
}

// --- hit points and score ----------------------------------------------------------------------

void GamePanel::OnChange_HP(int hp, int, bool) {
  GameLogicController* level = Level();
  if (!level) return;
  int hpMax = level->GetGameScene().hpMax;
  // The count restarts from the number now on the label, so several quick hits run on smoothly
  // instead of jumping.
  if (hpNumber_) hpNumber_->Kill();
  // The tween callbacks hold this Ref and test it at each call, so a tween that outlasts the panel
  // does nothing.
  hr::Ref<GamePanel> self(this);
  hpNumber_ = hr::Tweens::To<int>([self] { return self ? self->intHp : 0; },
                                  [self](int v) {
                                    if (!self) return;
                                    self->intHp = v;
                                    if (self->TxtCarHp)
                                      self->TxtCarHp->SetText(ProjectHelper::ShowNumber(static_cast<int64_t>(v), true));
                                  },
                                  hp, 0.2f)
                  ->SetEase(hr::Ease::OutQuad)
                  ->SetUpdate(true)
                  ->SetTarget(this);
  if (!SliderHp || !SliderHpRed) return;
  // With 150 of 200 hit points the target is 0.75: the main bar gets there after 0.1 s, waits 0.1
  // s, and the red bar arrives at 0.35 s. A maximum of 0 empties the bars instead of dividing by
  // it.
  float value = hpMax > 0 ? std::clamp(static_cast<float>(hp) / hpMax, 0.0f, 1.0f) : 0.0f;
  if (hpSequence_) hpSequence_->Kill();
  hr::Ref<hr::Slider> main = SliderHp, red = SliderHpRed;
  auto to = [](hr::Ref<hr::Slider> s, float v, float d) {
    return hr::Tweens::To<float>([s] { return s ? s->value() : 0.0f; },
                                 [s](float x) {
                                   if (s) s->SetValueWithoutNotify(x);
                                 },
                                 v, d)
        ->SetTarget(s.Get());
  };
  // The red bar trails the main one: the loss shows as red for a moment before it empties.
  hpSequence_ = hr::Tweens::Sequence()
                    ->Append(to(main, value, 0.1f))
                    ->AppendInterval(0.1f)
                    ->Append(to(red, value, 0.15f))
                    ->SetTarget(this);
}

GamePanel::StarBand GamePanel::ScoreBand(float r, float S, float A, float B) {
  // Returns the star count and the bar fill, one third of the bar per star. With B 1, A 2 and S 3,
  // a ratio of 1.5 gives one star and 0.5 / 3 + 1/3 = 0.5, and a ratio of 0.6 gives none and 0.2.
  // Equal thresholds never divide by zero, because the earlier test already catches the ratio.
  if (r >= S) return {3, 1};
  if (r >= A) return {2, (r - A) * (1.0f / 3) / (S - A) + 2.0f / 3};
  if (r >= B) return {1, (r - B) * (1.0f / 3) / (A - B) + 1.0f / 3};
  return {0, std::max(r, 0.0f) * (1.0f / 3)};
}

void GamePanel::ShowStar(hr::Image* star) {
  // The score changes many times within one band; a star already shown must not start its pop
  // again.
  if (!star || star->node()->IsActiveSelf()) return;
  star->node()->SetActive(true);
  star->node()->SetLocalScale({0, 0, 1});
  hr::Tweens::Scale(star->node(), 1, 0.2f)->SetEase(hr::Ease::OutElastic)->SetUpdate(true);
}

void GamePanel::OnChange_TotalScore(int64_t score) {
  if (scoreNumber_) scoreNumber_->Kill();
  hr::Ref<GamePanel> self(this);
  // Captured after the kill, so counting goes on from the number on screen even when the last
  // count was cut short.
  int64_t from = gameScore;
  scoreNumber_ = hr::Tweens::Value(0, 1, 0.2f,
                                   [self, from, score](float t) {
                                     if (!self) return;
                                     // The last step assigns the score itself, because the scaled
                                     // difference is truncated and could end one short. Halfway
                                     // from 100 to 201 it gives 100 + 50 = 150.
                                     self->gameScore = t >= 1 ? score
                                                              : from + static_cast<int64_t>(
                                                                           static_cast<double>(score - from) * t);
                                     if (self->TxtScore)
                                       self->TxtScore->SetText(ProjectHelper::ShowNumber(self->gameScore, true));
                                   })
                     ->SetEase(hr::Ease::OutQuad)
                     ->SetUpdate(true)
                     ->SetTarget(this);
  if (TxtScore) {
    hr::Node* n = TxtScore->node();
    // Killed before the scale is set, or the earlier pop would go on pulling the text while the
    // new one starts.
    hr::Tweens::Kill(n);
    n->SetLocalScale({2.5f, 2.5f, 1});
    hr::Tweens::Scale(n, 1, 0.2f)->SetUpdate(true);
  }
  if (ImgScoreEffect2) {
    hr::Node* n = ImgScoreEffect2->node();
    hr::Tweens::Kill(n);
    n->SetLocalScale({1.3f, 1.3f, 1});
    hr::Tweens::Scale(n, 1, 0.2f)->SetUpdate(true);
  }
  GameMain* root = GameMain::instance();
  if (!root) return;
  const ScoreGradeData& g = root->GetGameSetting().ScoreGradeData;
  // A level that expects nothing is met by any score (as its grade is).
  float r = curLevel.ExpectScore > 0 ? static_cast<float>(static_cast<double>(score) / curLevel.ExpectScore) : 1.0f;
  // Uses the new score, not the number still counting up, so stars and bar do not wait for the
  // label.
  StarBand band = ScoreBand(r, g.Grade_S, g.Grade_A, g.Grade_B);
  hr::Image* stars[3] = {ImgStar_1.Get(), ImgStar_2.Get(), ImgStar_3.Get()};
  if (band.star > 0) ShowStar(stars[band.star - 1]);
  if (ImgScoreProgress) {
    hr::Tweens::Kill(ImgScoreProgress.Get());
    hr::UiTweens::FillAmount(ImgScoreProgress.Get(), band.fill, 0.2f)->SetUpdate(true);
  }
}

// --- the level clock and its warnings ----------------------------------------------------------

void GamePanel::ChangeGameProgress(float progress, float curTime) {
  // The subscription lasts for the panel's life; between levels there is nothing to show.
  if (!node()->IsActiveInHierarchy()) return;
  if (sliderProgress) {
    hr::Tweens::Kill(sliderProgress.Get());
    hr::Ref<hr::Slider> s = sliderProgress;
    hr::Tweens::To<float>([s] { return s ? s->value() : 0.0f; },
                          [s](float v) {
                            if (s) s->SetValueWithoutNotify(v);
                          },
                          progress, 0.1f)
        ->SetEase(hr::Ease::Linear)
        ->SetUpdate(true)
        ->SetTarget(sliderProgress.Get());
  }
  GameMain* root = GameMain::instance();
  if (!root) return;
  const GameSetting& s = root->GetGameSetting();
  // A DangerousTime of 0 means the level has no such moment. The flag is set at once because this
  // handler keeps being called after the time has passed.
  if (!overDangerousTime && curLevel.DangerousTime != 0 && curTime >= curLevel.DangerousTime) {
    overDangerousTime = true;
    dangerousHalfShown_ = false;
    dangerousTimer_ = TimerObj::PlayOne(s.DangerousPauseTime, {this, &GamePanel::DangerousTimerHandler}, true, true);
  }
  // The 2 matches the two seconds the warning is held. With a TotalTime of 60 and a SpawnBossTime
  // of 10 it starts at 48, two seconds before 10 remain.
  if (curLevel.Boss && !overBossTime && curLevel.TotalTime - curTime <= s.BossSetting.SpawnBossTime + 2) {
    overBossTime = true;
    ShowBossTime(true, 2);
    // The boss is fought with the swipe: the weapon button is done for this level.
    if (curSkill && BtnWeapon) {
      ShowWeapon(curSkill->UIDisableImage, false);
      // A weapon already pressed has its icon shrunk to 0, and ShowWeapon does not restore the
      // scale for a disabled one, so it is grown back here.
      if (ImgWeapon) {
        hr::Tweens::Kill(ImgWeapon->node());
        hr::Tweens::Scale(ImgWeapon->node(), 1, 0.2f)->SetUpdate(true);
      }
    }
  }
}

void GamePanel::DangerousTimerHandler(TimerObj* timer) {
  if (timer->status() == TimerStatus::playing) {
    // The warning covers the second half of the timer: with a DangerousPauseTime of 4 it appears
    // at 2 s and is hidden at 4 s. The flag is needed because every later playing call also passes
    // the half.
    if (!dangerousHalfShown_ && timer->GetProgress() >= 0.5f) {
      dangerousHalfShown_ = true;
      ShowDrangerousTime(true);
    }
  } else if (timer->status() == TimerStatus::ended) {
    ShowDrangerousTime(false);
  }
}

namespace {

// Image 1, then image 2: each drops from scale 2 to 1 while it fades in.
hr::SequencePtr ShowPair(hr::Image* a, hr::Image* b) {
  auto seq = hr::Tweens::Sequence();
  // Both pictures are made transparent before any tween is added, so the second cannot be seen
  // while the first is still dropping. A missing picture is skipped.
  for (hr::Image* img : {a, b}) {
    if (!img) continue;
    img->node()->SetActive(true);
    img->node()->SetLocalScale({2, 2, 1});
    SetWarningAlpha(img, 0);
  }
  for (hr::Image* img : {a, b}) {
    if (!img) continue;
    seq->Append(hr::Tweens::Scale(img->node(), 1, 0.15f)->SetEase(hr::Ease::InCirc));
    // Join runs the fade alongside the scale just appended, so each picture takes 0.15 s and the
    // pair 0.3 s.
    seq->Join(FadeWarning(img, 1, 0.15f)->SetEase(hr::Ease::OutCirc));
  }
  return seq;
}

void AppendHide(const hr::SequencePtr& seq, hr::Image* a, hr::Image* b) {
  // Tracks the first picture that exists, not simply a: that one opens a new step in the sequence
  // and everything else joins it, so both vanish together in 0.2 s.
  bool first = true;
  for (hr::Image* img : {a, b}) {
    if (!img) continue;
    auto scale = hr::Tweens::Scale(img->node(), 0, 0.2f)->SetEase(hr::Ease::Linear);
    if (first)
      seq->Append(scale);
    else
      seq->Join(scale);
    first = false;
    seq->Join(FadeWarning(img, 0, 0.2f)->SetEase(hr::Ease::Linear));
  }
}

}  // namespace

void GamePanel::ShowDrangerousTime(bool show) {
  hr::Image* a = Drangerous_1.Get();
  hr::Image* b = Drangerous_2.Get();
  if (a) a->node()->SetActive(true);
  if (b) b->node()->SetActive(true);
  if (a) hr::Tweens::Kill(a->node());
  if (show) {
    if (isShowDrangerous) return;
    isShowDrangerous = true;
    // Using the first picture's node as target lets a later kill on that node end the whole
    // sequence, both pictures included.
    ShowPair(a, b)->SetTarget(a ? a->node() : nullptr);
    return;
  }
  isShowDrangerous = false;
  auto seq = hr::Tweens::Sequence();
  AppendHide(seq, a, b);
  seq->SetTarget(a ? a->node() : nullptr);
}

void GamePanel::ShowBossTime(bool show, float duration) {
  hr::Image* a = ImgBoss_1.Get();
  hr::Image* b = ImgBoss_2.Get();
  if (a) a->node()->SetActive(true);
  if (b) b->node()->SetActive(true);
  if (show) {
    if (isShowBoss) return;
    // Stays set after the warning has hidden itself, so further show calls do nothing until a call
    // with false or RefreshPanel clears it.
    isShowBoss = true;
    if (a) hr::Tweens::Kill(a->node());
    auto seq = ShowPair(a, b);
    // One sequence shows, holds and hides, so no second call is needed: with both pictures and a
    // duration of 2 it lasts 0.3 + 2 + 0.2 = 2.5 s.
    seq->AppendInterval(duration);
    AppendHide(seq, a, b);
    seq->SetUpdate(true)->SetTarget(a ? a->node() : nullptr);
    return;
  }
  isShowBoss = false;
  if (a) hr::Tweens::Kill(a->node());
  auto seq = hr::Tweens::Sequence();
  AppendHide(seq, a, b);
  seq->SetUpdate(true)->SetTarget(a ? a->node() : nullptr);
}

// --- the weapon button ---------------------------------------------------------------------------

void GamePanel::ShowWeapon(const SpriteRef& picture, bool interactable) {
  if (BtnWeapon) BtnWeapon->SetInteractable(interactable);
  if (ImgWeapon) {
    ImgWeapon->SetSprite(LoadSpriteRef(picture));
    // Only a usable weapon snaps to full size. For a disabled one the callers animate the scale
    // themselves, usually up from the 0 left by the press.
    if (interactable) ImgWeapon->node()->SetLocalScale({1, 1, 1});
  }
}

bool GamePanel::PressWeaponButton() {
  // Applies the conditions a real tap would meet, so code can press the button too; false means
  // nothing was done, true that the press was passed on, not that the skill started.
  if (!BtnWeapon || !BtnWeapon->node()->IsActiveInHierarchy() || !BtnWeapon->IsInteractable()) return false;
  if (skillTimes > 0) return false;
  BtnWeaponOnClick();
  return true;
}

void GamePanel::BtnWeaponOnClick() {
  if (skillTimes > 0) return;  // one activation per level
  GameMain* root = GameMain::instance();
  if (!root) return;
  if (AudioMgr* audio = root->GetAudioMgr()) audio->PlayClick();
  // Counted before the activation, so a weapon that fails to start has still used up the level's
  // press.
  skillTimes += 1;
  int skillId = root->GetUserData()->CurSkillId();
  // The skill's timer reports to ActiveSkillHandler, which drains the cooldown and finally
  // disables the button. A null timer brings no such reports, hence the separate ending below.
  TimerObj* timer = root->GetSkillManager()->ActiveSkill(skillId, {this, &GamePanel::ActiveSkillHandler});
  skillTimer_ = timer;
  if (ImgWeapon) {
    hr::Tweens::Kill(ImgWeapon->node());
    hr::Tweens::Scale(ImgWeapon->node(), 0, 0.2f)->SetUpdate(true);
  }
  MyGameTrack::instance().NormalEvent(TrackEventName::Numbered(TrackEventName::WeaponUseInPlay, skillId));
  // A weapon that could not be activated is over at once.
  if (!timer && curSkill) {
    ShowWeapon(curSkill->UIDisableImage, false);
    if (ImgWeapon) {
      hr::Tweens::Kill(ImgWeapon->node());
      hr::Tweens::Scale(ImgWeapon->node(), 1, 0.2f)->SetUpdate(true);
    }
  }
}

void GamePanel::ActiveSkillHandler(TimerObj* timer) {
  if (!timer) return;
  if (timer->status() == TimerStatus::playing) {
    // The fill runs backwards: a quarter of the way through, 0.75 is left.
    if (ImgSkillCD) ImgSkillCD->SetFillAmount(1 - timer->GetProgress());
    return;
  }
  // Any other status that is not an ending leaves the button as it is.
  if (!IsOver(timer)) return;
  if (BtnWeapon) BtnWeapon->SetInteractable(false);
  // The icon was shrunk to 0 by the press, so it comes back already wearing the disabled picture.
  if (curSkill && ImgWeapon) ImgWeapon->SetSprite(LoadSpriteRef(curSkill->UIDisableImage));
  if (ImgSkillCD) ImgSkillCD->SetFillAmount(0);
  if (ImgWeapon) {
    hr::Tweens::Kill(ImgWeapon->node());
    hr::Tweens::Scale(ImgWeapon->node(), 1, 0.2f)->SetUpdate(true);
  }
}

// --- pause ----------------------------------------------------------------------------------------

void GamePanel::BtnPauseOnClick() {
  GameLogicController* level = Level();
  if (!level) return;
  // Resuming is not tied to IsInPlayGame, so a pause can be lifted whatever state the level is in.
  if (isPause) {
    level->RestoreGame();
    isPause = false;
  } else {
    // A settled level has nothing left to hold, and a pause would freeze the screens after it.
    if (!level->IsInPlayGame()) return;
    level->PasueGame();
    isPause = true;
  }
  if (GameMain* root = GameMain::instance())
    if (AudioMgr* audio = root->GetAudioMgr()) audio->PlayClick();
  SetPauseCover(isPause);
}

void GamePanel::SetPauseCover(bool show) {
  if (!PauseCover) return;
  PauseCover->SetActive(show);
  if (!show) return;
  if (auto* group = PauseCover->GetComponent<hr::CanvasGroup>()) {
    // Showing starts from transparent and fades in over 0.15 s; hiding above takes effect at once.
    group->alpha = 0;
    hr::UiTweens::Fade(group, 1, 0.15f)->SetUpdate(true);
  }
}

// --- counters and badges -------------------------------------------------------------------------

void GamePanel::ContinueScoreHandler(int continueCount, TimerObj* timer) {
  if (!timer) return;
  ContinueTimer = timer;
  // Runs when the counter closes, which may be after the panel has gone, so it goes through a Ref
  // and tests it.
  auto forget = [self = hr::Ref<GamePanel>(this)] {
    if (GamePanel* p = self.Get()) p->comboObj = nullptr;
  };
  ComboVFX* shown = comboObj.Get();
  // A single score shows nothing; the counter starts at 2. Each further one updates the number and
  // sets the closing delay anew from the timer's duration.
  if (continueCount > 1 && timer->status() == TimerStatus::playing) {
    // A counter already closing cannot be held open again: the combo gets a fresh one.
    if (!shown || shown->IsClosing()) {
      // Without a comboPos the counter is placed directly under the panel.
      shown = Instantiate<ComboVFX>(comboPrefab, comboPos ? comboPos.Get() : node());
      comboObj = shown;
      if (!shown) return;
    }
    shown->SetCombo(continueCount);
    shown->CloseDely(timer->duration, forget);
  } else if (timer->status() == TimerStatus::stop && shown) {
    // A stopped timer means the combo is over, so the counter goes almost at once instead of
    // waiting out its delay.
    shown->CloseDely(0.02f, forget);
  }
}

void GamePanel::PerfectShow(int perfectNum) {
  PerfectVFX* shown = perfectObj.Get();
  // Works like the combo counter, but no timer is involved: every call asks for closing after the
  // fixed PerfectDuration.
  if (!shown || shown->IsClosing()) {
    shown = Instantiate<PerfectVFX>(perfectPrefab, perfectPos ? perfectPos.Get() : node());
    perfectObj = shown;
    if (!shown) return;
  }
  shown->SetCombo(perfectNum);
  shown->CloseDely(PerfectDuration, [self = hr::Ref<GamePanel>(this)] {
    if (GamePanel* p = self.Get()) p->perfectObj = nullptr;
  });
}

void GamePanel::ZeroFailHandler(bool zeroFail, TimerObj* timer) {
  // Kept for Update, which draws its progress each frame; passing null stops the drawing.
  zeroFailTimer = timer;
  if (TxtZeroFail) TxtZeroFail->SetText(zeroFail ? "True" : "False");
}

void GamePanel::ShowDoubleEffect(bool show) {
  // The flag, not the pointers, records that the search was done, so a layout without these nodes
  // is not searched again on every call.
  if (!foundDoubleBonus_) {
    foundDoubleBonus_ = true;
    DoubleBonus1 = ScriptUtils::FindTheChildNode(node(), "DoubleBonus1");
    DoubleBonus2 = ScriptUtils::FindTheChildNode(node(), "DoubleBonus2");
  }
  if (DoubleBonus1) DoubleBonus1->SetActive(show);
  if (DoubleBonus2) DoubleBonus2->SetActive(show);
}

}  // namespace hayride
