/*
 * Holds an on/off state and keeps grouped toggles exclusive. A click goes through SetOn, which
 * stores the new state, lets the group turn the others off, and only then notifies, so listeners
 * of the toggles turned off run before the one turned on. State changes never touch the checkmark;
 * Update moves its alpha towards the state.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/time.h"

namespace hr {

void Toggle::SetOn(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  if (on) {
    if (ToggleGroup* g = group_.Get()) g->TurnedOn(this, notify);
  }
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (group_.Get() == g) return;
  if (ToggleGroup* old = group_.Get()) old->Unregister(this);
  group_ = g;
  if (g) {
    g->Register(this);
    // A toggle that joins while on wins over the one already on, whose listeners are told.
    if (isOn_) g->TurnedOn(this, true);
  }
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  ToggleGroup* g = group_.Get();
  if (isOn_ && g && !g->allowSwitchOff) return;  // radio buttons stay on
  SetOn(!isOn_);
}

void Toggle::ShowCheckmark(bool instant) {
  Graphic* c = checkmark.Get();
  if (!c) return;
  float want = isOn_ ? 1.0f : 0.0f;
  // A fade of zero or less jumps straight to the end, which also avoids the division below. With
  // 0.1 s and a 0.02 s frame, alpha moves by 0.2. Unscaled time keeps the fade running while game
  // time is stopped.
  if (instant || checkmarkFade <= 0) shown_ = want;
  else if (shown_ < want) shown_ = std::min(want, shown_ + Time::UnscaledDeltaTime() / checkmarkFade);
  else if (shown_ > want) shown_ = std::max(want, shown_ - Time::UnscaledDeltaTime() / checkmarkFade);
  Color t = c->stateTint();
  t.a = shown_;
  c->SetStateTint(t);
}

void Toggle::Awake() {
  if (ToggleGroup* g = joinGroup.Get()) SetGroup(g);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowCheckmark(true);
}

// Repeats the instant update for a checkmark or state assigned after OnEnable.
void Toggle::Start() { ShowCheckmark(true); }

void Toggle::Update() {
  Selectable::Update();
  ShowCheckmark(false);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (Toggle* p = t.Get(); p && p->IsOn()) out.push_back(p);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (auto& t : toggles_)
    if (Toggle* p = t.Get(); p && p->isOn_) {
      // Writes the field directly, so this clears the group even when allowSwitchOff is false.
      p->isOn_ = false;
      if (notify) p->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::Register(Toggle* t) {
  for (auto& r : toggles_)
    if (r.Get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also drops references whose toggle is gone.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r.Get() || r.Get() == t; });
}

void ToggleGroup::TurnedOn(Toggle* on, bool notify) {
  for (auto& r : toggles_) {
    Toggle* t = r.Get();
    if (!t || t == on || !t->isOn_) continue;
    t->isOn_ = false;
    if (notify) t->onValueChanged.Invoke(false);
  }
}

}  // namespace hr
