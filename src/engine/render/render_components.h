// Template fields of the drawing components, so node templates can carry them:
//
//   {"type": "SpriteRenderer", "emoji": "chicken", "size": [1, 1], "color": "#ffffffff",
//    "flipX": false, "sortingLayer": "FarmChicken", "order": 2}
//   {"type": "SpriteRenderer", "panel": {"radius": 24, "fill": "#fff8e1", "outlineWidth": 4,
//    "outline": "#7a5230"}, "size": [4, 2], "sliced": true}
//   {"type": "Camera", "size": 5, "background": "#8fd3ff"}
//   {"type": "TextRenderer", "text": "+10", "height": 0.5, "color": "#ffd400", "bold": true,
//    "outline": 4, "outlineColor": "#5a2d00", "fontSize": 64, "align": "center"}
//   {"type": "LineRenderer", "width": 0.2, "widthCurve": {"keys": [...]},
//    "startColor": "#ffffff00", "endColor": "#ffffff"}
//   {"type": "ParticleSystem", "duration": 1, "bursts": [{"time": 0, "count": 20}],
//    "lifetime": [0.5, 1], "startSpeed": [2, 4], "startSize": 0.2, "gravity": 1,
//    "stopAction": "destroy", "emoji": "coin"}
//   {"type": "Animation", "clips": ["anim/pop.json"], "defaultClip": "pop",
//    "playAutomatically": true}
//   {"type": "Animator", "states": {"idle": {"clip": "anim/idle.json"},
//    "hit": {"clip": "anim/hit.json", "next": "idle"}}, "triggers": {"Hit": "hit"},
//    "defaultState": "idle"}
//
// Number ranges ("lifetime", "startSpeed", "startSize"…) are a number or [min, max]. Sorting
// layers must be one of SortingLayers::Names().
#pragma once

#include "engine/json_reader.h"
#include "engine/render/sprite.h"

namespace hr {

// Registers SpriteRenderer, Camera, TextRenderer, LineRenderer, ParticleSystem, Animation and
// Animator with the ComponentRegistry. Safe to call more than once.
void RegisterRenderComponents();

// Template field readers shared with the interface components: an emoji by name or code point
// rasterised at `pixels`, and a rounded panel {radius, fill, fillBottom, outlineWidth, outline,
// shadow: {color, offset, blur}}.
SpritePtr ReadEmojiSprite(JsonReader& r, int pixels);
SpritePtr ReadPanelSprite(JsonReader& r);

}  // namespace hr
