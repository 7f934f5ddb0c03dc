// FitToScreen: shrinks a card authored for the 16:9 reference so it stays whole on narrower
// screens (4:3): every frame the node's uniform scale becomes the largest, at most 1, at which
// its rectangle plus `margin` on each side fits its parent's width and height.
#pragma once

#include "engine/component.h"

namespace hayride {

class FitToScreen : public hr::Component {
 public:
  float margin = 0;  // canvas units kept free on each side

  void Start() override { Fit(); }
  void LateUpdate() override { Fit(); }
  void Fit();
};

}  // namespace hayride
