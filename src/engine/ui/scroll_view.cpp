/*
 * Moves a content rectangle inside a viewport in response to drags, wheel steps, normalized
 * positions and its own inertia. These routes work out an anchored position and pass it to
 * SetContentPosition, which ignores movement on a switched-off axis. CalculateOffset measures how
 * far a position lies outside the limits, and its callers choose whether to correct that fully,
 * resist it or spring back over time. LateUpdate runs the motion, samples velocity during a drag,
 * and reports changes by comparing the view and content rectangles with those of the previous
 * frame.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/time.h"

namespace hr {

namespace {

// Softens a pull past the edge: the result grows ever more slowly and stays below viewSize.
// Pulling 100 too far in a view of 500 gives k = 1 - 1 / 1.11, so about 49.5. The sign follows
// overStretch.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  float k = 1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1);
  return k * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// Critically damped approach of `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor avoids a division by zero when the smoothing time is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // A polynomial approximation of exp(-x), which keeps the step stable for long frames.
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // No overshoot past the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

// Returns a reference so the per-axis loop in LateUpdate can write through it.
float& At(Vec2& v, int i) { return i == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

UiRect ScrollRect::ViewBounds() const {
  RectTransform* v = ViewRect();
  return v ? v->rect() : UiRect{};
}

UiRect ScrollRect::ContentBounds() const {
  RectTransform* c = content.Get();
  RectTransform* v = ViewRect();
  if (!c || !v) return {};
  // Content local → viewport local.
  Affine2 m = v->LocalToCanvas().Inverse() * c->LocalToCanvas();
  UiRect r = c->rect();
  // Uses the four corners because the matrix may change which of them is lowest or leftmost.
  Vec2 p[4] = {m.Apply(r.min()), m.Apply({r.xMax(), r.yMin()}), m.Apply(r.max()), m.Apply({r.xMin(), r.yMax()})};
  Vec2 mn = p[0], mx = p[0];
  for (Vec2 q : p) {
    mn = {std::min(mn.x, q.x), std::min(mn.y, q.y)};
    mx = {std::max(mx.x, q.x), std::max(mx.y, q.y)};
  }
  return UiRect::MinMax(mn, mx);
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == MovementType::Unrestricted || !content.Get()) return offset;
  UiRect view = ViewBounds();
  UiRect c = ContentBounds();
  Vec2 mn = c.min() + delta, mx = c.max() + delta;
  // A content smaller than the view behaves as if it reached to the view's size from its
  // left / top edge.
  if (mx.x - mn.x < view.width) mx.x = mn.x + view.width;
  // With y growing up, the bottom is extended to keep a short content at the top: height 100 in a
  // view of 300 is treated as 300 high, so it rests just where the tops meet.
  if (mx.y - mn.y < view.height) mn.y = mx.y - view.height;
  if (horizontal) {
    // After the extension above the content is at least as large as the view, so at most one side
    // per axis can show a gap. A left edge at 20 in a view starting at 0 gives -20.
    if (mn.x > view.xMin()) offset.x = view.xMin() - mn.x;
    else if (mx.x < view.xMax()) offset.x = view.xMax() - mx.x;
  }
  if (vertical) {
    if (mx.y < view.yMax()) offset.y = view.yMax() - mx.y;
    else if (mn.y > view.yMin()) offset.y = view.yMin() - mn.y;
  }
  return offset;
}

Vec2 ScrollRect::normalizedPosition() const {
  UiRect view = ViewBounds(), c = ContentBounds();
  Vec2 out{};
  // Content 1000 wide in a view of 400 has 600 to travel, so a left edge 150 before the view's
  // reads 0.25. The width test also keeps the divisor above zero.
  if (c.width > view.width) out.x = (view.xMin() - c.xMin()) / (c.width - view.width);
  if (c.height > view.height) out.y = (view.yMin() - c.yMin()) / (c.height - view.height);
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  RectTransform* ct = content.Get();
  if (!ct) return;
  UiRect view = ViewBounds(), c = ContentBounds();
  Vec2 pos = ct->anchoredPosition();
  // Moves by the difference between the wanted and the present edge. In the 1000 and 400 case, x
  // 0.5 wants the left edge at -300, so from -150 the content moves by -150. Values outside 0 to 1
  // are not clamped here.
  if (c.width > view.width) pos.x += (view.xMin() - p.x * (c.width - view.width)) - c.xMin();
  if (c.height > view.height) pos.y += (view.yMin() - p.y * (c.height - view.height)) - c.yMin();
  SetContentPosition(pos);
  velocity_ = {};
}

// The other axis is read and handed back, so it stays where it is.
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::SetContentPosition(Vec2 p) {
  RectTransform* ct = content.Get();
  if (!ct) return;
  Vec2 cur = ct->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  ct->SetAnchoredPosition(p);
}

void ScrollRect::ScrollBy(Vec2 delta) {
  RectTransform* ct = content.Get();
  if (!ct) return;
  Vec2 pos = ct->anchoredPosition() + delta;
  // The full correction applies to Elastic as well, so a wheel step stops at the edge without
  // overstretching.
  if (movementType != MovementType::Unrestricted) pos += CalculateOffset(pos - ct->anchoredPosition());
  SetContentPosition(pos);
}

Vec2 ScrollRect::PointerInView(Vec2 screenPx) const {
  RectTransform* v = ViewRect();
  return v ? v->ScreenToLocal(screenPx) : screenPx;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content.Get()) return;
  dragging_ = true;
  // Touching the content catches a running fling.
  velocity_ = {};
  // Drag positions are computed from these two start points rather than summed up, so resistance
  // at an edge does not build up as drift.
  pointerStart_ = PointerInView(e.position);
  contentStart_ = content->anchoredPosition();
  onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content.Get()) return;
  Vec2 delta = PointerInView(e.position) - pointerStart_;
  Vec2 pos = contentStart_ + delta;
  // CalculateOffset expects a delta from the present position, while pos is measured from the
  // drag's start.
  Vec2 offset = CalculateOffset(pos - content->anchoredPosition());
  // First brings the content back to the limit; Elastic then lets part of the pull through. For an
  // offset of -100 in a view of 500, the content ends about 49.5 past the edge. Clamped stops at
  // the limit.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    UiRect view = ViewBounds();
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.height);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  if (!dragging_) return;
  // velocity_ is left as it is, so LateUpdate carries on from it as a fling.
  dragging_ = false;
  onEndDrag.Invoke();
}

void ScrollRect::OnScroll(PointerEventData&, Vec2 delta) {
  if (!IsActiveAndEnabled()) return;
  Vec2 d = delta * scrollSensitivity;
  // Wheel up shows what is above; a list that only scrolls sideways takes the wheel as sideways.
  if (vertical) ScrollBy({horizontal ? -d.x : 0, -d.y});
  else if (horizontal) ScrollBy({d.x != 0 ? -d.x : d.y, 0});
  velocity_ = {};
}

void ScrollRect::OnDisable() {
  // Later OnDrag calls are ignored until a new OnBeginDrag.
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* ct = content.Get();
  if (!ct) return;
  float dt = Time::UnscaledDeltaTime();
  Vec2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vec2 pos = ct->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      bool enabledAxis = axis == 0 ? horizontal : vertical;
      if (!enabledAxis) {
        At(velocity_, axis) = 0;
        continue;
      }
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        float speed = At(velocity_, axis);
        float p = At(pos, axis);
        // The spring starts from the present velocity, so a fling can run some way past the edge
        // before it returns.
        At(pos, axis) = SmoothDamp(p, p + At(offset, axis), speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity_, axis) = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: 1000 units per
        // second becomes 135 after one second at the default 0.135.
        float v = At(velocity_, axis) * std::pow(decelerationRate, dt);
        // The decay alone would hardly reach zero, so slow speeds are cut to let the motion end.
        if (std::fabs(v) < 1) v = 0;
        At(velocity_, axis) = v;
        At(pos, axis) += v * dt;
      } else {
        At(velocity_, axis) = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      Vec2 off = CalculateOffset(pos - ct->anchoredPosition());
      pos += off;
      // Without this, the speed would keep pushing against the edge it has just hit.
      if (off.x != 0) velocity_.x = 0;
      if (off.y != 0) velocity_.y = 0;
    }
    SetContentPosition(pos);
  }
  Vec2 now = ct->anchoredPosition();
  if (dragging_ && inertia && dt > 0 && havePrev_) {
    Vec2 v = (now - prevPosition_) / dt;
    // Blends in new samples by dt * 10, so a frame of 0.02 s counts for 0.2. One jerky sample
    // barely alters the fling, and holding still before the release lets the speed fade.
    velocity_ = Vec2::Lerp(velocity_, v, std::min(1.0f, dt * 10));
  }
  UiRect view = ViewBounds(), c = ContentBounds();
  if (!havePrev_ || !(view == prevView_) || !(c == prevContent_)) {
    // Stored before the handlers run, so if one of them moves the content, the next frame sees a
    // difference and reports again. Comparing rectangles also catches a resize without scrolling.
    prevView_ = view;
    prevContent_ = c;
    onValueChanged.Invoke(normalizedPosition());
  }
  prevPosition_ = now;
  havePrev_ = true;
}

}  // namespace hr
