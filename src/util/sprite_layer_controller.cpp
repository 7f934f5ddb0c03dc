#include "util/sprite_layer_controller.h"

#include <limits>

namespace hayride {

int SpriteLayerController::GetSortingLayerOrder(LayerType type) {
  auto it = Layers.find(type);
  if (it == Layers.end()) {
    Layers[type] = 0;
    return 0;
  }
  // A run that hands out more than 200 million numbers starts again from the back; by then
  // every item that had a low number is long gone.
  if (it->second > std::numeric_limits<int>::max() - 10)
    it->second = 0;
  else
    it->second += 10;
  return it->second;
}

void SpriteLayerController::ClearLayer(LayerType type) {
  auto it = Layers.find(type);
  if (it != Layers.end()) it->second = 0;
}

}  // namespace hayride
