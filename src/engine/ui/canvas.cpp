/*
 * Scales, draws and hit-tests the UI canvases. Enabled canvases put themselves in a shared list
 * and make sure one drawing pass is installed on the current renderer; that pass sorts the root
 * canvases and walks each node tree, passing matrix, tint and clip down to the children. Raycasts
 * walk the same trees in the same order and reverse the result, so the two walks must stay in step
 * for the topmost graphic to be hit first. Both bring layouts up to date before walking. The group
 * queries instead climb from a node through its parents.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace hr {

// --- screen ----------------------------------------------------------------------------------

namespace {
// Counts only while both components are above zero; otherwise the camera's default output size is
// used.
Vec2 g_outputOverride{};
// Built on first use, so it does not depend on the order in which globals are initialised. It
// holds plain pointers, so each canvas has to remove itself before it goes away.
std::vector<Canvas*>& Registered() {
  static std::vector<Canvas*> list;
  return list;
}
// The lasting strong reference lives in the pass's own lambda. When the renderer lets go of that
// pass the token expires, which tells InstallPass to add a new one.
std::weak_ptr<int> g_passToken;
Renderer* g_passRenderer = nullptr;
}  // namespace

Vec2 UiScreen::OutputSize() {
  if (g_outputOverride.x > 0 && g_outputOverride.y > 0) return g_outputOverride;
  return Camera::DefaultOutputSize();
}

void UiScreen::SetOutputSizeOverride(Vec2 size) {
  g_outputOverride = size;
  // Canvas sizes derive from the output size, so existing layouts are out of date after this.
  RectTransform::MarkLayoutChanged();
}

// Each axis is scaled on its own, unlike a canvas, which uses one factor for both. The minimum of
// 1 avoids dividing by zero while there is no output size.
Vec2 UiScreen::ScreenToReference(Vec2 px) {
  Vec2 out = OutputSize();
  return {px.x * kReferenceSize.x / std::max(1.0f, out.x), px.y * kReferenceSize.y / std::max(1.0f, out.y)};
}

Vec2 UiScreen::ReferenceToScreen(Vec2 ref) {
  Vec2 out = OutputSize();
  return {ref.x * out.x / kReferenceSize.x, ref.y * out.y / kReferenceSize.y};
}

Affine2 UiScreen::DefaultCanvasToScreen() {
  Vec2 out = OutputSize();
  // A match of 1 lets height alone decide: an output twice as tall as the reference gives a scale
  // of 2, whatever its width.
  float s = Canvas::ScaleFactorFor(out, kReferenceSize, 1.0f);
  return {s, 0, 0, -s, out.x * 0.5f, out.y * 0.5f};
}

// --- canvas ----------------------------------------------------------------------------------

float Canvas::ScaleFactorFor(Vec2 output, Vec2 reference, float match) {
  // Also keeps log2 away from zero and negative ratios, and makes sure that Size() never divides
  // by zero.
  if (reference.x <= 0 || reference.y <= 0 || output.x <= 0 || output.y <= 0) return 1;
  float lw = std::log2(output.x / reference.x);
  float lh = std::log2(output.y / reference.y);
  // Blending logarithms makes doubling and halving cancel out: at match 0.5, a width ratio of 2
  // and a height ratio of 0.5 give 1, where a plain average would give 1.25.
  return std::exp2(mathf::Lerp(lw, lh, mathf::Clamp01(match)));
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(UiScreen::OutputSize(), referenceResolution, matchWidthOrHeight); }

Vec2 Canvas::Size() const { return UiScreen::OutputSize() / ScaleFactor(); }

Affine2 Canvas::CanvasToScreenMatrix() const {
  Vec2 out = UiScreen::OutputSize();
  float s = ScaleFactor();
  // Puts the canvas origin at the centre of the output and flips y. Drawing and hit-testing both
  // start from this matrix.
  return {s, 0, 0, -s, out.x * 0.5f, out.y * 0.5f};
}

Vec2 Canvas::ScreenToCanvas(Vec2 px) const { return CanvasToScreenMatrix().Inverse().Apply(px); }
Vec2 Canvas::CanvasToScreen(Vec2 c) const { return CanvasToScreenMatrix().Apply(c); }

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

// Finds or creates, so asking twice for a name gives the same node. Only a new layer is stretched;
// an existing one keeps its rectangle.
Node* Canvas::Layer(std::string_view name) {
  if (Node* n = node()->FindChild(name)) return n;
  Node* n = CreateUiNode(std::string(name), node());
  n->GetComponent<RectTransform>()->Stretch();
  return n;
}

// A canvas below another enabled one is not a root: its node is drawn as part of the outer
// canvas's walk, and listing it as well would draw it twice.
bool Canvas::IsRootCanvas() const {
  for (Node* n = node()->parent(); n; n = n->parent())
    for (Canvas* c : n->GetComponents<Canvas>())
      if (c->IsEnabled() && !c->duplicate_) return false;
  return true;
}

void Canvas::Awake() {
  // The first Canvas on the node is the one; any later one stands aside.
  for (Canvas* c : node()->GetComponents<Canvas>()) {
    // Only canvases ahead of this one in component order are compared, so the first one never
    // gives way to a later one.
    if (c == this) break;
    if (!c->duplicate_) {
      Log::Error("node \"" + node()->name() + "\" has a Canvas already; the second one is ignored");
      duplicate_ = true;
      SetEnabled(false);
      return;
    }
  }
  EnsureRect(node())->SetCanvasRoot(true, Size());
}

void Canvas::OnEnable() {
  // The mark outlives SetEnabled(false), so enabling the duplicate again still does not register
  // it.
  if (duplicate_) return;
  // Set again on every enable, because the output size may have changed since Awake.
  EnsureRect(node())->SetCanvasRoot(true, Size());
  if (!registered_) {
    Registered().push_back(this);
    registered_ = true;
  }
  InstallPass();
}

void Canvas::OnDisable() {
  if (registered_) {
    std::erase(Registered(), this);
    registered_ = false;
  }
}

void Canvas::OnDestroy() { OnDisable(); }
// Covers destruction without a preceding OnDisable, which would otherwise leave a dangling pointer
// in the list.
Canvas::~Canvas() {
  if (registered_) std::erase(Registered(), this);
}

// Tried again every frame, since the renderer may not have existed at enable time or may have been
// replaced since.
void Canvas::LateUpdate() { InstallPass(); }

// Answers the roots from back to front. The result is a separate list, so canvases that register
// or leave during a walk do not disturb the caller's loop.
std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<std::pair<std::vector<size_t>, Canvas*>> keyed;
  for (Canvas* c : Registered()) {
    if (!c->IsActiveAndEnabled() || c->IsMarkedForDestroy() || !c->IsRootCanvas()) continue;
    std::vector<size_t> path;
    for (const Node* n = c->node(); n; n = n->parent()) {
      if (n->parent()) path.push_back(n->GetSiblingIndex());
      else path.push_back(Scene::HasCurrent() ? Scene::Current().RootIndex(n) : 0);
    }
    // Indices were gathered from the canvas upwards; reversed, they compare from the scene root
    // down. A path of 0,2 sorts before 0,2,1, and both before 1, which matches the order of the
    // hierarchy.
    std::reverse(path.begin(), path.end());
    keyed.emplace_back(std::move(path), c);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
    return a.first < b.first;
  });
  std::vector<Canvas*> out;
  for (auto& k : keyed) out.push_back(k.second);
  return out;
}

void Canvas::InstallPass() {
  if (!Renderer::HasCurrent()) return;
  Renderer* r = &Renderer::Current();
  if (!g_passToken.expired() && g_passRenderer == r) return;
  auto token = std::make_shared<int>(0);
  g_passToken = token;
  g_passRenderer = r;
  r->AddPass(kPassOrder, [token](Renderer& target) {
    if (&target != g_passRenderer) return;  // a renderer that is no longer the current one
    DrawAll(target);
  });
}

void Canvas::UpdateLayouts() { UiLayout::Update(); }

// --- the walks -------------------------------------------------------------------------------

namespace {

Affine2 NodeToParent(const Node* n) {
  if (auto* rt = n->GetComponent<RectTransform>()) return rt->LocalToParent();
  return n->LocalMatrix();
}

// The context is passed by value, so what a node changes reaches its children but not its
// siblings. The root skips its own transform because the canvas matrix already stands for it.
void DrawTree(Node* n, UiDrawContext ctx, bool isRoot) {
  if (!n->IsActiveInHierarchy()) return;
  if (!isRoot) ctx.localToScreen = ctx.localToScreen * NodeToParent(n);
  RectMask* mask = nullptr;
  // Groups, tints and masks are gathered before anything is drawn, so a graphic is affected even
  // by a group that comes after it on the same node.
  for (auto& comp : n->Components()) {
    Component* c = comp.get();
    if (!c->IsEnabled()) continue;
    if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
      // Drops the alpha inherited so far but keeps the colour tint.
      if (g->ignoreParentGroups) ctx.multiply.a = 1;
      ctx.multiply.a *= mathf::Clamp01(g->alpha);
    } else if (auto* s = dynamic_cast<Selectable*>(c)) {
      ctx.multiply = ctx.multiply * s->SubtreeMultiply();
    } else if (auto* m = dynamic_cast<RectMask*>(c)) {
      mask = m;
    }
  }
  if (ctx.multiply.a <= 0.002f) return;
  for (auto& comp : n->Components()) {
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (g && g->IsEnabled() && !g->IsMarkedForDestroy()) g->Draw(ctx);
  }
  // Pushed after the node's own graphics, so a mask clips its children and not itself.
  if (mask) ctx.renderer->PushClip(mask->ScreenClip());
  // Children may be added by a draw (rare); index so the loop stays valid.
  for (size_t i = 0; i < n->ChildCount(); ++i) DrawTree(n->GetChild(i), ctx, false);
  if (mask) ctx.renderer->PopClip();
}

struct HitWalk {
  Vec2 point;
  std::vector<UiHit> hits;  // in draw order
};

void HitTree(Node* n, Affine2 m, bool interactable, Canvas* canvas, HitWalk& walk, bool isRoot) {
  if (!n->IsActiveInHierarchy()) return;
  if (!isRoot) m = m * NodeToParent(n);
  RectMask* mask = nullptr;
  for (auto& comp : n->Components()) {
    Component* c = comp.get();
    if (!c->IsEnabled()) continue;
    if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
      // Leaves out this node's graphics and everything below it, so the pointer reaches whatever
      // lies behind.
      if (!g->blocksRaycasts) return;
      if (g->ignoreParentGroups) interactable = true;
      interactable = interactable && g->interactable;
    } else if (auto* mk = dynamic_cast<RectMask*>(c)) {
      mask = mk;
    }
  }
  Affine2 inv = m.Inverse();
  Vec2 local = inv.Apply(walk.point);
  for (auto& comp : n->Components()) {
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (!g || !g->IsEnabled() || !g->raycastTarget || g->IsMarkedForDestroy()) continue;
    // Graphics that are not interactable are still recorded, with the flag off, so they cover what
    // is behind them.
    if (g->HitTest(local)) walk.hits.push_back({g, n, canvas, interactable});
  }
  if (mask && !mask->ScreenClip().Contains(walk.point)) return;  // nothing below shows here
  for (size_t i = 0; i < n->ChildCount(); ++i) HitTree(n->GetChild(i), m, interactable, canvas, walk, false);
}

}  // namespace

void Canvas::DrawAll(Renderer& renderer) {
  UiLayout::Update();
  for (Canvas* c : RootCanvases()) {
    UiDrawContext ctx;
    ctx.renderer = &renderer;
    ctx.canvas = c;
    ctx.localToScreen = c->CanvasToScreenMatrix();
    DrawTree(c->node(), ctx, true);
  }
}

std::vector<UiHit> UiRaycaster::RaycastAll(Vec2 screenPx) {
  // The pointer may be tested before this frame's draw, so layouts cannot be assumed current.
  UiLayout::Update();
  HitWalk walk;
  walk.point = screenPx;
  for (Canvas* c : Canvas::RootCanvases()) HitTree(c->node(), c->CanvasToScreenMatrix(), true, c, walk, true);
  std::reverse(walk.hits.begin(), walk.hits.end());
  return walk.hits;
}

std::optional<UiHit> UiRaycaster::Raycast(Vec2 screenPx) {
  auto all = RaycastAll(screenPx);
  if (all.empty()) return std::nullopt;
  return all.front();
}

// --- groups and masks ------------------------------------------------------------------------

namespace {
// The component as an enabled canvas group, or null. The groups are asked for every button every
// frame, so the components are walked as they are, with no list built.
const CanvasGroup* EnabledGroup(const std::unique_ptr<Component>& c) {
  auto* g = dynamic_cast<const CanvasGroup*>(c.get());
  return g && g->IsEnabled() ? g : nullptr;
}
}  // namespace

bool CanvasGroup::InteractableAt(const Node* node) {
  for (const Node* n = node; n; n = n->parent()) {
    for (const auto& c : n->Components()) {
      const CanvasGroup* g = EnabledGroup(c);
      if (!g) continue;
      // Checked before ignoreParentGroups: a group that ignores its parents can still switch
      // itself off.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool CanvasGroup::BlocksRaycastsAt(const Node* node) {
  for (const Node* n = node; n; n = n->parent()) {
    for (const auto& c : n->Components()) {
      const CanvasGroup* g = EnabledGroup(c);
      // ignoreParentGroups does not end this climb, in line with HitTree, which drops the whole
      // subtree at such a group.
      if (g && !g->blocksRaycasts) return false;
    }
  }
  return true;
}

float CanvasGroup::AlphaAt(const Node* node) {
  float a = 1;
  for (const Node* n = node; n; n = n->parent()) {
    for (const auto& c : n->Components()) {
      const CanvasGroup* g = EnabledGroup(c);
      if (!g) continue;
      // Nested groups multiply: 0.5 inside 0.8 gives 0.4. Tints from Selectables are not included.
      a *= mathf::Clamp01(g->alpha);
      if (g->ignoreParentGroups) return a;
    }
  }
  return a;
}

RectF RectMask::ScreenClip() const {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return {};
  RectF r = rt->ScreenRect();
  if (padding != 0) {
    // Padding is in the rectangle's own units and is scaled to pixels: 10 at a scale of 2 adds 20
    // pixels on every side, and a negative value shrinks the clip.
    float p = padding * std::fabs(rt->LocalToScreen().a);
    r = {r.x - p, r.y - p, r.w + 2 * p, r.h + 2 * p};
  }
  return r;
}

Vec2 PointerEventData::ReferencePosition() const { return UiScreen::ScreenToReference(position); }

}  // namespace hr
