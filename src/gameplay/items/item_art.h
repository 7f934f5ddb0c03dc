// Pictures named by the settings (SpriteRef) as sprites: "twemoji/<code>.svg" is the emoji art,
// anything else an .svg under the assets folder. Sprites are cached by the art layer.
#pragma once

#include "core/settings/asset_refs.h"
#include "engine/render/sprite.h"

namespace hayride {

// Null for an empty reference; the placeholder (and a logged error) for one that cannot load.
hr::SpritePtr LoadSpriteRef(const SpriteRef& ref);

}  // namespace hayride
