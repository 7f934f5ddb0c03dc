/*
 * Assembles widgets as small node trees. Each builder creates a node under the given parent, adds
 * its components, links them to one another and returns the main component, while the larger
 * builders reuse the panel, image and text ones for their children. Sizes set here are defaults
 * that the caller can change through the returned component's RectTransform. Initial toggle and
 * slider values are set without notifying, so building a widget runs no value callbacks.
 */
#include "engine/ui/ui_kit.h"

#include "engine/node.h"
#include "engine/render/svg_art.h"
#include "engine/ui/mask.h"

namespace hr::UiKit {

PanelStyle PanelLook(float radius, Color fill, Color edge) {
  PanelStyle s;
  s.radius = radius;
  s.fill = fill;
  s.outlineWidth = 5;
  s.outline = edge;
  s.shadow = {Colors::Shadow, {0, 8}, 16};
  return s;
}

Image* MakePanel(Node* parent, std::string name, const PanelStyle& style) {
  Node* n = CreateUiNode(std::move(name), parent);
  auto* img = n->AddComponent<Image>(ShapeArt::Panel(style));
  // Slicing keeps the rounded corners at their own size when the panel is resized.
  img->type = ImageType::Sliced;
  return img;
}

Image* MakeImage(Node* parent, std::string name, SpritePtr sprite, ImageType type) {
  Node* n = CreateUiNode(std::move(name), parent);
  auto* img = n->AddComponent<Image>(std::move(sprite));
  img->type = type;
  return img;
}

Text* MakeText(Node* parent, std::string name, std::string text, int fontSize, Color color, TextAnchor alignment) {
  Node* n = CreateUiNode(std::move(name), parent);
  n->GetComponent<RectTransform>()->Stretch();
  auto* t = n->AddComponent<Text>(std::move(text), fontSize, color);
  t->alignment = alignment;
  return t;
}

void MakeReadable(Text* t, Color outline, float width) {
  t->bold = true;
  t->outlineWidth = width;
  t->outlineColor = outline;
  // The drop grows with the outline: width 4 gives 0.8 * 4 + 1 = 4.2 units, and the extra 1 leaves
  // a shadow even at width 0.
  t->shadowOffset = {0, width * 0.8f + 1};
  // A darker, half-transparent version of the outline colour keeps the shadow in the same hue.
  t->shadowColor = Color(outline.r * 0.6f, outline.g * 0.6f, outline.b * 0.6f, 0.55f);
}

Button* MakeButton(Node* parent, std::string name, std::string label, const ButtonStyle& st) {
  PanelStyle face;
  face.radius = st.radius;
  face.fill = st.top;
  face.fillBottom = st.bottom;
  face.outlineWidth = st.outlineWidth;
  face.outline = st.outline;
  face.shadow = {Colors::Shadow, {0, 7}, 12};
  Image* img = MakePanel(parent, std::move(name), face);
  Node* n = img->node();
  n->GetComponent<RectTransform>()->SetSizeDelta({380, 124});
  auto* b = n->AddComponent<Button>();
  b->targetGraphic = img;
  Text* t = MakeText(n, "Label", std::move(label), st.fontSize, st.label);
  // The insets keep the label off the face's edge: at the default 380 by 124 it gets 348 by 116.
  t->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 1}, {16, 6}, {-16, -2});
  // With wrapping off, a long label stays on one line and shrinks from st.fontSize towards 20.
  t->bestFit = true;
  t->minFontSize = 20;
  t->wrap = false;
  MakeReadable(t, st.labelOutline, 4);
  return b;
}

Toggle* MakeToggle(Node* parent, std::string name, std::string label, bool on) {
  Node* n = CreateUiNode(std::move(name), parent);
  auto* rt = n->GetComponent<RectTransform>();
  rt->SetSizeDelta({420, 84});
  // Invisible backing: the whole row answers the pointer.
  n->AddComponent<Image>()->SetColor(Color::Clear());
  PanelStyle boxStyle = PanelLook(20, Color::White(), UiKit::Colors::BlueDark);
  boxStyle.shadow = {Colors::Shadow, {0, 4}, 8};
  Image* box = MakePanel(n, "Box", boxStyle);
  box->GetComponent<RectTransform>()->Pin({0, 0.5f}, {6, 0}, {72, 72});
  Image* check = MakeImage(box->node(), "Check", Art::Emoji("check", 64));
  check->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 0}, {58, 58});
  // The tick sits over the box, so it must let the pointer through to the graphics behind it.
  check->raycastTarget = false;
  Text* t = MakeText(n, "Label", std::move(label), 40, Colors::Ink, TextAnchor::MiddleLeft);
  // The left inset of 96 keeps the text clear of the 72 unit box.
  t->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 1}, {96, 0}, {0, 0});
  t->bold = true;
  auto* tg = n->AddComponent<Toggle>();
  // The box takes the press and hover tint, because the toggle itself drives the tick's tint
  // alpha; one graphic for both would have two writers.
  tg->targetGraphic = box;
  tg->checkmark = check;
  tg->SetOnWithoutNotify(on);
  return tg;
}

