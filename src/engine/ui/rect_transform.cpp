/*
 * Turns anchors, pivot, position and size into rectangles and matrices, worked out lazily and
 * cached per node. Setters store a number and mark the node dirty; rectangle queries go through
 * Validate, which brings the ancestors up to date first and recomputes only when something it
 * depends on has changed. Children are not notified: they notice a changed parent by comparing its
 * stamp with the one they saw last. Canvas, screen and camera queries chain LocalToParent matrices
 * up the node tree and apply the result to the local rectangle.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace hr {

namespace {
uint64_t g_layoutVersion = 1;
// Source of the stamps that Validate hands out. Real stamps start at 1, which leaves 0 free to
// mean that the parent has no RectTransform.
uint64_t g_stamp = 1;

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

uint64_t RectTransform::LayoutVersion() { return g_layoutVersion; }
// Bumps the version without making any cached rectangle stale.
void RectTransform::MarkLayoutChanged() { ++g_layoutVersion; }

void RectTransform::Dirty() {
  dirty_ = true;
  ++g_layoutVersion;
}

// The return leaves the calling setter, so writing an equal value neither dirties the node nor
// bumps the layout version.
#define HR_RT_SET(field, value) \
  do {                          \
    if (field == (value)) return; \
    field = (value);            \
    Dirty();                    \
  } while (0)

void RectTransform::SetAnchorMin(Vec2 v) { HR_RT_SET(anchorMin_, v); }
void RectTransform::SetAnchorMax(Vec2 v) { HR_RT_SET(anchorMax_, v); }
void RectTransform::SetPivot(Vec2 v) { HR_RT_SET(pivot_, v); }
void RectTransform::SetAnchoredPosition(Vec2 v) { HR_RT_SET(anchoredPosition_, v); }
void RectTransform::SetSizeDelta(Vec2 v) { HR_RT_SET(sizeDelta_, v); }
void RectTransform::SetVisualScale(float s) { HR_RT_SET(visualScale_, s); }
#undef HR_RT_SET

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  SetAnchorMin(min);
  SetAnchorMax(max);
}

// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, size 100 and position
// 0, a new offset of -30 gives d = 20, size 80 and position 10, so the corners sit at -30 and 50.
// The difference has to be taken first, because offsetMin() reads the size and position changed
// below.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 d = v - offsetMin();
  SetSizeDelta(sizeDelta_ - d);
  SetAnchoredPosition(anchoredPosition_ + Mul(d, Vec2{1 - pivot_.x, 1 - pivot_.y}));
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 d = v - offsetMax();
  SetSizeDelta(sizeDelta_ + d);
  SetAnchoredPosition(anchoredPosition_ + Mul(d, pivot_));
}

// The anchors already contribute their share of the parent, and sizeDelta supplies the rest: width
// 300 in a 400-wide parent with anchors 0 and 1 gives -100. Stretched anchors still follow the
// parent if it is resized later.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const RectTransform* p = ParentRect();
  Vec2 parentSize = p ? p->rect().size() : Vec2{};
  int i = static_cast<int>(axis);
  Vec2 sd = sizeDelta_;
  if (i == 0) sd.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else sd.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(sd);
}

void RectTransform::SetSize(Vec2 size) {
  SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
  SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

void RectTransform::Pin(Vec2 point, Vec2 position, Vec2 size) {
  SetAnchors(point, point);
  SetPivot(point);
  SetAnchoredPosition(position);
  SetSizeDelta(size);
}

void RectTransform::Stretch(float inset) {
  StretchBetween({0, 0}, {1, 1}, {inset, inset}, {-inset, -inset});
}

void RectTransform::StretchBetween(Vec2 amin, Vec2 amax, Vec2 omin, Vec2 omax) {
  SetAnchors(amin, amax);
  // offsetMin/Max fix both sizeDelta and anchoredPosition for the current pivot.
  SetSizeDelta(omax - omin);
  // Uses the pivot as it is now, so set the pivot before calling this. An inset of 10 with pivot
  // 0.5 gives sizeDelta -20 and position 10 - 10 = 0.
  SetAnchoredPosition(omin + Mul(omax - omin, pivot_));
}

void RectTransform::SetCanvasRoot(bool root, Vec2 canvasSize) {
  if (canvasRoot_ == root && canvasSize_ == canvasSize) return;
  canvasRoot_ = root;
  canvasSize_ = canvasSize;
  Dirty();
}

const RectTransform* RectTransform::ParentRect() const {
  Node* p = node() ? node()->parent() : nullptr;
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Validate() const {
  const Node* parent = node() ? node()->parent() : nullptr;
  const RectTransform* prt = ParentRect();
  // The parent must be current before its stamp and rectangle are read; this recurses through the
  // unbroken run of ancestors with a RectTransform.
  if (prt) prt->Validate();
  uint64_t ps = prt ? prt->stamp_ : 0;
  Vec2 rootSize = canvasSize_;
  if (canvasRoot_) {
    // Asked again on each query, so a resized canvas is noticed without any setter being called.
    if (auto* c = GetComponent<Canvas>()) rootSize = c->Size();
  }
  if (!dirty_ && parent == cachedParent_ && ps == cachedParentStamp_ && (!canvasRoot_ || rootSize == canvasSize_))
    return;
  UiRect r;
  Vec2 pp;
  if (canvasRoot_) {
    canvasSize_ = rootSize;
    r = {-pivot_.x * rootSize.x, -pivot_.y * rootSize.y, rootSize.x, rootSize.y};
    pp = {};
  } else {
    UiRect pr = prt ? prt->rect_ : UiRect{};
    // For a parent spanning -200 to 200, anchors 0.25 and 0.75 give -100 and 100; sizeDelta -20
    // makes the width 180, and pivot 0.5 puts the pivot at 0.
    Vec2 amin = pr.min() + Mul(pr.size(), anchorMin_);
    Vec2 amax = pr.min() + Mul(pr.size(), anchorMax_);
    Vec2 size = (amax - amin) + sizeDelta_;
    pp = amin + Mul(amax - amin, pivot_) + anchoredPosition_;
    r = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  }
  // A new stamp makes the children recompute. If a parent's change leaves this node's values as
  // they were, the stamp stays and the update stops here.
  if (!(r == rect_) || !(pp == pivotPos_) || dirty_) stamp_ = ++g_stamp;
  rect_ = r;
  pivotPos_ = pp;
  dirty_ = false;
  cachedParent_ = parent;
  cachedParentStamp_ = ps;
}

UiRect RectTransform::rect() const {
  Validate();
  return rect_;
}

Vec2 RectTransform::LocalPivotPosition() const {
  Validate();
  return pivotPos_;
}

Affine2 RectTransform::LocalToParent() const {
  Validate();
  // A canvas root ignores its node's own position, rotation and scale, as well as the visual
  // scale.
  if (canvasRoot_) return {};
  const Node* n = node();
  Vec3 lp = n->localPosition();
  Vec3 ls = n->localScale();
  Affine2 m = Affine2::TRS(pivotPos_ + lp.xy(), n->localRotation(), ls.xy());
  if (visualScale_ != 1.0f) {
    Vec2 c = rect_.center();
    // Local origin is the pivot, so the scale is wrapped in a shift to the centre and back: for a
    // span of 0 to 100, a scale of 0.9 gives 5 to 95.
    Affine2 s = Affine2::TRS(c, 0, {visualScale_, visualScale_}) * Affine2::TRS(-c, 0, {1, 1});
    m = m * s;
  }
  return m;
}

namespace {
// The matrix from a node's local units to its top-most canvas, and that canvas.
Affine2 ChainToCanvas(const Node* start, Canvas** outCanvas) {
  Affine2 m;
  Affine2 atCanvas;
  Canvas* found = nullptr;
  for (const Node* n = start; n; n = n->parent()) {
    if (auto* c = n->GetComponent<Canvas>()) {
      found = c;
      // Taken before this node's own matrix is multiplied in, so the result ends in the canvas's
      // local space. A canvas found higher up overwrites it, which is how the top-most one wins.
      atCanvas = m;
    }
    if (auto* rt = n->GetComponent<RectTransform>()) m = rt->LocalToParent() * m;
    else m = n->LocalMatrix() * m;
  }
  if (outCanvas) *outCanvas = found;
  return found ? atCanvas : m;
}
}  // namespace

Affine2 RectTransform::LocalToCanvas() const { return ChainToCanvas(node(), nullptr); }

Affine2 RectTransform::LocalToScreen() const {
  Canvas* c = nullptr;
  Affine2 m = ChainToCanvas(node(), &c);
  Affine2 toScreen = c ? c->CanvasToScreenMatrix() : UiScreen::DefaultCanvasToScreen();
  return toScreen * m;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const Node* n = node(); n; n = n->parent())
    if (auto* c = n->GetComponent<Canvas>()) found = c;
  return found;
}

namespace {
template <class Out>
void Corners(const UiRect& r, const Affine2& m, Out out[4]) {
  out[0] = m.Apply({r.xMin(), r.yMin()});
  out[1] = m.Apply({r.xMax(), r.yMin()});
  out[2] = m.Apply({r.xMax(), r.yMax()});
  out[3] = m.Apply({r.xMin(), r.yMax()});
}
}  // namespace

UiRect RectTransform::CanvasRect() const {
  Vec2 c[4];
  Corners(rect(), LocalToCanvas(), c);
  Vec2 mn = c[0], mx = c[0];
  // Rotation can make any corner the extreme one, so all four are compared.
  for (auto& p : c) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  return UiRect::MinMax(mn, mx);
}

RectF RectTransform::ScreenRect() const {
  Vec2 c[4];
  Corners(rect(), LocalToScreen(), c);
  Vec2 mn = c[0], mx = c[0];
  for (auto& p : c) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

Vec2 RectTransform::ScreenCenter() const { return LocalToScreen().Apply(rect().center()); }

Vec2 RectTransform::ScreenToLocal(Vec2 screenPx) const { return LocalToScreen().Inverse().Apply(screenPx); }

// The point is taken into local units, so a rotated node is tested against its true shape, not its
// bounding box. Points on the edge count as inside.
bool RectTransform::ContainsScreenPoint(Vec2 screenPx) const { return rect().Contains(ScreenToLocal(screenPx)); }

Vec2 RectTransform::CameraWorldPoint(Vec2 localPoint, const Camera* camera) const {
  if (!camera) camera = Camera::Main();
  Vec2 s = LocalToScreen().Apply(localPoint);
  // Without any camera the result stays in output pixels.
  if (!camera) return s;
  return camera->ScreenToWorld(s, UiScreen::OutputSize());
}

Bounds RectTransform::CameraWorldBounds(const Camera* camera) const {
  if (!camera) camera = Camera::Main();
  if (!camera) return {};
  Vec2 c[4];
  Corners(rect(), LocalToScreen(), c);
  Vec2 out = UiScreen::OutputSize();
  Bounds b(camera->ScreenToWorld(c[0], out), {});
  for (int i = 1; i < 4; ++i) b.Encapsulate(camera->ScreenToWorld(c[i], out));
  return b;
}

RectTransform* EnsureRect(Node* node) {
  if (!node) return nullptr;
  if (auto* rt = node->GetComponent<RectTransform>()) return rt;
  return node->AddComponent<RectTransform>();
}

Node* CreateUiNode(std::string name, Node* parent) {
  Node* n = Node::Create(std::move(name), parent);
  n->AddComponent<RectTransform>();
  return n;
}

}  // namespace hr
