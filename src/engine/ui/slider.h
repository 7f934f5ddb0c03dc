// Slider: a value between minValue and maxValue set by pressing and dragging along its track.
//
// `fillRect` (optional) is stretched from the start of its parent to the value; `handleRect`
// (optional) is placed at the value inside its parent (the handle's slide area). Without a
// handle the pointer is measured against the fill's parent, or the slider's own rectangle.
#pragma once

#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace hr {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  // The value inside [minValue, maxValue] (rounded with wholeNumbers); the last value set is
  // kept as given, so changing the limits later moves the value with them.
  float value() const;
  void SetValue(float v, bool notify = true);
  void SetValueWithoutNotify(float v) { SetValue(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float t, bool notify = true);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  bool DragsWithoutThreshold() const override { return true; }

  void OnEnable() override;
  // Moves the fill and handle to the value.
  void UpdateVisuals();

 private:
  void SetFromPointer(Vec2 screenPx);
  float value_ = 0;
};

}  // namespace hr
