// SpriteLayerController: hands out drawing-order numbers per drawing layer, so that what is
// created later is drawn in front (the level's items, the farm walkers).
#pragma once

#include <map>

#include "core/singleton.h"

namespace hayride {

enum class LayerType { enemy = 0, FarmChicken = 1, FarmChickenShadow = 2 };

class SpriteLayerController : public SingletonClass<SpriteLayerController> {
 public:
  // 0 the first time a type is asked for, then 10 more each time. The numbers stay inside the
  // renderer's int32 order range: past it they wrap to 0 again.
  int GetSortingLayerOrder(LayerType type);
  // Sets a known type back to 0 (the next request gives 10); an unknown type stays unknown.
  void ClearLayer(LayerType type);

  std::map<LayerType, int> Layers;
};

}  // namespace hayride
