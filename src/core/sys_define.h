// Named constants shared across the game.
#pragma once

namespace hayride::SysDefine {

// Compile-time constants: a time step, a canvas tag, mask colours and sorting layer names. The
// mask colours are all black and differ only in their last two hex digits: 00, 80 and C8.
inline constexpr float FixedDeltaTime = 0.02f;
inline constexpr const char* TAG_MAINCANVAS = "MainCanvas";
inline constexpr const char* UIMASK_RGBA_LUCENCY = "#00000000";
inline constexpr const char* UIMASK_RGBA_MIDDLELUCENCY = "#00000080";
inline constexpr const char* UIMASK_RGBA_LOWLUCENCY = "#000000C8";
inline constexpr const char* SORTLAYER_GAMEBG = "GameBG";
inline constexpr const char* SORTLAYER_ENEMY = "Enemy";
inline constexpr const char* SORTLAYER_FARMCHICKEN = "FarmChicken";
inline constexpr const char* SORTLAYER_FARMCHICKENSHADOW = "FarmChickenShadow";

}  // namespace hayride::SysDefine
