/*
 * Plays a looping swipe hint. GuideHand turns its own node along the swipe and restarts the mover
 * on the finger, while GuideTrail samples the finger's position, ages the samples and draws them
 * with a fixed pool of images. The mover's callbacks wipe the trail between passes.
 */
#include "ui/guide_hand.h"

#include <algorithm>
#include <cmath>

#include "engine/component_registry.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_components.h"
#include "util/auto_motion.h"

namespace hayride {

// --- GuideTrail -------------------------------------------------------------------------------

void GuideTrail::Awake() {
  // dots_ and colors_ share an index. The authored colours are kept because Draw overwrites each
  // image's alpha, and fading from the faded value would compound.
  for (size_t i = 0; i < node()->ChildCount(); ++i)
    if (auto* dot = node()->GetChild(i)->GetComponent<hr::Image>()) {
      dots_.emplace_back(dot);
      colors_.push_back(dot->color());
    }
  Clear();
}

void GuideTrail::Clear() {
  points_.clear();
  Draw();
}

// Points run from oldest to newest. Ageing comes before sampling, so a new point is drawn at full
// strength. At most one is added per frame, however far the target moved.
void GuideTrail::Update() {
  float dt = hr::Time::UnscaledDeltaTime();
  for (Point& p : points_) p.age += dt;
  std::erase_if(points_, [this](const Point& p) { return p.age >= lifeTime; });
  if (hr::RectTransform* t = target_.Get()) {
    hr::Vec2 at = t->anchoredPosition();
    if (points_.empty() || (points_.back().at - at).Length() >= spacing) {
      points_.push_back({at, 0});
      // The oldest dot gives way once the pool is used up.
      if (points_.size() > dots_.size()) points_.erase(points_.begin());
    }
  }
  Draw();
}

void GuideTrail::Draw() {
  for (size_t i = 0; i < dots_.size(); ++i) {
    hr::Image* dot = dots_[i].Get();
    if (!dot) continue;
    bool on = i < points_.size();
    dot->node()->SetActive(on);
    if (!on) continue;
    const Point& p = points_[i];
    // Halfway through its lifetime a point has life 0.5, giving scale 0.725 and half the authored
    // alpha.
    float life = std::clamp(1.0f - p.age / lifeTime, 0.0f, 1.0f);
    if (auto* r = dot->node()->GetComponent<hr::RectTransform>()) r->SetAnchoredPosition(p.at);
    float s = 0.45f + 0.55f * life;
    dot->node()->SetLocalScale({s, s, 1});
    hr::Color c = colors_[i];
    c.a *= life;
    dot->SetColor(c);
  }
}

// --- GuideHand --------------------------------------------------------------------------------

void GuideHand::Find() {
  // Place also calls this, so it does not depend on OnEnable having run.
  if (!trail_) trail_ = node()->GetComponentInChildren<GuideTrail>(true);
  if (!am_) am_ = node()->GetComponentInChildren<AutoMoveUGUI>(true);
}

void GuideHand::OnEnable() {
  Find();
  loops_ = 0;
  if (AutoMoveUGUI* am = am_.Get()) {
    hr::Ref<GuideHand> self(this);
    // The path runs along negative x, the axis that Place turns onto the swipe.
    am->to = {-length, 0, 0};
    // Each pass of the path starts a clean stroke; a path that ends (not looping) starts over.
    am->SetCallBack(
        [self] {
          if (!self) return;
          if (self->trail_) self->trail_->Clear();
          if (self->am_) self->am_->replay = true;
        },
        nullptr,
        [self] {
          if (!self) return;
          ++self->loops_;
          if (self->trail_) self->trail_->Clear();
        });
    am->replay = true;
    if (trail_) trail_->Follow(am->node()->GetComponent<hr::RectTransform>());
  }
  if (trail_) trail_->Clear();
}

void GuideHand::Place(hr::Vec2 canvasPos, hr::Vec2 dir) {
  Find();
  if (auto* r = node()->GetComponent<hr::RectTransform>()) {
    r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r->SetAnchoredPosition(canvasPos);
  }
  // The negative x axis along the swipe.
  float deg = dir.Length() > 1e-5f ? std::atan2(-dir.y, -dir.x) * 180.0f / 3.14159265f : 0.0f;
  node()->SetLocalRotation(deg);
  if (am_) am_->node()->SetLocalRotation(-deg);
  loops_ = 0;
  // The points are relative to the turned node, so old ones would reappear at the new place.
  if (trail_) trail_->Clear();
  if (am_) am_->replay = true;
}

// Repeated each frame, so turning the node by other means is cancelled too: -90 on the node puts
// 90 on the finger.
void GuideHand::LateUpdate() {
  // The finger picture stays upright on the turned path.
  if (AutoMoveUGUI* am = am_.Get()) am->node()->SetLocalRotation(-node()->localRotation());
}

void RegisterGuiderComponents() {
  hr::ComponentRegistry::Register<GuideTrail>("GuideTrail")
      .Field("lifeTime", &GuideTrail::lifeTime)
      .Field("spacing", &GuideTrail::spacing);
  hr::ComponentRegistry::Register<GuideHand>("GuideHand").Field("length", &GuideHand::length);
}

}  // namespace hayride
