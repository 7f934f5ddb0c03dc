// UiKit: ready-made widgets in the game's look (rounded panels with soft shadows, bright
// buttons with bold outlined labels), built from the plain components. Every builder answers
// the main component; its node has a RectTransform (100×100 at the parent's centre unless
// said otherwise) for the caller to place.
//
//   Button* b = UiKit::MakeButton(panel, "PlayButton", "开始 Play", UiKit::ButtonStyle::Green());
//   b->GetComponent<RectTransform>()->Pin({0.5f, 0}, {0, 60}, {420, 130});
#pragma once

#include <string>

#include "engine/render/shape_art.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace hr::UiKit {

// The game's colours.
namespace Colors {
inline constexpr Color Cream = Color::RGBA8(255, 249, 236);
inline constexpr Color CreamEdge = Color::RGBA8(236, 190, 120);
inline constexpr Color Brown = Color::RGBA8(110, 70, 35);
inline constexpr Color Ink = Color::RGBA8(70, 48, 30);
inline constexpr Color Green = Color::RGBA8(104, 214, 96);
inline constexpr Color GreenDark = Color::RGBA8(48, 150, 60);
inline constexpr Color Orange = Color::RGBA8(255, 178, 60);
inline constexpr Color OrangeDark = Color::RGBA8(214, 110, 20);
inline constexpr Color Blue = Color::RGBA8(86, 186, 255);
inline constexpr Color BlueDark = Color::RGBA8(34, 112, 214);
inline constexpr Color Pink = Color::RGBA8(255, 122, 160);
inline constexpr Color PinkDark = Color::RGBA8(206, 60, 104);
inline constexpr Color Gold = Color::RGBA8(255, 208, 60);
inline constexpr Color GoldDark = Color::RGBA8(190, 120, 10);
inline constexpr Color Shadow = Color(0.2f, 0.12f, 0.05f, 0.28f);
}  // namespace Colors

struct ButtonStyle {
  Color top = Colors::Green;
  Color bottom = Colors::GreenDark;
  Color outline = Color::RGBA8(36, 110, 44);
  Color label = Color::White();
  Color labelOutline = Color::RGBA8(36, 110, 44);
  float radius = 34;
  float outlineWidth = 5;
  int fontSize = 48;
  static ButtonStyle Green() { return {}; }
  static ButtonStyle Orange() {
    return {Colors::Orange, Colors::OrangeDark, Color::RGBA8(160, 80, 10), Color::White(), Color::RGBA8(160, 80, 10)};
  }
  static ButtonStyle Blue() {
    return {Colors::Blue, Colors::BlueDark, Color::RGBA8(24, 80, 160), Color::White(), Color::RGBA8(24, 80, 160)};
  }
  static ButtonStyle Pink() {
    return {Colors::Pink, Colors::PinkDark, Color::RGBA8(150, 40, 80), Color::White(), Color::RGBA8(150, 40, 80)};
  }
};

// A cream panel with a warm edge and a soft shadow (nine-slice).
PanelStyle PanelLook(float radius = 40, Color fill = Colors::Cream, Color edge = Colors::CreamEdge);

// A sliced image of a ShapeArt panel.
Image* MakePanel(Node* parent, std::string name, const PanelStyle& style = PanelLook());
// A plain image (simple, or the given type).
Image* MakeImage(Node* parent, std::string name, SpritePtr sprite, ImageType type = ImageType::Simple);
// A label filling its parent (change its RectTransform to place it elsewhere).
Text* MakeText(Node* parent, std::string name, std::string text, int fontSize = 40, Color color = Colors::Ink,
               TextAnchor alignment = TextAnchor::MiddleCenter);
// Bold white label with a dark outline and a drop shadow, for numbers over art.
void MakeReadable(Text* text, Color outline = Colors::Brown, float outlineWidth = 4);

// A button with a rounded gradient face and a label child named "Label".
Button* MakeButton(Node* parent, std::string name, std::string label, const ButtonStyle& style = ButtonStyle::Green());
// A check box with a label to its right: box "Box", checkmark "Check", text "Label".
Toggle* MakeToggle(Node* parent, std::string name, std::string label, bool on = false);
// A pill track with a fill ("Fill Area/Fill") and a round handle ("Handle Area/Handle").
Slider* MakeSlider(Node* parent, std::string name, float value = 0.5f, Color fill = Colors::Orange);
// A viewport with a RectMask and a content child ("Viewport/Content"); the scroll rect sits on
// the top node, which also gets a faint backing image so empty parts catch drags.
ScrollRect* MakeScrollView(Node* parent, std::string name, bool vertical = true);

}  // namespace hr::UiKit
