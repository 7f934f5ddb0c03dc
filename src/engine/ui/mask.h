// RectMask: clips everything below its node to the node's rectangle, for drawing and for
// pointer hits. The mask's own graphics are not clipped by it. Masks inside masks clip to the
// part common to all of them. Clipping is an axis-aligned screen rectangle: a rotated mask
// clips to its bounding box.
#pragma once

#include "engine/component.h"
#include "engine/render/rect.h"

namespace hr {

class RectMask : public Component {
 public:
  // Grows (positive) or shrinks (negative) the clip beyond the rectangle, in canvas units.
  float padding = 0;

  // The clip in output pixels.
  RectF ScreenClip() const;
};

}  // namespace hr