Slider* MakeSlider(Node* parent, std::string name, float value, Color fill) {
  Node* n = CreateUiNode(std::move(name), parent);
  n->GetComponent<RectTransform>()->SetSizeDelta({520, 72});
  Image* track = MakeImage(n, "Background", ShapeArt::Pill(32, Color::RGBA8(235, 220, 196), 3, Colors::CreamEdge),
                           ImageType::Sliced);
  // Anchored to the middle line and 16 units each way, the track is 32 tall in a 72 tall row,
  // matching the pill's height.
  track->GetComponent<RectTransform>()->StretchBetween({0, 0.5f}, {1, 0.5f}, {0, -16}, {0, 16});
  Node* fillArea = CreateUiNode("Fill Area", n);
  // Same rectangle as the track, so a full slider covers it from end to end.
  fillArea->GetComponent<RectTransform>()->StretchBetween({0, 0.5f}, {1, 0.5f}, {0, -16}, {0, 16});
  Image* fillImg = MakeImage(fillArea, "Fill", ShapeArt::Pill(32, fill, 3, Color(fill.r * 0.7f, fill.g * 0.6f, fill.b * 0.5f)),
                             ImageType::Sliced);
  fillImg->GetComponent<RectTransform>()->Stretch();
  fillImg->raycastTarget = false;
  Node* handleArea = CreateUiNode("Handle Area", n);
  // The handle's centre travels between the insets, 520 - 32 = 488 units at the default width. At
  // the minimum it is 16 units in, so the 64 unit handle overhangs the track by 16.
  handleArea->GetComponent<RectTransform>()->StretchBetween({0, 0}, {1, 1}, {16, 0}, {-16, 0});
  Image* handle = MakeImage(handleArea, "Handle", ShapeArt::Circle(128, Color::White(), 10, Colors::OrangeDark));
  handle->GetComponent<RectTransform>()->Pin({0, 0.5f}, {0, 0}, {64, 64});
  // Set after Pin so the handle's centre, not its edge, marks the value.
  handle->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  auto* s = n->AddComponent<Slider>();
  s->fillRect = fillImg->GetComponent<RectTransform>();
  s->handleRect = handle->GetComponent<RectTransform>();
  s->targetGraphic = handle;
  // Comes after both rects are linked. The limits keep their defaults of 0 and 1, so `value` is a
  // fraction of the track.
  s->SetValueWithoutNotify(value);
  return s;
}

ScrollRect* MakeScrollView(Node* parent, std::string name, bool vertical) {
  Node* n = CreateUiNode(std::move(name), parent);
  n->GetComponent<RectTransform>()->SetSizeDelta({600, 800});
  n->AddComponent<Image>()->SetColor(Color::Clear());
  Node* viewport = CreateUiNode("Viewport", n);
  viewport->GetComponent<RectTransform>()->Stretch();
  // The mask sits on the viewport, apart from the content it clips, so the content can move
  // beneath it.
  viewport->AddComponent<RectMask>();
  Node* content = CreateUiNode("Content", viewport);
  auto* crt = content->GetComponent<RectTransform>();
  if (vertical) {
    // The content hangs from the top edge and takes the viewport's width. Its height starts at 0,
    // so the caller or a size fitter must set it before there is anything to scroll.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0, 1});
    crt->SetSizeDelta({0, 0});
  } else {
    // The sideways case: full viewport height, fixed to the left edge, with a width of 0 until it
    // is set.
    crt->SetAnchors({0, 0}, {0, 1});
    crt->SetPivot({0, 1});
    crt->SetSizeDelta({0, 0});
  }
  crt->SetAnchoredPosition({0, 0});
  auto* s = n->AddComponent<ScrollRect>();
  s->content = crt;
  s->viewport = viewport->GetComponent<RectTransform>();
  s->horizontal = !vertical;
  s->vertical = vertical;
  return s;
}

}  // namespace hr::UiKit
