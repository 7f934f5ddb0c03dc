/*
 * Keeps one program-wide list of step functions and runs them from Tick until they return true,
 * are cancelled through their handle or lose their owner. Every, After and NextFrame wrap their
 * work as such a step and pass it to Add, which stamps it with the current frame. The entry owns
 * the state flags and the handle only watches them, so a handle reads as done once its entry is
 * erased.
 */
#include "engine/routines.h"

#include "engine/time.h"

namespace hr {

std::vector<Routines::Entry>& Routines::List() {
  static std::vector<Entry> list;
  return list;
}

RoutineHandle Routines::Add(std::function<bool()> step, const Object* owner) {
  Entry e;
  e.step = std::make_shared<std::function<bool()>>(std::move(step));
  e.addedFrame = Time::FrameCount();
  e.state = std::make_shared<RoutineHandle::State>();
  if (owner) {
    e.owner = owner->Life();
    e.hasOwner = true;
  }
  RoutineHandle h;
  h.state_ = e.state;
  List().push_back(std::move(e));
  return h;
}

RoutineHandle Routines::Every(std::function<bool()> step, const Object* owner) {
  return Add(std::move(step), owner);
}

RoutineHandle Routines::After(float seconds, std::function<void()> fn, bool realtime,
                              const Object* owner) {
  double due = (realtime ? Time::UnscaledTime() : Time::Now()) + seconds;
  return Add(
      [due, realtime, fn = std::move(fn)]() {
        double now = realtime ? Time::UnscaledTime() : Time::Now();
        // The small slack stops a rounding error in the clock from costing one more frame.
        if (now + 1e-9 < due) return false;
        fn();
        return true;
      },
      owner);
}

RoutineHandle Routines::NextFrame(std::function<void()> fn, const Object* owner) {
  return Add(
      [fn = std::move(fn)]() {
        fn();
        return true;
      },
      owner);
}

void Routines::Tick() {
  auto& list = List();
  // Routines started during this frame (or this tick) wait for the next frame.
  uint64_t frame = Time::FrameCount();
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (list[i].addedFrame == frame) continue;
    // Copy out what we need: the step may add routines and reallocate the list.
    auto state = list[i].state;
    if (state->cancelled || state->finished) continue;
    if (list[i].hasOwner &&
        (!list[i].owner->object || list[i].owner->object->IsMarkedForDestroy())) {
      state->cancelled = true;
      continue;
    }
    // Sharing ownership keeps the function alive in place if the list reallocates while it runs.
    auto step = list[i].step;
    if ((*step)()) state->finished = true;
  }
  std::erase_if(list, [](const Entry& e) { return e.state->cancelled || e.state->finished; });
}

void Routines::Clear() { List().clear(); }
size_t Routines::Count() { return List().size(); }

}  // namespace hr
