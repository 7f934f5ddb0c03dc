/*
 * Maps a value between two limits to the anchors of a fill and a handle, and pointer positions
 * back to a value. Pointer input and normalized values end up in SetValue, which stores the
 * number, redraws and notifies. The stored number stays raw: value() applies limits and rounding
 * on reading.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/node.h"

namespace hr {

namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

float Slider::value() const {
  // The limits may be given in reverse, and std::clamp needs the lower one first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // value_ itself is not clamped, so a stored 8 reads 5 while the maximum is 5 and 8 again once it
  // is 10.
  float v = std::clamp(value_, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v, bool notify) {
  float before = value();
  value_ = v;
  UpdateVisuals();
  // Compares the values as read: going from 5 to 7 with a maximum of 5 raises no event.
  if (notify && value() != before) onValueChanged.Invoke(value());
}

float Slider::normalizedValue() const {
  if (mathf::Approximately(minValue, maxValue)) return 0;
  return mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float t, bool notify) { SetValue(mathf::Lerp(minValue, maxValue, mathf::Clamp01(t)), notify); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  int axis = Vertical(direction) ? 1 : 0;
  bool rev = Reversed(direction);
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 mn{0, 0}, mx{1, 1};
    if (axis == 0) {
      // Reversed fills grow from the far end: t 0.25 spans anchors 0.75 to 1.
      if (rev) mn.x = 1 - t;
      else mx.x = t;
    } else {
      if (rev) mn.y = 1 - t;
      else mx.y = t;
    }
    fill->SetAnchors(mn, mx);
  }
  if (RectTransform* handle = handleRect.Get()) {
    // Only the slide axis moves; the handle keeps its anchors across it.
    float p = rev ? 1 - t : t;
    Vec2 mn = handle->anchorMin(), mx = handle->anchorMax();
    Vec2 ap = handle->anchoredPosition();
    if (axis == 0) {
      // Equal anchors pin the handle to one point of its parent, and the zeroed offset below puts
      // its pivot exactly there.
      mn.x = mx.x = p;
      ap.x = 0;
    } else {
      mn.y = mx.y = p;
      ap.y = 0;
    }
    handle->SetAnchors(mn, mx);
    handle->SetAnchoredPosition(ap);
  }
}

void Slider::SetFromPointer(Vec2 screenPx) {
  RectTransform* area = nullptr;
  // Anchors are fractions of the parent's rectangle, so the pointer is measured in that same
  // rectangle to bring the handle under it. The fill's parent and then the slider's own rectangle
  // are the fallbacks.
  if (RectTransform* h = handleRect.Get(); h && h->node()->parent()) area = h->node()->parent()->GetComponent<RectTransform>();
  if (!area) {
    if (RectTransform* f = fillRect.Get(); f && f->node()->parent()) area = f->node()->parent()->GetComponent<RectTransform>();
  }
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  UiRect r = area->rect();
  Vec2 local = area->ScreenToLocal(screenPx);
  float t = Vertical(direction) ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                                : (r.width > 0 ? (local.x - r.x) / r.width : 0);
  // A drag may leave the area, and its position then counts as the nearer end.
  t = mathf::Clamp01(t);
  if (Reversed(direction)) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The base handler returns nothing when it ignores a press, so the check is repeated before the
  // value changes.
  if (!IsInteractable()) return;
  SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsInteractable()) return;
  SetFromPointer(e.position);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

}  // namespace hr
