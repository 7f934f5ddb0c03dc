/*
 * Gathers pointer input from SDL events and scripted actions in one queue and hands it to the
 * event system frame by frame. All of it lives in one state object tied to the current engine,
 * which State() replaces when that engine changes. A frame plays one step of the front scripted
 * action, runs the feed hook, takes the whole queue, then merges moves and filters out other
 * pointers. The lookups by node name bring the layout up to date and search from the top-most node
 * down, so that a script taps where the widget now is.
 */
#include "engine/ui/input.h"

#include <SDL.h>

#include <deque>
#include <memory>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace hr {

namespace {

// A scripted pointer action, played over frames.
struct Injected {
  Vec2 from, to;      // output pixels
  float seconds = 0;  // 0: a tap
  bool started = false;
  // Set once a drag has reached its end point; the next frame then queues the release.
  bool moved = false;
  float elapsed = 0;
};

struct InputState {
  std::deque<PointerInput> queue;
  std::deque<Injected> injected;
  EventSystem events;
  bool havePrimary = false;
  // Meaningful while havePrimary is true.
  int primary = 0;
  Vec2 position{};
  bool down = false;
  std::function<void()> feed;
  std::function<void(const PointerInput&)> taken;
};

std::unique_ptr<InputState> g_state;
std::weak_ptr<int> g_hookToken;  // lives as long as the engine the hook is installed on
Engine* g_hookEngine = nullptr;

void InstallOn(Engine& engine) {
  auto token = std::make_shared<int>(0);
  g_hookToken = token;
  g_hookEngine = &engine;
  g_state = std::make_unique<InputState>();
  // The captured token is what keeps g_hookToken from expiring: it goes away together with the
  // engine's hook list.
  engine.frameBegin.push_back([token] { Input::ProcessFrame(); });
}

InputState& State() {
  // The address alone cannot tell engines apart, as a new one may be created where a destroyed one
  // stood; the expired token shows the difference.
  bool stale = g_hookToken.expired();
  // With no current engine an existing state is kept. Installing on an engine makes a fresh one,
  // so input queued before that is dropped.
  if (Engine::HasCurrent() && (stale || g_hookEngine != &Engine::Current())) InstallOn(Engine::Current());
  else if (!g_state) g_state = std::make_unique<InputState>();
  return *g_state;
}

void Deliver(InputState& s, const PointerInput& in) {
  // Only the first finger (or the mouse) is followed until it lifts.
  switch (in.phase) {
    case PointerPhase::Down:
      // A second finger is turned away before position is touched, so PointerPosition() stays with
      // the first.
      if (s.havePrimary) return;
      s.havePrimary = true;
      s.primary = in.pointerId;
      s.down = true;
      break;
    case PointerPhase::Move:
      if (s.havePrimary && in.pointerId != s.primary) return;
      // A mouse may move with no button down, for hovering. A finger with no accepted press is
      // dropped, such as a second one still resting on the screen after the first has lifted.
      if (!s.havePrimary && in.touch) return;
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (!s.havePrimary || in.pointerId != s.primary) return;
      s.havePrimary = false;
      s.down = false;
      break;
    case PointerPhase::Scroll: break;
  }
  s.position = in.position;
  s.events.Process(in);
}

// Moves scripted actions on by one frame.
void PlayInjected(InputState& s) {
  // Queues one input per frame. A drag of 0.5 s at 0.25 s per frame takes four frames: Down, Move
  // to the middle, Move to the end, Up.
  if (s.injected.empty()) return;
  Injected& a = s.injected.front();
  PointerInput in;
  in.pointerId = kScriptPointerId;
  if (!a.started) {
    a.started = true;
    in.phase = PointerPhase::Down;
    in.position = a.from;
    s.queue.push_back(in);
    return;
  }
  if (a.seconds > 0 && !a.moved) {
    a.elapsed += Time::UnscaledDeltaTime();
    float t = mathf::Clamp01(a.elapsed / a.seconds);
    in.phase = PointerPhase::Move;
    in.position = Vec2::Lerp(a.from, a.to, t);
    s.queue.push_back(in);
    if (t >= 1) a.moved = true;
    return;
  }
  in.phase = PointerPhase::Up;
  in.position = a.seconds > 0 ? a.to : a.from;
  s.queue.push_back(in);
  // The Up just queued is taken later in the same ProcessFrame, so once that returns, a finished
  // action no longer counts as pending.
  s.injected.pop_front();
}

}  // namespace

EventSystem& EventSystem::Current() { return State().events; }
DragGesture& DragGesture::Current() { return State().events.gesture(); }

void Input::Install(Engine& engine) {
  // A second install would run the hook twice per frame and throw away the current state.
  if (!g_hookToken.expired() && g_hookEngine == &engine) return;
  InstallOn(engine);
}

void Input::Push(const PointerInput& in) { State().queue.push_back(in); }

