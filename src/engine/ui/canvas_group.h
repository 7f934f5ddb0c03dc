// CanvasGroup: fades and locks a whole subtree of the interface at once.
//
// `alpha` multiplies the alpha of everything drawn below the node (groups inside groups
// multiply). `interactable` false makes every button, slider and toggle below it ignore the
// pointer (they still block it). `blocksRaycasts` false lets the pointer pass through the whole
// subtree to whatever lies beneath, so a faded-out panel with it off blocks nothing.
#pragma once

#include "engine/component.h"

namespace hr {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stops the groups above this one from counting (for its interactable and raycast flags, and
  // its alpha).
  bool ignoreParentGroups = false;

  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }

  // Whether the groups on the node and above it let widgets there be used / hit.
  static bool InteractableAt(const Node* node);
  static bool BlocksRaycastsAt(const Node* node);
  // Product of the group alphas on the node and above it.
  static float AlphaAt(const Node* node);
};

}  // namespace hr
