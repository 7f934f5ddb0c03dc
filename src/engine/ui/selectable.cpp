/*
 * Derives one of four states from pointer events and the interactable flags, and fades a graphic's
 * tint towards that state's colour. The pointer handlers just record pressed_ and hovered_;
 * currentState works out the state on demand. Update calls ApplyTint to notice a change and
 * advance the fade, while enabling and disabling jump straight to the colour.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/time.h"
#include "engine/ui/canvas_group.h"

namespace hr {

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  // Otherwise the widget could look pressed again when it is switched back on. hovered_ stays,
  // since the pointer may still be over it.
  if (!on) pressed_ = false;
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(node()); }

SelectionState Selectable::currentState() const {
  // The order is the priority: Disabled hides a press, and a press hides the hover.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::SubtreeMultiply() const { return IsInteractable() ? Color::White() : disabledLook; }

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

Color Selectable::StateColor(SelectionState s) const {
  switch (s) {
    case SelectionState::Normal: return colors.normal;
    case SelectionState::Highlighted: return colors.highlighted;
    case SelectionState::Pressed: return colors.pressed;
    case SelectionState::Disabled: return colors.disabled;
  }
  return colors.normal;
}

void Selectable::ApplyTint(bool instant) {
  Graphic* g = TargetGraphic();
  if (!g || !tintTransition) return;
  Color want = StateColor(currentState());
  if (instant || colors.fadeDuration <= 0) {
    tintFrom_ = tintTo_ = want;
    tintT_ = 1;
    g->SetStateTint(want);
    return;
  }
  if (!(want == tintTo_)) {
    // Starts from the tint now shown, not the old target, so a fade interrupted halfway does not
    // jump.
    tintFrom_ = g->stateTint();
    tintTo_ = want;
    tintT_ = 0;
  }
  if (tintT_ < 1) {
    // With a fade of 0.08 s and frames of 0.02 s, this adds 0.25 a frame and ends after four.
    tintT_ = std::min(1.0f, tintT_ + Time::UnscaledDeltaTime() / colors.fadeDuration);
    g->SetStateTint(Color::Lerp(tintFrom_, tintTo_, tintT_));
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }

void Selectable::OnEnable() { ApplyTint(true); }

void Selectable::OnDisable() {
  pressed_ = false;
  hovered_ = false;
  ApplyTint(true);
}

void Selectable::Update() {
  // A CanvasGroup above can turn interaction off without going through SetInteractable, so the
  // press is dropped here as well.
  if (pressed_ && !IsInteractable()) pressed_ = false;
  ApplyTint(false);
}

}  // namespace hr
