// A test screen with every kind of widget, labelled in Simplified Chinese, Traditional Chinese
// and English, for looking at the interface's look and for input scripts to poke at.
//
// Named nodes worth tapping: "StartButton", "ShopButton", "LockedButton" (not interactable),
// "MusicToggle", "SoundToggle", "LangSimplified", "LangTraditional", "LangEnglish",
// "VolumeSlider", and "ItemList" (a recycling list of 1000 items). "ClickCount" shows how many
// times StartButton was clicked.
#pragma once

namespace hr {

class Node;

// Builds the gallery under `canvasRoot` (a node with a Canvas; one is added when the node is
// not inside a canvas) and answers the gallery's top node.
Node* BuildWidgetGallery(Node* canvasRoot);

}  // namespace hr
