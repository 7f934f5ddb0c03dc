// Selectable: base of the widgets a pointer uses (buttons, toggles, sliders): the interactable
// flag, the pointer states and the colour transition of a target graphic.
//
// States: Normal, Highlighted (a mouse over it), Pressed (a pointer down on it), Disabled (not
// interactable itself or under a CanvasGroup that is not). The target graphic's state tint fades
// to the state's colour over `colors.fadeDuration` (real time). A disabled widget also greys
// its whole subtree (colour and alpha multiplied by `disabledLook`), so its label and icon go
// with it.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace hr {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

struct ColorBlock {
  Color normal = Color::White();
  Color highlighted = Color(1.0f, 0.97f, 0.92f, 1);
  Color pressed = Color(0.86f, 0.86f, 0.86f, 1);
  Color disabled = Color::White();
  float fadeDuration = 0.08f;
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  // Graphic tinted by the state; the first Graphic on the node when unset.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;
  bool tintTransition = true;
  // Multiplies the subtree while disabled.
  Color disabledLook = Color(0.72f, 0.72f, 0.72f, 0.6f);

  bool IsInteractableSelf() const { return interactable_; }
  void SetInteractable(bool on);
  // Own flag, and every CanvasGroup above allows it.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  SelectionState currentState() const;

  Color SubtreeMultiply() const;
  Graphic* TargetGraphic() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  Color StateColor(SelectionState s) const;
  void ApplyTint(bool instant);

  bool interactable_ = true;
  bool pressed_ = false;
  bool hovered_ = false;
  Color tintFrom_ = Color::White();
  Color tintTo_ = Color::White();
  float tintT_ = 1;
};

}  // namespace hr