bool Input::HandleSdlEvent(const SDL_Event& ev) {
  Vec2 out = UiScreen::OutputSize();
  // Mouse positions come in window units, which can differ from output pixels. A 960×540 window
  // over a 1920×1080 output gives a factor of 2, so (100, 50) becomes (200, 100). An unknown
  // window leaves them unscaled.
  auto mouseScale = [&](Uint32 windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) return Vec2{1, 1};
    return Vec2{out.x / ww, out.y / wh};
  };
  PointerInput in;
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
      Vec2 k = mouseScale(ev.button.windowID);
      in.phase = ev.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up;
      in.position = {ev.button.x * k.x, ev.button.y * k.y};
      break;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
      Vec2 k = mouseScale(ev.motion.windowID);
      in.phase = PointerPhase::Move;
      in.position = {ev.motion.x * k.x, ev.motion.y * k.y};
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return false;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      Vec2 k = mouseScale(ev.wheel.windowID);
      in.phase = PointerPhase::Scroll;
      in.position = {mx * k.x, my * k.y};
      // SDL reports reversed values when the direction is flipped; the sign undoes that.
      float dir = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      in.scroll = {ev.wheel.preciseX * dir, ev.wheel.preciseY * dir};
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      in.phase = ev.type == SDL_FINGERDOWN ? PointerPhase::Down
                 : ev.type == SDL_FINGERUP ? PointerPhase::Up
                                           : PointerPhase::Move;
      in.touch = true;
      // SDL finger ids are 64 bits wide; the low 30 bits always fit a non-negative int.
      in.pointerId = static_cast<int>(ev.tfinger.fingerId & 0x3fffffff);
      // SDL gives finger positions as fractions of the window, so they scale by the output size
      // directly.
      in.position = {ev.tfinger.x * out.x, ev.tfinger.y * out.y};
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      {
        InputState& s = State();
        if (!s.havePrimary) return false;
        in.phase = PointerPhase::Cancel;
        // The cancel must carry the followed pointer's id, or Deliver would drop it as another
        // pointer's.
        in.pointerId = s.primary;
        in.position = s.position;
      }
      break;
    default: return false;
  }
  Push(in);
  return true;
}

void Input::InjectTap(Vec2 ref) {
  Injected a;
  a.from = a.to = UiScreen::ReferenceToScreen(ref);
  State().injected.push_back(a);
}

void Input::InjectDrag(Vec2 from, Vec2 to, float seconds) {
  Injected a;
  a.from = UiScreen::ReferenceToScreen(from);
  a.to = UiScreen::ReferenceToScreen(to);
  // PlayInjected treats zero seconds as a tap and would release at the start point, so an instant
  // drag keeps a tiny duration.
  a.seconds = std::max(seconds, 1e-4f);
  State().injected.push_back(a);
}

bool Input::InjectionPending() { return !State().injected.empty(); }

void Input::ProcessFrame() {
  InputState& s = State();
  PlayInjected(s);
  if (s.feed) s.feed();
  // Events queued by a handler run on the next frame.
  std::deque<PointerInput> now;
  now.swap(s.queue);
  // Sees the inputs that Deliver then ignores as well, not just those that reach the event system.
  if (s.taken)
    for (const PointerInput& in : now) s.taken(in);
  // Moves A1, A2, B1, A3 of pointers A and B reach Deliver as A2, B1, A3: merging stops at another
  // pointer's input, which keeps the order.
  for (size_t i = 0; i < now.size(); ++i) {
    const PointerInput& in = now[i];
    // Of several moves in a row only the last one matters for this frame.
    if (in.phase == PointerPhase::Move && i + 1 < now.size() && now[i + 1].phase == PointerPhase::Move &&
        now[i + 1].pointerId == in.pointerId)
      continue;
    Deliver(s, in);
  }
}

void Input::SetFrameHooks(std::function<void()> feed, std::function<void(const PointerInput&)> taken) {
  InputState& s = State();
  s.feed = std::move(feed);
  s.taken = std::move(taken);
}

Vec2 Input::PointerPosition() { return State().position; }
bool Input::PointerDown() { return State().down; }

namespace {

bool Usable(Node* n) {
  if (!n->IsActiveInHierarchy() || n->IsMarkedForDestroy()) return false;
  if (!CanvasGroup::InteractableAt(n) || !CanvasGroup::BlocksRaycastsAt(n)) return false;
  // One enabled Selectable that is not interactable rules the node out; disabled ones are not
  // considered.
  for (Selectable* s : n->GetComponents<Selectable>())
    if (s->IsEnabled() && !s->IsInteractable()) return false;
  return n->GetComponent<RectTransform>() != nullptr;
}

// Reverse draw order: later children (and their subtrees) first, then the node itself.
Node* FindReverse(Node* n, std::string_view name) {
  if (!n->IsActiveInHierarchy()) return nullptr;
  for (size_t i = n->ChildCount(); i-- > 0;)
    if (Node* hit = FindReverse(n->GetChild(i), name)) return hit;
  // A node that has the name but cannot be used does not end the search; one of the same name
  // further down may still match.
  if (n->name() == name && Usable(n)) return n;
  return nullptr;
}

}  // namespace

Node* Input::FindTapNode(std::string_view name) {
  // Positions may be stale after nodes were added or changed, so the layout runs before anything
  // is measured.
  UiLayout::Update();
  auto canvases = Canvas::RootCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (Node* n = FindReverse((*it)->node(), name)) return n;
  return nullptr;
}

std::optional<Vec2> Input::FindTapTarget(std::string_view name) {
  Node* n = FindTapNode(name);
  if (!n) return std::nullopt;
  return UiScreen::ScreenToReference(n->GetComponent<RectTransform>()->ScreenCenter());
}

std::optional<Vec2> Input::FindTapTarget(std::string_view name, Node* within) {
  if (!within) return std::nullopt;
  UiLayout::Update();
  // Nodes above `within` still count: Usable checks the whole hierarchy, so nothing is found under
  // an inactive ancestor.
  Node* n = FindReverse(within, name);
  if (!n) return std::nullopt;
  return UiScreen::ScreenToReference(n->GetComponent<RectTransform>()->ScreenCenter());
}

}  // namespace hr
