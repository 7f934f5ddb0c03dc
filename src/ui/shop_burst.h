// UIShopBurst: the sparkle burst of the shops, drawn on the interface canvas: a ring of star and
// coin pictures that fly out from the node's centre, spin, shrink and fade (0.7 s, real time).
// Play() again restarts it; the pieces are the node's own children and go away by themselves.
//
//   burst->Play();   // an upgrade bought
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"

namespace hayride {

class UIShopBurst : public hr::Component {
 public:
  static constexpr float kSeconds = 0.7f;

  int count = 14;
  float radius = 260;
  float pieceSize = 72;
  // Pictures of the pieces, in turn (sprite references, "twemoji/<code>.svg").
  std::vector<std::string> pieces{"twemoji/2728.svg", "twemoji/2b50.svg", "twemoji/1fa99.svg"};

  void Play();
  // Pieces still flying.
  int Live() const;
};

}  // namespace hayride
