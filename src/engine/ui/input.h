// Input: the queue of pointer input, fed by the app from SDL events and by automation scripts,
// and handed to the event system at the start of every frame (an Engine::frameBegin hook).
//
// The app calls Input::Install(engine) once and Input::HandleSdlEvent for every SDL event
// (mouse buttons, motion and wheel, finger down/motion/up; SDL's mouse events made up from
// touches are skipped, fingers come through as themselves). Positions are converted to output
// pixels. Only the first finger down is followed until it lifts. Moves of one pointer queued in
// a row are merged into the last one.
//
// Scripts use reference coordinates (1920×1080, origin top-left, y down, stretched over the
// output): InjectTap presses on one frame and releases on the next; InjectDrag presses at
// `from`, moves along the line over `seconds` of real time (one move per frame) and releases at
// `to` on the frame after. Injected actions queue up and play one after another.
//
// The first use on a new engine installs the hook by itself and starts from a clean state (the
// gesture's listeners included).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/math.h"
#include "engine/ui/event_system.h"

union SDL_Event;

namespace hr {

class Engine;
class Node;

class Input {
 public:
  // Adds the frame-begin hook to the engine (once per engine).
  static void Install(Engine& engine);

  // Raw input in output pixels.
  static void Push(const PointerInput& input);
  // Converts and queues an SDL event; false when it is not pointer input.
  static bool HandleSdlEvent(const SDL_Event& event);

  // Script side, in reference coordinates.
  static void InjectTap(Vec2 reference);
  static void InjectDrag(Vec2 from, Vec2 to, float seconds);
  // True while injected actions are waiting or playing.
  static bool InjectionPending();

  // Centre (reference coordinates) of the first active, interactable node of that name,
  // searching from the top-most canvas and the top-most panel down (reverse draw order).
  static std::optional<Vec2> FindTapTarget(std::string_view nodeName);
  static Node* FindTapNode(std::string_view nodeName);
  // The same, searching only `within` and its descendants.
  static std::optional<Vec2> FindTapTarget(std::string_view nodeName, Node* within);

  // Where the followed pointer last was (output pixels), and whether it is down.
  static Vec2 PointerPosition();
  static bool PointerDown();

  // Runs the queue: what the frame-begin hook does.
  static void ProcessFrame();

  // For recording and playing back a run: `feed` runs at the start of each frame's queue and may
  // Push the inputs of this frame; `taken` sees every input the frame takes from the queue, in
  // order, before moves are merged. Either may be empty; both are cleared with a new engine.
  static void SetFrameHooks(std::function<void()> feed, std::function<void(const PointerInput&)> taken);
};

}  // namespace hr
