// ScrollBG: one endlessly scrolling layer of the play field's background.
//
// The layer's direct children are its tiles, each with a SpriteRenderer (whose width is the
// tile's width; a tile may carry decorations as children of its own, kept inside that width).
// At start the layer moves to the world origin and lines its tiles up from the edge of the view
// the layer scrolls away from, one tile width apart; every physics step it moves them by the
// speed of its `BGType` (BGSetting.LayerSpeed1..3 of the game settings; any other type stands
// still) and, once the trailing tile's outer edge has come into the view, moves the leading tile
// round to the trailing end. With `direction` +1 the tiles travel right, with -1 left.
//
//   {"name": "Hills", "components": [{"type": "ScrollBG", "BGType": 2}],
//    "children": [{"name": "Tile", "components": [{"type": "SpriteRenderer", ...}]}, ...]}
//
// A layer needs enough tiles to span the view plus one tile, so the tile moved round is out of
// sight when it jumps; ScrollBG::TilesNeeded says how many.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/sprite_renderer.h"

namespace hayride {

class ScrollBG : public hr::Component {
 public:
  std::vector<hr::Ref<hr::SpriteRenderer>> sprites;  // the tiles, leading one first
  float scrollSpeed = 1;  // overwritten every physics step from the layer speeds
  bool isScroll = true;
  int BGType = 0;
  int direction = 1;
  float spriteWidth = -1;  // measured at start
  hr::Vec2 viewSize;

  // Tiles of `tileWidth` a layer needs so that the view of `viewWidth` stays covered and the
  // tile moved round is out of sight.
  static int TilesNeeded(float tileWidth, float viewWidth);

  void Start() override;
  void FixedUpdate() override;

 private:
  // The speed of this layer's type.
  float LayerSpeed() const;
  bool ready_ = false;
};

}  // namespace hayride
