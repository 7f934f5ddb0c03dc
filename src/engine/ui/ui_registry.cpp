/*
 * Tells the component registry which JSON fields each UI component accepts and how each one is
 * applied. RegisterUiComponents names a type and chains its fields: a member pointer for a plain
 * value, optionally with a range, a FieldSetter where the component has a setter to run, and a
 * lambda where the value needs its own reading. The templates add fields shared by related
 * components, the tables map JSON words to enum values, and the shape readers turn a JSON object
 * into a sprite for Image.
 */
#include "engine/ui/ui_registry.h"

#include "engine/render/render_components.h"

#include "engine/component_registry.h"
#include "engine/render/shape_art.h"
#include "engine/render/svg_art.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/recycle_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace hr {

namespace {

// The strings in these tables are the spellings used in JSON, so renaming one breaks the data that
// uses it, while the C++ enumerators can be renamed freely.
constexpr EnumName<ImageType> kImageTypes[] = {
    {"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"filled", ImageType::Filled}};
// The JSON word is the shorter "radial", although the enumerator is Radial360.
constexpr EnumName<FillMethod> kFillMethods[] = {
    {"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial360}};
// Shared by Text's alignment and the layout groups' childAlignment, so both accept the same nine
// words.
constexpr EnumName<TextAnchor> kAnchors[] = {
    {"upperLeft", TextAnchor::UpperLeft},   {"upperCenter", TextAnchor::UpperCenter},
    {"upperRight", TextAnchor::UpperRight}, {"middleLeft", TextAnchor::MiddleLeft},
    {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
    {"lowerLeft", TextAnchor::LowerLeft},   {"lowerCenter", TextAnchor::LowerCenter},
    {"lowerRight", TextAnchor::LowerRight}};
constexpr EnumName<TextOverflow> kOverflows[] = {{"overflow", TextOverflow::Overflow}, {"clip", TextOverflow::Clip}};
constexpr EnumName<MovementType> kMovements[] = {
    {"unrestricted", MovementType::Unrestricted}, {"elastic", MovementType::Elastic}, {"clamped", MovementType::Clamped}};
constexpr EnumName<SliderDirection> kSliderDirections[] = {{"leftToRight", SliderDirection::LeftToRight},
                                                           {"rightToLeft", SliderDirection::RightToLeft},
                                                           {"bottomToTop", SliderDirection::BottomToTop},
                                                           {"topToBottom", SliderDirection::TopToBottom}};
constexpr EnumName<ListDirection> kListDirections[] = {{"vertical", ListDirection::Vertical},
                                                       {"horizontal", ListDirection::Horizontal}};
constexpr EnumName<GridLayoutGroup::Constraint> kConstraints[] = {
    {"flexible", GridLayoutGroup::Constraint::Flexible},
    {"fixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
    {"fixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}};
constexpr EnumName<GridLayoutGroup::Corner> kCorners[] = {{"upperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                          {"upperRight", GridLayoutGroup::Corner::UpperRight},
                                                          {"lowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                          {"lowerRight", GridLayoutGroup::Corner::LowerRight}};
// "preferred" selects PreferredSize; the words need not match the enumerators.
constexpr EnumName<ContentSizeFitter::Fit> kFits[] = {{"unconstrained", ContentSizeFitter::Fit::Unconstrained},
                                                      {"preferred", ContentSizeFitter::Fit::PreferredSize}};

// Builds a field reader for an enum member. T comes from the member pointer, so a member named
// through a base class gives a reader taking that base, which derived components can still use.
// The pointer and names are captured by value because the reader outlives this call.
template <class E, class T>
auto EnumField(E T::*member, EnumNames<E> names) {
  return [member, names](T& c, JsonReader& r) { r.ReadEnum(c.*member, names); };
}

SpritePtr ReadPanel(JsonReader& r) { return ReadPanelSprite(r); }

// Keys that are absent leave `out` as the caller filled it, so its defaults stand. RejectUnknown
// comes last, once each accepted key has been named; a new key must be read above it.
void ReadShadow(JsonReader& s, ShadowStyle& out) {
  s.Optional("color", out.color);
  s.Optional("offset", out.offset);
  s.Optional("blur", out.blur, {.min = 0});
  s.RejectUnknown();
}

// A value that is not an object gives a null sprite. Otherwise the locals are the defaults:
// {"height": 32} makes a white pill 32 high with an outline of width 0 and the default
// ShadowStyle.
SpritePtr ReadPill(JsonReader& r) {
  if (!r.ExpectObject()) return nullptr;
  int height = 40;
  Color fill = Color::White(), outline = Color::Black();
  float outlineWidth = 0;
  ShadowStyle shadow;
  r.Optional("height", height, {.min = 2, .max = 512});
  r.Optional("fill", fill);
  r.Optional("outlineWidth", outlineWidth, {.min = 0});
  r.Optional("outline", outline);
  r.OptionalObject("shadow", [&](JsonReader& s) { ReadShadow(s, shadow); });
  r.RejectUnknown();
  return ShapeArt::Pill(height, fill, outlineWidth, outline, shadow);
}

// Works like ReadPill but has no shadow key, so a "shadow" entry here counts as unknown.
SpritePtr ReadCircle(JsonReader& r) {
  if (!r.ExpectObject()) return nullptr;
  int diameter = 128;
  Color fill = Color::White(), outline = Color::Black();
  float outlineWidth = 0;
  r.Optional("diameter", diameter, {.min = 2, .max = 1024});
  r.Optional("fill", fill);
  r.Optional("outlineWidth", outlineWidth, {.min = 0});
  r.Optional("outline", outline);
  r.RejectUnknown();
  return ShapeArt::Circle(diameter, fill, outlineWidth, outline);
}

SpritePtr ReadEmoji(JsonReader& r) { return ReadEmojiSprite(r, 128); }

// Takes the builder by value and returns it, so the caller can chain the component's own fields
// after the shared ones.
template <class T>
ComponentTypeBuilder<T> GraphicFields(ComponentTypeBuilder<T> b) {
  // The colour goes through its setter because the stored colour is not a public field;
  // raycastTarget is public and is written directly.
  b.Field("color", FieldSetter(&T::SetColor)).Field("raycastTarget", &T::raycastTarget);
  return b;
}

template <class T>
ComponentTypeBuilder<T> SelectableFields(ComponentTypeBuilder<T> b) {
  // The colours and fade time live inside the nested `colors` struct, which a plain member pointer
  // cannot reach, hence the lambdas. In JSON they are flat keys such as "pressedColor".
  b.Field("interactable", FieldSetter(&T::SetInteractable))
      .Field("targetGraphic", &T::targetGraphic)
      .Field("tintTransition", &T::tintTransition)
      .Field("normalColor", [](T& c, JsonReader& r) { r.Read(c.colors.normal); })
      .Field("highlightedColor", [](T& c, JsonReader& r) { r.Read(c.colors.highlighted); })
      .Field("pressedColor", [](T& c, JsonReader& r) { r.Read(c.colors.pressed); })
      .Field("disabledColor", [](T& c, JsonReader& r) { r.Read(c.colors.disabled); })
      .Field("fadeDuration", [](T& c, JsonReader& r) {
        // The range must be set before the Read it applies to.
        r.SetRange({.min = 0});
        r.Read(c.colors.fadeDuration);
      })
      .Field("disabledLook", &T::disabledLook);
  return b;
}

template <class T>
ComponentTypeBuilder<T> GroupFields(ComponentTypeBuilder<T> b) {
  // Padding has its own reader because it may be one number or four. childAlignment is named
  // through LayoutGroup, so one reader serves each group type.
  b.Field("padding", [](T& c, JsonReader& r) { ReadPadding(r, c.padding); })
      .Field("childAlignment", EnumField(&LayoutGroup::childAlignment, EnumNames<TextAnchor>(kAnchors)));
  return b;
}

template <class T>
ComponentTypeBuilder<T> LineGroupFields(ComponentTypeBuilder<T> b) {
  // The fields are added through a copy of b and the returned builder is dropped, so this relies
  // on copies of a builder feeding the same registered type. If builders ever held their fields
  // themselves, padding and childAlignment would be lost here.
  GroupFields(b)
      .Field("spacing", &T::spacing)
      .Field("controlChildWidth", &T::controlChildWidth)
      .Field("controlChildHeight", &T::controlChildHeight)
      .Field("childForceExpandWidth", &T::childForceExpandWidth)
      .Field("childForceExpandHeight", &T::childForceExpandHeight);
  return b;
}

}  // namespace

// Registers the UI components once; later calls return at once, so more than one start-up path may
// call it. A new component or field becomes usable from JSON only when it is added here.
void RegisterUiComponents() {
  static bool done = false;
  if (done) return;
  done = true;

  // Layout values go through setters instead of straight into fields, so the transform can react
  // to each change.
  ComponentRegistry::Register<RectTransform>("RectTransform")
      .Field("anchorMin", FieldSetter(&RectTransform::SetAnchorMin))
      .Field("anchorMax", FieldSetter(&RectTransform::SetAnchorMax))
      .Field("pivot", FieldSetter(&RectTransform::SetPivot))
      .Field("anchoredPosition", FieldSetter(&RectTransform::SetAnchoredPosition))
      .Field("sizeDelta", FieldSetter(&RectTransform::SetSizeDelta))
      .Field("stretch", [](RectTransform& c, JsonReader& r) {
        // "stretch" is an action, not a stored value: {"stretch": 10} calls Stretch(10), and 0
        // fills the parent. It writes the same layout as the anchor and size keys, so whichever is
        // applied later wins. Nothing is changed when the number cannot be read.
        float inset = 0;
        if (r.Read(inset)) c.Stretch(inset);
      });

  ComponentRegistry::Register<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, {.min = 0, .max = 1})
      .Field("sortingOrder", &Canvas::sortingOrder);

  ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha, {.min = 0, .max = 1})
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

  ComponentRegistry::Register<RectMask>("RectMask").Field("padding", &RectMask::padding);

  // "emoji", "panel", "pill" and "circle" all assign the same sprite, so an image should use one
  // of them; with several, the last applied stays.
  GraphicFields(ComponentRegistry::Register<Image>("Image"))
      .Field("emoji", [](Image& c, JsonReader& r) { c.sprite = ReadEmoji(r); })
      .Field("panel", [](Image& c, JsonReader& r) {
        // Panels and pills also switch the type to Sliced so their ends keep their shape at other
        // sizes. "imageType" writes the same field, so the later of the two decides.
        c.sprite = ReadPanel(r);
        c.type = ImageType::Sliced;
      })
      .Field("pill", [](Image& c, JsonReader& r) {
        c.sprite = ReadPill(r);
        c.type = ImageType::Sliced;
      })
      .Field("circle", [](Image& c, JsonReader& r) { c.sprite = ReadCircle(r); })
      .Field("imageType", EnumField(&Image::type, EnumNames<ImageType>(kImageTypes)))
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("borderScale", &Image::borderScale, {.min = 0})
      .Field("fillMethod", EnumField(&Image::fillMethod, EnumNames<FillMethod>(kFillMethods)))
      .Field("fillReversed", &Image::fillReversed)
      .Field("fillAmount", FieldSetter(&Image::SetFillAmount));

  // The text uses SetText, which marks the layout as changed. The other fields can be written
  // directly because Text compares them with its caches when it draws.
  GraphicFields(ComponentRegistry::Register<Text>("Text"))
      .Field("text", FieldSetter(&Text::SetText))
      .Field("fontSize", &Text::fontSize, {.min = 1, .max = 1024})
      .Field("bold", &Text::bold)
      .Field("alignment", EnumField(&Text::alignment, EnumNames<TextAnchor>(kAnchors)))
      .Field("wrap", &Text::wrap)
      .Field("overflow", EnumField(&Text::overflow, EnumNames<TextOverflow>(kOverflows)))
      .Field("bestFit", &Text::bestFit)
      .Field("minFontSize", &Text::minFontSize, {.min = 1})
      .Field("lineSpacing", &Text::lineSpacing, {.min = 0.1})
      .Field("outline", &Text::outlineWidth, {.min = 0})
      .Field("outlineColor", &Text::outlineColor)
      .Field("shadowOffset", &Text::shadowOffset)
      .Field("shadowColor", &Text::shadowColor);

  // The lower bound keeps a pressed button from shrinking to nothing; values above 1 make it grow
  // instead.
  SelectableFields(ComponentRegistry::Register<Button>("Button"))
      .Field("animatePress", &Button::animatePress)
      .Field("pressedScale", &Button::pressedScale, {.min = 0.1, .max = 2});

  ComponentRegistry::Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // "isOn" is applied silently, so loading a toggle that starts on runs no listeners. "group"
  // fills joinGroup and not the live group; Awake then calls SetGroup. If two toggles of one group
  // both load as on, the one that awakes second stays on and turns the first off.
  SelectableFields(ComponentRegistry::Register<Toggle>("Toggle"))
      .Field("isOn", FieldSetter(&Toggle::SetOnWithoutNotify))
      .Field("checkmark", &Toggle::checkmark)
      .Field("checkmarkFade", &Toggle::checkmarkFade, {.min = 0})
      .Field("group", &Toggle::joinGroup);

  // The slider keeps the value as given and limits it when read, so the order of the keys does not
  // matter: a value of 5 set while maxValue is still 1 reads as 5 once maxValue becomes 10.
  SelectableFields(ComponentRegistry::Register<Slider>("Slider"))
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", EnumField(&Slider::direction, EnumNames<SliderDirection>(kSliderDirections)))
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", FieldSetter(&Slider::SetValueWithoutNotify));

  // "content" and "viewport" are references to other objects, while the remaining keys are plain
  // settings written straight to the fields.
  ComponentRegistry::Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", EnumField(&ScrollRect::movementType, EnumNames<MovementType>(kMovements)))
      .Field("elasticity", &ScrollRect::elasticity, {.min = 0})
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate, {.min = 0, .max = 1})
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);

  // Accepts the same two padding forms as the layout groups. cellsPerLine is at least 1, since a
  // line without cells could never show an item.
  ComponentRegistry::Register<RecycleList>("RecycleList")
      .Field("direction", EnumField(&RecycleList::direction, EnumNames<ListDirection>(kListDirections)))
      .Field("cellSize", &RecycleList::cellSize)
      .Field("spacing", &RecycleList::spacing)
      .Field("padding", [](RecycleList& c, JsonReader& r) { ReadPadding(r, c.padding); })
      .Field("cellsPerLine", &RecycleList::cellsPerLine, {.min = 1});

  ComponentRegistry::Register<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight);
  // Neither group has keys of its own, so the returned builder is not used.
  LineGroupFields(ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup"));
  LineGroupFields(ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup"));
  // Uses only the general group fields, because a grid sizes its children by cellSize and has no
  // keys for controlling or expanding them. "spacing" is therefore registered here separately.
  GroupFields(ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup"))
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("constraint", EnumField(&GridLayoutGroup::constraint, EnumNames<GridLayoutGroup::Constraint>(kConstraints)))
      .Field("constraintCount", &GridLayoutGroup::constraintCount, {.min = 1})
      .Field("startCorner", EnumField(&GridLayoutGroup::startCorner, EnumNames<GridLayoutGroup::Corner>(kCorners)));
  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
      .Field("horizontalFit", EnumField(&ContentSizeFitter::horizontalFit, EnumNames<ContentSizeFitter::Fit>(kFits)))
      .Field("verticalFit", EnumField(&ContentSizeFitter::verticalFit, EnumNames<ContentSizeFitter::Fit>(kFits)));
}

// Reads padding from one number or an array of four: 8 sets each side to 8, and [1, 2, 3, 4] sets
// left 1, right 2, top 3 and bottom 4. On a failed read or another array length p keeps its old
// value, and a wrong length is also reported.
void ReadPadding(JsonReader& r, Padding& p) {
  if (r.json().is_number()) {
    float v = 0;
    if (r.Read(v)) p = Padding::All(v);
    return;
  }
  std::vector<float> v;
  if (!r.Read(v)) return;
  if (v.size() != 4) {
    r.Error("expected a number or [left, right, top, bottom]");
    return;
  }
  // Filled by position, so this depends on Padding declaring its members in the order left, right,
  // top, bottom.
  p = {v[0], v[1], v[2], v[3]};
}

}  // namespace hr
