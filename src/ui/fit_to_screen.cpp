/*
 * Derives one uniform scale from the node's rectangle and its parent's, leaving the node alone
 * when either is missing.
 */
#include "ui/fit_to_screen.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/ui/rect_transform.h"

namespace hayride {

void FitToScreen::Fit() {
  auto* rect = node()->GetComponent<hr::RectTransform>();
  hr::Node* parent = node()->parent();
  auto* room = parent ? parent->GetComponent<hr::RectTransform>() : nullptr;
  if (!rect || !room) return;
  const hr::Vec2 size = rect->rect().size();
  const hr::Vec2 space = room->rect().size();
  if (size.x <= 0 || size.y <= 0) return;
  float scale = std::min({1.0f, (space.x - 2 * margin) / size.x, (space.y - 2 * margin) / size.y});
  // A parent narrower than both margins gives a negative quotient; this floor keeps the card from
  // flipping over.
  scale = std::max(scale, 0.1f);
  hr::Vec3 s = node()->localScale();
  if (s.x != scale || s.y != scale) node()->SetLocalScale({scale, scale, s.z});
}

}  // namespace hayride
