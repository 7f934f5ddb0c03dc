/*
 * Fills the drawing components from the fields of JSON templates. One registration function tells
 * the ComponentRegistry which member or lambda takes each field; a lambda steps in where a value
 * needs converting, checking or a setter. The small readers above it do that work for several
 * components at once, and they report bad input on the JsonReader they were given. A reader that
 * makes a sprite or clip returns null when it fails.
 */
#include "engine/render/render_components.h"

#include <nlohmann/json.hpp>

#include "engine/component_registry.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/shape_art.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/svg_art.h"
#include "engine/render/text_renderer.h"

namespace hr {

// Accepts two forms: 0.2 becomes FloatRange(0.2) and [0.5, 1] becomes FloatRange(0.5, 1). A list
// of another length, such as [1] or [1, 2, 3], is an error. `out` is assigned last, so a failed
// read leaves the earlier value in place.
void ReadValue(JsonReader& r, FloatRange& out) {
  if (r.json().is_number()) {
    float v = 0;
    if (r.Read(v)) out = FloatRange(v);
    return;
  }
  std::vector<float> v;
  if (!r.Read(v)) return;
  if (v.size() != 2) {
    r.Error("expected a number or [min, max]");
    return;
  }
  out = FloatRange(v[0], v[1]);
}

// One element of a particle system's "bursts" list. RejectUnknown comes last, once the keys a
// burst may have were asked for.
void ReadValue(JsonReader& r, ParticleBurst& out) {
  if (!r.ExpectObject()) return;
  r.Optional("time", out.time, {.min = 0});
  r.Field("count", out.count, {.min = 0});
  r.RejectUnknown();
}

namespace {

// The spellings templates may use for "stopAction". A new enum value cannot be named in a template
// until it has an entry here.
constexpr EnumName<ParticleStopAction> kStopActions[] = {
    {"none", ParticleStopAction::None},
    {"disable", ParticleStopAction::Disable},
    {"destroy", ParticleStopAction::Destroy},
};
constexpr EnumName<TextAlign> kAligns[] = {
    {"left", TextAlign::Left},
    {"center", TextAlign::Center},
    {"right", TextAlign::Right},
};

// "sortingLayer": a name from the table.
template <class T>
void ReadLayer(T& c, JsonReader& r) {
  std::string name;
  if (!r.Read(name)) return;
  // A negative index means the name is not in the table; the component then keeps the layer it
  // had.
  int index = SortingLayers::Find(name);
  if (index < 0) {
    std::string known;
    // The separator is empty before the first name, so layers A and B are listed as "A, B".
    for (auto n : SortingLayers::Names()) known += (known.empty() ? "" : ", ") + std::string(n);
    r.Error("unknown sorting layer \"" + name + "\" (known: " + known + ")");
    return;
  }
  c.SetSortingLayerIndex(index);
}

template <class T>
void ReadOrder(T& c, JsonReader& r) {
  // Read into a local first: the setter runs only for a valid number, and a bad one leaves the
  // current order alone.
  int32_t order = 0;
  if (r.Read(order)) c.SetSortingOrder(order);
}

void ReadCurve(JsonReader& r, Curve& out) {
  if (!r.ExpectObject()) return;
  try {
    // Going through text lets nlohmann's own conversion to Curve do the decoding. Parsing and
    // conversion finish before the assignment, so when either throws, `out` is unchanged and the
    // exception ends as a reader error.
    out = nlohmann::json::parse(r.json().dump()).get<Curve>();
  } catch (const std::exception& e) {
    r.Error(std::string("bad curve: ") + e.what());
  }
}

// Fixes the raster size at 100 pixels for the components registered below; other callers of
// ReadEmojiSprite choose their own.
SpritePtr ReadEmoji(JsonReader& r) { return ReadEmojiSprite(r, 100); }
SpritePtr ReadPanel(JsonReader& r) { return ReadPanelSprite(r); }

// The JSON value is a path, not the clip itself. The loader's error text is passed to the reader
// and null comes back, so callers must test the result before using it.
AnimationClipPtr LoadClip(JsonReader& r) {
  std::string path;
  if (!r.Read(path)) return nullptr;
  auto clip = AnimationClip::Load(path);
  if (!clip) {
    r.Error(clip.error);
    return nullptr;
  }
  return clip.value;
}

}  // namespace

SpritePtr ReadEmojiSprite(JsonReader& r, int pixels) {
  std::string name;
  if (!r.Read(name)) return nullptr;
  // An empty code marks an unknown name. Testing it before rasterising puts the error on the
  // template field that holds the name.
  if (Art::EmojiCode(name).empty()) {
    r.Error("unknown emoji \"" + name + "\"");
    return nullptr;
  }
  return Art::Emoji(name, pixels);
}

SpritePtr ReadPanelSprite(JsonReader& r) {
  if (!r.ExpectObject()) return nullptr;
  // Keys that are absent keep the defaults of PanelStyle, so {} is a valid panel. The nested
  // shadow object checks its own unknown keys, since the outer RejectUnknown call is made on a
  // different reader.
  PanelStyle st;
  r.Optional("radius", st.radius, {.min = 0});
  r.Optional("fill", st.fill);
  r.Optional("fillBottom", st.fillBottom);
  r.Optional("outlineWidth", st.outlineWidth, {.min = 0});
  r.Optional("outline", st.outline);
  r.OptionalObject("shadow", [&](JsonReader& s) {
    s.Optional("color", st.shadow.color);
    s.Optional("offset", st.shadow.offset);
    s.Optional("blur", st.shadow.blur, {.min = 0});
    s.RejectUnknown();
  });
  r.RejectUnknown();
  return ShapeArt::Panel(st);
}

void RegisterRenderComponents() {
  // Later calls return here, so each component type is registered once.
  static bool done = false;
  if (done) return;
  done = true;

  // "emoji" and "panel" both assign `sprite`, so one replaces the other if a template gives both.
  // A failed read assigns null.
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer")
      .Field("emoji", [](SpriteRenderer& c, JsonReader& r) { c.sprite = ReadEmoji(r); })
      .Field("panel", [](SpriteRenderer& c, JsonReader& r) { c.sprite = ReadPanel(r); })
      .Field("size", [](SpriteRenderer& c, JsonReader& r) {
        // The local keeps `drawSize` as it was when the value is not a valid vector.
        Vec2 v;
        if (r.Read(v)) c.drawSize = v;
      })
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("sliced", &SpriteRenderer::sliced)
      .Field("sortingLayer", ReadLayer<SpriteRenderer>)
      .Field("order", ReadOrder<SpriteRenderer>);

  // The minimum of 0.001, rather than 0, keeps the view size strictly positive.
  ComponentRegistry::Register<Camera>("Camera")
      .Field("size", &Camera::size, {.min = 0.001})
      .Field("background", &Camera::background);

  // Text styling lives in the nested `style`, which a pointer to a TextRenderer member cannot
  // reach, so those fields use lambdas.
  ComponentRegistry::Register<TextRenderer>("TextRenderer")
      .Field("text", &TextRenderer::text)
      .Field("height", &TextRenderer::height, {.min = 0})
      .Field("wrapWidth", &TextRenderer::wrapWidth, {.min = 0})
      .Field("pivot", &TextRenderer::pivot)
      .Field("fontSize", [](TextRenderer& c, JsonReader& r) {
        // Here the range has to be set on the reader, and before Read, because the lambda form of
        // Field is given none.
        r.SetRange({.min = 4, .max = 512});
        r.Read(c.style.size);
      })
      .Field("color", [](TextRenderer& c, JsonReader& r) { r.Read(c.style.color); })
      .Field("bold", [](TextRenderer& c, JsonReader& r) { r.Read(c.style.bold); })
      .Field("outline", [](TextRenderer& c, JsonReader& r) {
        r.SetRange({.min = 0});
        r.Read(c.style.outlineWidth);
      })
      .Field("outlineColor", [](TextRenderer& c, JsonReader& r) { r.Read(c.style.outlineColor); })
      .Field("shadowOffset", [](TextRenderer& c, JsonReader& r) { r.Read(c.style.shadowOffset); })
      .Field("shadowColor", [](TextRenderer& c, JsonReader& r) { r.Read(c.style.shadowColor); })
      .Field("align", [](TextRenderer& c, JsonReader& r) { r.ReadEnum(c.style.align, EnumNames<TextAlign>(kAligns)); })
      .Field("lineSpacing", [](TextRenderer& c, JsonReader& r) { r.Read(c.style.lineSpacing); })
      .Field("sortingLayer", ReadLayer<TextRenderer>)
      .Field("order", ReadOrder<TextRenderer>);

  // Template names are separate from member names ("width" sets widthMultiplier), so renaming a
  // member need not break templates.
  ComponentRegistry::Register<LineRenderer>("LineRenderer")
      .Field("points", &LineRenderer::points)
      .Field("worldSpace", &LineRenderer::useWorldSpace)
      .Field("width", &LineRenderer::widthMultiplier, {.min = 0})
      .Field("widthCurve", [](LineRenderer& c, JsonReader& r) { ReadCurve(r, c.widthCurve); })
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("roundCaps", &LineRenderer::roundCaps)
      .Field("edgeSoftness", &LineRenderer::edgeSoftness, {.min = 0})
      .Field("sortingLayer", ReadLayer<LineRenderer>)
      .Field("order", ReadOrder<LineRenderer>);

  // The ReadValue overloads at the top serve the fields here that take a number or a pair, and the
  // entries of "bursts". `duration` must be above zero, while `lifetime` may be 0.
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration, {.min = 0.001})
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("unscaledTime", &ParticleSystem::useUnscaledTime)
      .Field("maxParticles", &ParticleSystem::maxParticles, {.min = 0})
      .Field("lifetime", &ParticleSystem::lifetime, {.min = 0})
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize, {.min = 0})
      .Field("startRotation", &ParticleSystem::startRotation)
      .Field("angularVelocity", &ParticleSystem::angularVelocity)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravity", &ParticleSystem::gravityModifier)
      .Field("stopAction", &ParticleSystem::stopAction, kStopActions)
      .Field("rate", &ParticleSystem::rateOverTime, {.min = 0})
      .Field("bursts", &ParticleSystem::bursts)
      .Field("radius", &ParticleSystem::radius, {.min = 0})
      .Field("arc", &ParticleSystem::arc, {.min = 0, .max = 360})
      .Field("arcRotation", &ParticleSystem::arcRotation)
      .Field("emitFromEdge", &ParticleSystem::emitFromEdge)
      .Field("sizeOverLife", [](ParticleSystem& c, JsonReader& r) { ReadCurve(r, c.sizeOverLife); })
      .Field("colorStart", &ParticleSystem::colorStart)
      .Field("colorEnd", &ParticleSystem::colorEnd)
      .Field("emoji", [](ParticleSystem& c, JsonReader& r) { c.sprite = ReadEmoji(r); })
      .Field("sortingLayer", ReadLayer<ParticleSystem>)
      .Field("order", ReadOrder<ParticleSystem>);

  ComponentRegistry::Register<Animation>("Animation")
      .Field("clips", [](Animation& c, JsonReader& r) {
        r.ForEachElement([&](size_t, JsonReader& e) {
          // A clip that fails to load is left out and the loop goes on, so the remaining ones are
          // still added.
          if (auto clip = LoadClip(e)) c.AddClip(clip);
        });
      })
      .Field("defaultClip", &Animation::defaultClip)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("unscaledTime", &Animation::useUnscaledTime)
      .Field("speed", &Animation::speed);

  ComponentRegistry::Register<Animator>("Animator")
      .Field("states", [](Animator& c, JsonReader& r) {
        r.ForEachMember([&](std::string_view name, JsonReader& s) {
          if (!s.ExpectObject()) return;
          AnimationClipPtr clip;
          s.Visit("clip", [&](JsonReader& p) { clip = LoadClip(p); });
          std::string next;
          s.Optional("next", next);
          s.RejectUnknown();
          // Without a clip no state is added. `next` is not looked up here, so it may name a state
          // that appears later: "hit" with next "idle" calls AddState("hit", clip, "idle").
          if (clip) c.AddState(std::string(name), clip, next);
        });
      })
      .Field("triggers", [](Animator& c, JsonReader& r) {
        r.ForEachMember([&](std::string_view trigger, JsonReader& s) {
          std::string state;
          // The key is the trigger and the value is the state it leads to: {"Hit": "hit"} calls
          // MapTrigger("Hit", "hit").
          if (s.Read(state)) c.MapTrigger(std::string(trigger), state);
        });
      })
      .Field("defaultState", &Animator::defaultState);
}

}  // namespace hr
