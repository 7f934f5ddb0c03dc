// Toggle: an on/off switch. A click flips it; its checkmark graphic fades in while on. Toggles
// sharing a ToggleGroup behave like radio buttons: turning one on turns the others off, and
// unless the group allows it the last one on cannot be switched off by a click.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace hr {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  Ref<Graphic> checkmark;
  // A group to join on Awake (for templates; code calls SetGroup).
  Ref<ToggleGroup> joinGroup;
  UiEvent<bool> onValueChanged;
  float checkmarkFade = 0.1f;  // seconds

  bool IsOn() const { return isOn_; }
  // Sets the state; onValueChanged runs when it changes and `notify` is true.
  void SetOn(bool on, bool notify = true);
  void SetOnWithoutNotify(bool on) { SetOn(on, false); }

  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void ShowCheckmark(bool instant);
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  float shown_ = 0;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  void SetAllTogglesOff(bool notify = true);

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void TurnedOn(Toggle* t, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace hr
