/*
 * Plays decorative motion on scene nodes and widgets, mostly through engine tweens; the 2D spin
 * turns the node directly each frame. The simple tween components share one path: Start, or a
 * replay flag seen in Update, leads to Rebuild, which drops the old tween, asks the subclass for a
 * new one and applies the shared options. Each BuildTween override first puts its animated value
 * back to a fixed start, so a replay does not depend on where the last pass stopped. The blended
 * move and the shake hold and kill their own tweens outside that path.
 */
#include "util/auto_motion.h"

#include "core/debuger.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render/color_target.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace hayride {

namespace {

// Easing, loops and update mode shared by every decorative tween.
void ApplyOptions(const hr::TweenPtr& t, const hr::Curve& curve, bool isCycle, hr::LoopType loopType,
                  bool unTimeScale) {
  if (curve.IsEmpty())
    t->SetEase(hr::Ease::Linear);
  else
    t->SetEase(curve);
  t->SetLoops(isCycle ? -1 : 1, loopType);
  t->SetUpdate(unTimeScale);
}

// Empties the caller's handle as well as stopping the tween, so a repeated call does nothing.
// AutoBlendMove needs that, since its Destroy and its OnDestroy both kill the same pair.
void Kill(hr::TweenPtr& t) {
  if (t) t->Kill();
  t.reset();
}

}  // namespace

// --- the shared pattern ---------------------------------------------------------------------

void AutoTweenComponent::Start() { Rebuild(); }

void AutoTweenComponent::Update() {
  if (!replay) return;
  // Cleared before the rebuild, so one request gives one rebuild, and a flag set again while
  // building is kept for the next frame.
  replay = false;
  Rebuild();
}

void AutoTweenComponent::OnDestroy() { Kill(tween_); }

void AutoTweenComponent::Rebuild() {
  Kill(tween_);
  tween_ = BuildTween();
  // An override returns null when the component it animates is absent from the node; tween_ then
  // stays empty until a later replay succeeds.
  if (!tween_) return;
  ApplyOptions(tween_, curve, isCycle, loopType, unTimeScale);
  if (RestartAfterBuild()) tween_->Restart(true);
}

// --- AutoMove -------------------------------------------------------------------------------

void AutoMove::Start() {
  // Must come before the base Start, which builds the tween at once and reads sourcePos.
  sourcePos = node()->localPosition();
  AutoTweenComponent::Start();
}

hr::TweenPtr AutoMove::BuildTween() {
  // A replay in mid-flight would otherwise take the displaced position as the end point, and the
  // node would drift with each replay.
  node()->SetLocalPosition(sourcePos);
  // The relative From makes the delta the start: with sourcePos y 2 and targetDelta y 0.3, a pass
  // runs from 2.3 down to 2.
  auto t = hr::Tweens::LocalMove(node(), targetDelta, duration)->From(true);
  // The lambda reads callBack when the pass completes, so a callback set after the build still
  // runs. It holds a raw this, which is why OnDestroy has to kill the tween.
  t->OnComplete([this] {
    if (callBack) callBack();
  });
  return t;
}

// --- AutoMoveUGUI ---------------------------------------------------------------------------

hr::TweenPtr AutoMoveUGUI::BuildTween() {
  auto* rect = node()->GetComponent<hr::RectTransform>();
  if (!rect) {
    Debuger::LogError(this, "AutoMoveUGUI on \"" + node()->name() + "\": the node has no RectTransform");
    return nullptr;
  }
  rect->SetAnchoredPosition({from.x, from.y});
  auto t = hr::UiTweens::AnchorPos(rect, {to.x, to.y}, duration);
  t->OnComplete([this] {
    if (completeCallBack) completeCallBack();
  });
  t->OnPlay([this] {
    if (playCallBack) playCallBack();
  });
  t->OnStepComplete([this] {
    if (stepCompleteCallBack) stepCompleteCallBack();
  });
  return t;
}

// --- scale pulses -----------------------------------------------------------------------------

