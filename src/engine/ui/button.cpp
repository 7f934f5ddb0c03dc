#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "engine/ui/rect_transform.h"

namespace hr {

void Button::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::Update() {
  Selectable::Update();
  float target = (animatePress && pressed_) ? pressedScale : 1.0f;
  float dt = std::min(Time::UnscaledDeltaTime(), 1.0f / 30.0f);
  if (scale_ == target && velocity_ == 0) return;
  // A lightly damped spring: quick to go down, a small overshoot on the way back.
  constexpr float kStiffness = 700.0f, kDamping = 22.0f;
  // Two half steps keep the spring steady at low frame rates.
  for (int i = 0; i < 2; ++i) {
    float h = dt * 0.5f;
    float accel = kStiffness * (target - scale_) - kDamping * velocity_;
    velocity_ += accel * h;
    scale_ += velocity_ * h;
  }
  if (std::fabs(scale_ - target) < 1e-4f && std::fabs(velocity_) < 1e-3f) {
    scale_ = target;
    velocity_ = 0;
  }
  if (auto* rt = GetComponent<RectTransform>()) rt->SetVisualScale(scale_);
}

void Button::OnDisable() {
  Selectable::OnDisable();
  scale_ = 1;
  velocity_ = 0;
  if (auto* rt = GetComponent<RectTransform>()) rt->SetVisualScale(1);
}

}  // namespace hr
