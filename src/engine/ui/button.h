// Button: a Selectable that announces clicks. While pressed it shrinks to `pressedScale` and on
// release springs back with a little bounce (real time, so it works while the game is paused).
//
//   auto* b = node->AddComponent<Button>();
//   b->onClick.AddListener([] { OpenShop(); });
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace hr {

class Button : public Selectable, public PointerClickHandler {
 public:
  UiEvent<> onClick;
  bool animatePress = true;
  float pressedScale = 0.92f;

  // Clicks it as a pointer would (nothing happens when it is not interactable).
  void Click();

  void OnPointerClick(PointerEventData& e) override;
  void Update() override;
  void OnDisable() override;

  // Current press-animation scale (1 at rest).
  float pressScale() const { return scale_; }

 private:
  float scale_ = 1;
  float velocity_ = 0;
};

}  // namespace hr
