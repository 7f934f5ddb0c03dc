/*
 * Polls the stored gold through a looping sequence and turns a change into a linear roll of the
 * shown number. InitPanel must run first, since it finds the widgets and sets the count to 0. Open
 * and the ticker both go through RefreshPanel, and each rolled value passes through SetGold.
 */
#include "ui/gold_panel.h"

#include <cmath>

#include "core/game_main.h"
#include "data/user_data.h"
#include "util/project_helper.h"

namespace hayride {

void GoldPanel::InitPanel() {
  TxtGold = GetChildComponentByName<hr::Text>("TxtGold");
  TxtOfflineMultiplier = GetChildComponentByName<hr::Text>("TxtOfflineMultiplier");
  GoldRoot = GetChildComponentByName<hr::RectTransform>("GoldRoot");
  SetGold(0);
}

void GoldPanel::Open() {
  BasePanel::Open();
  // Opening again without a Close would otherwise leave two tickers running.
  if (ticker_) ticker_->Kill();
  // RefreshPanel has just run from the base; the ticker keeps following the stored gold.
  ticker_ = hr::Tweens::Sequence();
  ticker_->AppendInterval(kRefreshSeconds)
      ->AppendCallback([this] { RefreshPanel(); })
      ->SetLoops(-1)
      ->SetUpdate(true)
      ->SetTarget(this);
}

// A roll cut short here leaves gold_ partway, and the next refresh continues from that value.
void GoldPanel::Close() {
  if (ticker_) ticker_->Kill();
  ticker_.reset();
  if (roll_) roll_->Kill();
  roll_.reset();
  BasePanel::Close();
}

void GoldPanel::RefreshPanel() {
  GameMain* root = GameMain::instance();
  if (!root) return;
  // With 100 shown and 300 stored, a roll starts; if 500 is stored when 200 shows, the next roll
  // runs from 200.
  float target = static_cast<float>(root->GetUserData()->Gold());
  // Already there, or already rolling there: let the running roll finish.
  if (roll_ && roll_->IsActive() ? rollTarget_ == target : gold_ == target) return;
  if (roll_) roll_->Kill();
  rollTarget_ = target;
  roll_ = hr::Tweens::To<float>([this] { return gold_; }, [this](float v) { SetGold(v); }, target, kRefreshSeconds);
  roll_->SetEase(hr::Ease::Linear)->SetUpdate(true)->SetTarget(this);
}

// gold_ keeps its fraction while the text drops it: 12.7 reads as 12.
void GoldPanel::SetGold(float value) {
  gold_ = value;
  if (hr::Text* t = TxtGold.Get()) t->SetText(ProjectHelper::ShowNumber(std::trunc(value), true));
}

void GoldPanel::AdapTiveTop() {
  hr::RectTransform* rt = GoldRoot.Get();
  if (!rt) return;
  rt->SetAnchors({0.5f, 1}, {0.5f, 1});
  rt->SetAnchoredPosition(TopPos);
}

void GoldPanel::AdapTiveRight() {
  hr::RectTransform* rt = GoldRoot.Get();
  if (!rt) return;
  rt->SetAnchors({1, 1}, {1, 1});
  rt->SetAnchoredPosition(RightPos);
}

void GoldPanel::AdaptiveLeft() {
  // The left place is laid out like the top one.
  AdapTiveTop();
}

}  // namespace hayride
