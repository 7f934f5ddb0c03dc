/*
 * Turns pointer phases into calls on handler components, found by walking up the node tree from
 * the top-most hit. Down fixes the targets of a press; Move and Up then work from those stored
 * nodes, so a drag goes on when the pointer leaves its widget. Targets are kept as Ref and fetched
 * again with Get, because a handler may destroy nodes between steps. A press that hits nothing
 * goes to the gesture until it ends.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/ui/canvas.h"

namespace hr {

namespace {

// Starts at n itself and returns the nearest node with an active H, or null. Comparing the result
// with the starting node therefore asks whether that very node has one.
template <class H>
Node* FindUp(Node* n) {
  for (; n; n = n->parent())
    for (auto& c : n->Components())
      if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled() && !c->IsMarkedForDestroy()) return n;
  return nullptr;
}

// Calls `fn` on every active handler of kind H on the node.
template <class H, class F>
void Each(Node* n, F fn) {
  if (!n) return;
  // The handlers are collected first, since a call may add or remove components and upset a loop
  // over the live list. Each Ref is checked again just before its call.
  std::vector<Ref<Component>> list;
  for (auto& c : n->Components())
    if (dynamic_cast<H*>(c.get())) list.emplace_back(c.get());
  for (auto& ref : list) {
    Component* c = ref.Get();
    if (c && c->IsActiveAndEnabled() && !c->IsMarkedForDestroy()) fn(*dynamic_cast<H*>(c));
  }
}

bool DragsAtOnce(Node* n) {
  bool now = false;
  Each<DragHandler>(n, [&](DragHandler& h) { now = now || h.DragsWithoutThreshold(); });
  return now;
}

}  // namespace

bool EventSystem::IsPointerOverUi(Vec2 screenPx) { return UiRaycaster::Raycast(screenPx).has_value(); }

void EventSystem::Process(const PointerInput& in) {
  switch (in.phase) {
    case PointerPhase::Down: Down(in); break;
    case PointerPhase::Move: Move(in); break;
    case PointerPhase::Up: Up(in, false); break;
    case PointerPhase::Cancel: Up(in, true); break;
    case PointerPhase::Scroll: Scroll(in); break;
  }
}

void EventSystem::Down(const PointerInput& in) {
  if (pressed_) return;
  data_ = {};
  data_.pointerId = in.pointerId;
  data_.position = data_.pressPosition = in.position;
  data_.touch = in.touch;
  pressed_ = true;
  dragging_ = false;
  pressReleased_ = false;
  blocked_ = false;
  clickNode_.Reset();
  auto hits = UiRaycaster::RaycastAll(in.position);
  if (hits.empty()) {
    UpdateHover(nullptr);
    gestureOwned_ = true;
    gesture_.Begin(in.pointerId, in.position, in.touch);
    return;
  }
  gestureOwned_ = false;
  const UiHit& top = hits.front();
  data_.hitNode = top.node;
  data_.hitGraphic = top.graphic;
  UpdateHover(top.node);
  // pressed_ stays true here, so UiHasPointer reports the press, and Move and Up swallow it until
  // release.
  if (!top.interactable) {
    blocked_ = true;
    return;
  }
  Node* press = top.node;
  for (; press; press = press->parent())
    if (FindUp<PointerDownHandler>(press) == press || FindUp<PointerClickHandler>(press) == press) break;
  data_.pressNode = press;
  // Searched from the hit graphic, so the targets can differ: pressing a label in a button in a
  // list can give the button for press and click, but the list for the drag.
  clickNode_ = FindUp<PointerClickHandler>(top.node);
  data_.dragNode = FindUp<DragHandler>(top.node);
  Each<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(data_); });
  // The drag node is fetched again after OnPointerDown. Beginning at once leaves pressReleased_
  // false, so the pressed node still hears OnPointerUp at the end, while dragging_ rules out a
  // click.
  if (Node* d = data_.dragNode.Get(); d && DragsAtOnce(d)) {
    dragging_ = true;
    data_.dragging = true;
    Each<DragHandler>(d, [&](DragHandler& h) { h.OnBeginDrag(data_); });
  }
}

void EventSystem::Move(const PointerInput& in) {
  if (!pressed_) {
    // Hover of a mouse that is not pressed.
    if (!in.touch) {
      auto hit = UiRaycaster::Raycast(in.position);
      data_.position = in.position;
      UpdateHover(hit ? hit->node : nullptr);
    }
    return;
  }
  if (in.pointerId != data_.pointerId) return;
  data_.delta = in.position - data_.position;
  data_.position = in.position;
  if (gestureOwned_) {
    gesture_.Move(in.pointerId, in.position);
    return;
  }
  if (blocked_) return;
  Node* drag = data_.dragNode.Get();
  if (!dragging_ && drag) {
    // Scales reference units to pixels by height: 14 units are about 9.3 pixels on a 720-row
    // output and 28 on a 2160-row one.
    float threshold = dragThreshold * UiScreen::OutputSize().y / UiScreen::kReferenceSize.y;
    if (Vec2::Distance(in.position, data_.pressPosition) >= threshold) {
      dragging_ = true;
      data_.dragging = true;
      // The drag takes over: the pressed widget lets go without a click.
      if (Node* press = data_.pressNode.Get(); press && press != drag) {
        Each<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
        pressReleased_ = true;
      }
      clickNode_.Reset();
      Each<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(data_); });
    }
  }
  // Also runs in the Move that began the drag, with delta covering just the latest step, not the
  // distance travelled since the press.
  if (dragging_ && (drag = data_.dragNode.Get())) Each<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data_); });
  if (!in.touch) {
    auto hit = UiRaycaster::Raycast(in.position);
    UpdateHover(hit ? hit->node : nullptr);
  }
}

void EventSystem::Up(const PointerInput& in, bool cancelled) {
  if (!pressed_ || in.pointerId != data_.pointerId) return;
  data_.delta = in.position - data_.position;
  data_.position = in.position;
  if (gestureOwned_) {
    gesture_.End(in.pointerId, in.position, cancelled);
    ClearPress();
    return;
  }
  if (!blocked_) {
    Node* press = data_.pressNode.Get();
    if (press && !pressReleased_) Each<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
    if (!dragging_ && !cancelled) {
      Node* click = clickNode_.Get();
      if (click) {
        auto hit = UiRaycaster::Raycast(in.position);
        // Looks up the click node afresh from the release point, so letting go over another child
        // of the same button still counts.
        Node* releaseClick = hit && hit->interactable ? FindUp<PointerClickHandler>(hit->node) : nullptr;
        if (releaseClick == click)
          Each<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
      }
    }
    if (dragging_) {
      if (Node* drag = data_.dragNode.Get()) Each<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(data_); });
    }
  }
  ClearPress();
  if (in.touch || cancelled) UpdateHover(nullptr);
}

void EventSystem::Scroll(const PointerInput& in) {
  auto hit = UiRaycaster::Raycast(in.position);
  if (!hit || !hit->interactable) return;
  // A local event keeps wheel input from disturbing the data_ of a press in progress.
  PointerEventData e;
  e.pointerId = in.pointerId;
  e.position = in.position;
  e.hitNode = hit->node;
  e.hitGraphic = hit->graphic;
  if (Node* n = FindUp<ScrollHandler>(hit->node)) Each<ScrollHandler>(n, [&](ScrollHandler& h) { h.OnScroll(e, in.scroll); });
}

void EventSystem::ClearPress() {
  pressed_ = false;
  gestureOwned_ = false;
  dragging_ = false;
  pressReleased_ = false;
  blocked_ = false;
  data_.pressNode.Reset();
  data_.dragNode.Reset();
  data_.dragging = false;
  clickNode_.Reset();
}

void EventSystem::UpdateHover(Node* top) {
  std::vector<Node*> chain;
  // A null top gives an empty chain, so everything hovered is left. Moving between two buttons of
  // one panel keeps the panel in both chains, so it hears neither exit nor enter.
  for (Node* n = top; n; n = n->parent()) chain.push_back(n);
  // Leave what is no longer under the pointer, innermost first.
  std::vector<Ref<Node>> keep;
  for (auto& ref : hovered_) {
    Node* n = ref.Get();
    if (!n) continue;
    if (std::find(chain.begin(), chain.end(), n) == chain.end()) {
      Each<PointerExitHandler>(n, [&](PointerExitHandler& h) { h.OnPointerExit(data_); });
    } else {
      keep.push_back(ref);
    }
  }
  hovered_ = std::move(keep);
  // Enter what is new, outermost first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Node* n = *it;
    bool known = std::any_of(hovered_.begin(), hovered_.end(), [n](const Ref<Node>& r) { return r.Get() == n; });
    if (known) continue;
    // Nodes with just an exit handler are recorded too, or their exit would never be sent.
    bool any = false;
    for (auto& c : n->Components()) any = any || dynamic_cast<PointerEnterHandler*>(c.get()) || dynamic_cast<PointerExitHandler*>(c.get());
    if (!any) continue;
    hovered_.emplace_back(n);
    Each<PointerEnterHandler>(n, [&](PointerEnterHandler& h) { h.OnPointerEnter(data_); });
  }
}

}  // namespace hr
