// Template registration of the decorative motion components.
#include "core/settings/curve_range.h"
#include "engine/component_registry.h"
#include "util/auto_motion.h"
#include "util/scroll_bg.h"

namespace hayride {

namespace {

// The one spelling list for loop types, used by both TweenOptions and ReadBlendData, so a name
// added here is accepted in either form.
constexpr hr::EnumName<hr::LoopType> kLoopTypes[] = {
    {"Restart", hr::LoopType::Restart},
    {"Yoyo", hr::LoopType::Yoyo},
    {"Incremental", hr::LoopType::Incremental},
};

// The shared tween options, on any component derived from AutoTweenComponent.
template <class T>
hr::ComponentTypeBuilder<T>& TweenOptions(hr::ComponentTypeBuilder<T>&& b) {
  // The reference handed back belongs to the temporary builder the caller passed in, so a
  // component's own fields have to be chained on in the same statement.
  return b.Field("duration", &AutoTweenComponent::duration, {.min = 0})
      .Field("isCycle", &AutoTweenComponent::isCycle)
      .Field("loopType", &AutoTweenComponent::loopType, kLoopTypes)
      .Field("curve", [](T& c, hr::JsonReader& r) { ReadCurve(r, c.curve, true); })
      .Field("replay", &AutoTweenComponent::replay)
      .Field("unTimeScale", &AutoTweenComponent::unTimeScale);
}

// One move of AutoBlendMove as a template writes it (the boss settings carry a `from` as well,
// which the move does not use).
void ReadBlendData(hr::JsonReader& r, AutoBlendMoveData& out) {
  // Returns before anything is written, so a value of the wrong kind leaves the move as it was.
  if (!r.ExpectObject()) return;
  r.Field("to", out.to);
  r.Field("duration", out.duration, {.min = 0});
  r.Optional("isCycle", out.isCycle);
  // Restart is the fallback handed in for a template that names no loop type.
  r.Optional("loopType", out.loopType, hr::LoopType::Restart, kLoopTypes);
  r.Visit("curve", [&](hr::JsonReader& c) { ReadCurve(c, out.curve, true); }, /*required=*/false);
  r.Optional("unTimeScale", out.unTimeScale);
  r.RejectUnknown();
}

}  // namespace

void RegisterMotionComponents() {
  // The flag goes up before the first registration, so a repeated call returns at once and no
  // component name is registered twice.
  static bool done = false;
  if (done) return;
  done = true;
  using hr::ComponentRegistry;

  // This and the next five types derive their timing from AutoTweenComponent: TweenOptions adds
  // the shared fields, then each adds only the end values it moves between.
  TweenOptions(ComponentRegistry::Register<AutoMove>("AutoMove")).Field("targetDelta", &AutoMove::targetDelta);
  TweenOptions(ComponentRegistry::Register<AutoMoveUGUI>("AutoMoveUGUI"))
      .Field("from", &AutoMoveUGUI::from)
      .Field("to", &AutoMoveUGUI::to);
  TweenOptions(ComponentRegistry::Register<AutoZoom>("AutoZoom"))
      .Field("min", &AutoZoom::min)
      .Field("max", &AutoZoom::max);
  TweenOptions(ComponentRegistry::Register<AutoZoom2>("AutoZoom2"))
      .Field("from", &AutoZoom2::from)
      .Field("to", &AutoZoom2::to);
  TweenOptions(ComponentRegistry::Register<AutoImageColor>("AutoImageColor"))
      .Field("source", &AutoImageColor::source)
      .Field("target", &AutoImageColor::target);
  TweenOptions(ComponentRegistry::Register<AutoSpriteColor>("AutoSpriteColor"))
      .Field("from", &AutoSpriteColor::from)
      .Field("to", &AutoSpriteColor::to);

  // Does not go through TweenOptions, because the two moves each carry their own duration, curve
  // and loop settings; only `replay` and `timeScale` belong to the component as a whole.
  ComponentRegistry::Register<AutoBlendMove>("AutoBlendMove")
      .Field("data1", [](AutoBlendMove& c, hr::JsonReader& r) { ReadBlendData(r, c.data1); })
      .Field("data2", [](AutoBlendMove& c, hr::JsonReader& r) { ReadBlendData(r, c.data2); })
      .Field("replay", &AutoBlendMove::replay)
      .Field("timeScale", [](AutoBlendMove& c, hr::JsonReader& r) {
        float v = 1;
        // The range is set before the read so that it applies to this number. The value goes
        // through SetTimeScale instead of straight into a field, and only after a successful read,
        // so the initial 1 is never applied by itself.
        r.SetRange({.min = 0});
        if (r.Read(v)) c.SetTimeScale(v);
      });

  ComponentRegistry::Register<AutoRotate2D>("AutoRotate2D")
      .Field("clockwise", &AutoRotate2D::clockwise)
      .Field("speed", &AutoRotate2D::speed);

  ComponentRegistry::Register<AutoShake>("AutoShake")
      .Field("shakeXmin", &AutoShake::shakeXmin)
      .Field("shakeXmax", &AutoShake::shakeXmax)
      .Field("shakeYmin", &AutoShake::shakeYmin)
      .Field("shakeYmax", &AutoShake::shakeYmax)
      .Field("interval", &AutoShake::interval, {.min = 0})
      .Field("tweenDuration", &AutoShake::tweenDuration, {.min = 0});

  ComponentRegistry::Register<ScrollBG>("ScrollBG")
      .Field("isScroll", &ScrollBG::isScroll)
      .Field("BGType", &ScrollBG::BGType)
      .Field("direction", [](ScrollBG& c, hr::JsonReader& r) {
        // ScrollBG multiplies tile offsets and steps by this number, so its size matters as well
        // as its sign: a 2 would double them. Values such as 0 or 2 are reported here, and the
        // component keeps the direction it had.
        int v = 1;
        if (!r.Read(v)) return;
        if (v != 1 && v != -1) {
          r.Error("must be 1 (scroll right) or -1 (scroll left), got " + std::to_string(v));
          return;
        }
        c.direction = v;
      });
}

}  // namespace hayride
