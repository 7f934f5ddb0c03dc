// Registers the interface components with the ComponentRegistry so that panel templates can
// create them by name. Fields are written as in code, enums by lower-case name:
//
//   {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
//    "anchoredPosition": [0, -20], "sizeDelta": [-40, 120]}
//   {"type": "RectTransform", "stretch": 16}                       // fills the parent, inset 16
//   {"type": "Image", "emoji": "coin", "color": "#FFFFFF"}
//   {"type": "Image", "panel": {"radius": 30, "fill": "#FFB23C"}, "imageType": "sliced"}
//   {"type": "Image", "pill": {"height": 40, "fill": "#6CD660"}, "imageType": "filled",
//    "fillMethod": "horizontal", "fillAmount": 0.5}
//   {"type": "Text", "text": "开始", "fontSize": 48, "bold": true, "alignment": "middleCenter",
//    "outline": 4, "outlineColor": "#6E4623"}
//   {"type": "Button", "targetGraphic": "."}                        // Refs are node paths
//
// Listeners (onClick and the like) are added in code.
#pragma once

namespace hr {

class JsonReader;
struct Padding;

// Safe to call more than once.
void RegisterUiComponents();

// A template's padding field: [left, right, top, bottom] or one number for all four. For
// components registered elsewhere that lay out like the engine's lists.
void ReadPadding(JsonReader& r, Padding& p);

}  // namespace hr
