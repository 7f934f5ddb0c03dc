/*
 * Plays a picture story as a chain of paused tween sequences in seqs, all built up front by
 * PlayStory1. Completing one step starts the next through PlayStep, and completing the last calls
 * Finish, which closes the panel through UIManager. A tap merely completes the current step, so
 * waiting and tapping follow the same path. InitPanel must have collected the pages before Open,
 * because the steps index them directly.
 */
#include "ui/story_panel.h"

#include <string>

#include "data/persistence_key.h"
#include "data/player_prefs_game.h"
#include "engine/ui/ui_tweens.h"
#include "ui/ui_manager.h"
#include "util/script_utils.h"

namespace hayride {

void StoryPanelBase::InitPanel() {
  group_ = GetComponent<hr::CanvasGroup>();
  if (!group_) group_ = node()->AddComponent<hr::CanvasGroup>();
  // A missing node gives an empty element instead of being skipped, so index page - 1 stays right
  // for the pages after it.
  auto find = [this](const std::string& name) {
    Element e;
    if (hr::Node* n = ScriptUtils::FindTheChildNode(node(), name)) {
      e.rect = n->GetComponent<hr::RectTransform>();
      e.group = n->GetComponent<hr::CanvasGroup>();
      if (!e.group) e.group = n->AddComponent<hr::CanvasGroup>();
      if (hr::RectTransform* rt = e.rect.Get()) e.startPos = rt->anchoredPosition();
      e.startAlpha = e.group->alpha;
    }
    return e;
  };
  for (int i = 1; i <= pages_; ++i) {
    imgMovie.push_back(find("imgMovie" + std::to_string(i)));
    TxtContent.push_back(find("TxtContent" + std::to_string(i)));
  }
}

void StoryPanelBase::Open() {
  BasePanel::Open();
  PlayStory1();
}

void StoryPanelBase::Close() {
  StopAll();
  BasePanel::Close();
}

void StoryPanelBase::OnDestroy() { StopAll(); }

float StoryPanelBase::Opacity() const { return group_ ? group_->alpha : 1; }

// Emptying seqs also brings StepCount back to 0. tapAttached_ is left alone because the button
// keeps its listener between openings.
void StoryPanelBase::StopAll() {
  for (auto& s : seqs)
    if (s) s->Kill();
  seqs.clear();
  curSeq.reset();
  if (armTimer_) armTimer_->Kill();
  armTimer_.reset();
  current_ = -1;
  armed_ = false;
}

// Puts back the positions and opacities recorded in InitPanel, which an earlier run has changed.
void StoryPanelBase::Reset() {
  if (hr::CanvasGroup* g = group_.Get()) g->alpha = 1;
  for (auto* list : {&imgMovie, &TxtContent})
    for (Element& e : *list) {
      if (hr::RectTransform* rt = e.rect.Get()) rt->SetAnchoredPosition(e.startPos);
      if (hr::CanvasGroup* g = e.group.Get()) g->alpha = e.startAlpha;
    }
}

namespace {

hr::TweenPtr MoveX(hr::RectTransform* rt, float x) {
  return hr::Tweens::To<float>([rt] { return rt->anchoredPosition().x; },
                               [rt](float v) { rt->SetAnchoredPosition({v, rt->anchoredPosition().y}); }, x,
                               StoryPanelBase::kMoveSeconds)
      ->SetTarget(rt)
      ->SetEase(hr::Ease::Linear);
}

}  // namespace

// Returns null when the element lacks its rect or group, and the step then runs without it.
hr::TweenPtr StoryPanelBase::Enter(Element& e, bool fromAuthoredAlpha) {
  hr::CanvasGroup* g = e.group.Get();
  hr::RectTransform* rt = e.rect.Get();
  if (!g || !rt) return nullptr;
  // Happens while the steps are built, not when this one plays, so later pages are hidden from the
  // start.
  if (!fromAuthoredAlpha) g->alpha = 0;
  auto seq = hr::Tweens::Sequence();
  seq->Append(MoveX(rt, 0))->Join(hr::UiTweens::Fade(g, 1, kMoveSeconds)->SetEase(hr::Ease::Linear));
  return seq;
}

hr::TweenPtr StoryPanelBase::Leave(Element& e, float toX) {
  hr::CanvasGroup* g = e.group.Get();
  hr::RectTransform* rt = e.rect.Get();
  if (!g || !rt) return nullptr;
  auto seq = hr::Tweens::Sequence();
  seq->Append(MoveX(rt, toX))->Join(hr::UiTweens::Fade(g, 0, kMoveSeconds)->SetEase(hr::Ease::Linear));
  return seq;
}

// Builds two steps per page, entering and waiting, plus the final fade: four pages give 9 steps,
// two pages give 5. StopAll and Reset come first, since Enter changes opacities during the build.
void StoryPanelBase::PlayStory1() {
  StopAll();
  Reset();
  // Each step is built now, paused, and played when the one before it ends.
  auto step = [this] {
    auto s = hr::Tweens::Sequence();
    s->SetUpdate(true)->SetTarget(this)->Pause();
    seqs.push_back(s);
    return s;
  };
  auto motion = [&](std::vector<hr::TweenPtr> parts) {
    auto s = step();
    // Holds the step at one second even if all its parts are missing; the parts are inserted at
    // time 0 and run together.
    s->AppendInterval(kMoveSeconds);
    for (auto& p : parts)
      if (p) s->Insert(0, p);
  };
  // Page 1 enters; the first caption fades from its authored opacity. Every other entering
  // element is made transparent now and waits for its step.
  motion({Enter(imgMovie[0], false), Enter(TxtContent[0], true)});
  step()->AppendInterval(kWaitSeconds);
  for (int page = 2; page <= pages_; ++page) {
    const bool reversed = page == ReversedPage();
    Element& pic = imgMovie[static_cast<size_t>(page - 1)];
    Element& cap = TxtContent[static_cast<size_t>(page - 1)];
    Element& oldPic = imgMovie[static_cast<size_t>(page - 2)];
    Element& oldCap = TxtContent[static_cast<size_t>(page - 2)];
    motion({Enter(pic, false), Leave(oldCap, reversed ? xpos : -xpos), Enter(cap, false),
            Leave(oldPic, reversed ? -xpos : xpos)});
    step()->AppendInterval(kWaitSeconds);
  }
  // The end: the story counts as seen, the panel fades away and closes.
  auto last = step();
  if (hr::CanvasGroup* g = group_.Get()) last->Append(hr::UiTweens::Fade(g, 0, kMoveSeconds)->SetEase(hr::Ease::Linear));
  else last->AppendInterval(kMoveSeconds);

  for (size_t i = 0; i < seqs.size(); ++i) {
    const int next = static_cast<int>(i) + 1;
    // With 9 steps, step 8 gives next = 9, which is not below StepCount, so the story finishes.
    seqs[i]->OnComplete([this, next] {
      if (next < StepCount()) PlayStep(next);
      else Finish();
    });
  }

  armTimer_ = hr::Tweens::DelayedCall(kTapDelaySeconds, [this] {
    armed_ = true;
    // The timer runs at each opening but the listener is added once; a second one would make a
    // single tap skip two steps.
    if (!tapAttached_) {
      tapAttached_ = true;
      AddBtnBtnEvent("BtnBG", [this] {
        if (armed_) PlayNext();
      });
    }
  }, true);
  armTimer_->SetTarget(this);
  PlayStep(0);
}

void StoryPanelBase::PlayStep(int index) {
  current_ = index;
  curSeq = seqs[static_cast<size_t>(index)];
  // Stored as the closing fade begins, so a panel closed during the fade still counts as seen,
  // while one closed earlier stores nothing here.
  if (index == StepCount() - 1) PlayerPrefsGame::instance().SaveData(PersistenceKey::PlayStory, false);
  curSeq->Play();
}

void StoryPanelBase::Finish() {
  current_ = -1;
  curSeq.reset();
  // The group stays transparent after the end; Reset makes it opaque for the next opening.
  if (hr::CanvasGroup* g = group_.Get()) g->alpha = 0;
  UIManager::Instance()->ClosePanel(TypeName());
}

void StoryPanelBase::PlayNext() {
  // The local copy keeps the sequence alive while its completion replaces or clears curSeq.
  // Between runs curSeq is empty and a call does nothing.
  if (hr::SequencePtr s = curSeq) s->Complete();
}

}  // namespace hayride