hr::TweenPtr AutoZoom::BuildTween() {
  // With the default values a pass shrinks from 1.2 to 0.9; a Yoyo loop then grows back, while
  // Restart jumps to 1.2.
  node()->SetLocalScale({max, max, max});
  return hr::Tweens::Scale(node(), min, duration);
}

hr::TweenPtr AutoZoom2::BuildTween() {
  node()->SetLocalScale({from, from, from});
  return hr::Tweens::Scale(node(), to, duration);
}

// --- colour pulses ----------------------------------------------------------------------------

hr::TweenPtr AutoImageColor::BuildTween() {
  auto* image = node()->GetComponent<hr::Image>();
  if (!image) {
    Debuger::LogError(this, "AutoImageColor on \"" + node()->name() + "\": the node has no Image");
    return nullptr;
  }
  image->SetColor(source);
  return hr::ColorTweens::To(image, target, duration);
}

hr::TweenPtr AutoSpriteColor::BuildTween() {
  auto* sprite = node()->GetComponent<hr::SpriteRenderer>();
  if (!sprite) {
    Debuger::LogError(this, "AutoSpriteColor on \"" + node()->name() + "\": the node has no SpriteRenderer");
    return nullptr;
  }
  sprite->SetColor(from);
  return hr::ColorTweens::To(sprite, to, duration);
}

// --- AutoBlendMove ----------------------------------------------------------------------------

void AutoBlendMove::SetTimeScale(float scale) {
  timeScale_ = scale;
  // Before Start there are no tweens to change; the stored value reaches them when Build creates
  // them.
  if (Tweener1 && Tweener2) {
    Tweener1->SetTimeScale(scale);
    Tweener2->SetTimeScale(scale);
  }
}

void AutoBlendMove::Destroy() {
  Kill(Tweener1);
  Kill(Tweener2);
  hr::Component::Destroy(this);
}

void AutoBlendMove::Start() { Build(); }

void AutoBlendMove::Update() {
  if (!replay) return;
  replay = false;
  Build();
}

void AutoBlendMove::OnDestroy() {
  Kill(Tweener1);
  Kill(Tweener2);
}

void AutoBlendMove::Build() {
  // Clears the node's running tweens before the new pair is added. The position is not reset, so a
  // replay drifts on from where the node stands.
  hr::Tweens::Kill(node());
  auto make = [this](const AutoBlendMoveData& d) {
    auto t = hr::Tweens::BlendableLocalMoveBy(node(), d.to, d.duration);
    ApplyOptions(t, d.curve, d.isCycle, d.loopType, d.unTimeScale);
    // Applied to every new tween, so a scale set before Start or before a replay is not lost.
    t->SetTimeScale(timeScale_);
    return t;
  };
  Tweener1 = make(data1);
  Tweener2 = make(data2);
}

// --- AutoRotate2D -----------------------------------------------------------------------------

void AutoRotate2D::Update() { node()->Rotate(clockwise ? -speed : speed); }

// --- AutoShake --------------------------------------------------------------------------------

void AutoShake::Start() {
  hr::Vec3 p = node()->localPosition();
  pivot = {p.x, p.y};
  lastTime = static_cast<float>(hr::Time::Now());
}

void AutoShake::Update() {
  const float now = static_cast<float>(hr::Time::Now());
  // The comparison is strict and lastTime becomes the current time below, so a long frame gives
  // one jitter rather than several to catch up.
  if (now - lastTime <= interval) return;
  const float x = hr::Random::Range(shakeXmin, shakeXmax);
  const float y = hr::Random::Range(shakeYmin, shakeYmax);
  // One jitter at a time: a new one takes over from wherever the last one got to.
  Kill(tween_);
  // Offsets are taken from the pivot, not the current position, so jitters never add up: with
  // pivot x 2 and the default range, x targets stay between 1.9 and 2.3.
  tween_ = hr::Tweens::LocalMove(node(), {pivot.x + x, pivot.y + y, 0}, tweenDuration);
  lastTime = now;
}

void AutoShake::OnDestroy() { Kill(tween_); }

}  // namespace hayride
