// Waiting routines: a function run every frame until it reports done, or a function run once
// after a delay in game or real time. A routine tied to an owner stops once the owner is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"

namespace hr {

class RoutineHandle {
 public:
  RoutineHandle() = default;
  void Cancel() {
    if (auto s = state_.lock()) s->cancelled = true;
  }
  // True when the routine finished or was cancelled (or never existed).
  bool IsDone() const {
    auto s = state_.lock();
    return !s || s->cancelled || s->finished;
  }

 private:
  friend class Routines;
  struct State {
    bool cancelled = false;
    bool finished = false;
  };
  std::weak_ptr<State> state_;
};

class Routines {
 public:
  // Runs `step` once per frame (in the routine phase, starting with the next one) until it
  // returns true.
  static RoutineHandle Every(std::function<bool()> step, const Object* owner = nullptr);
  // Runs `fn` once after `seconds` of game time (or real time when `realtime`).
  static RoutineHandle After(float seconds, std::function<void()> fn, bool realtime = false,
                             const Object* owner = nullptr);
  // Runs `fn` on the next frame.
  static RoutineHandle NextFrame(std::function<void()> fn, const Object* owner = nullptr);

  // Frame loop side.
  static void Tick();
  static void Clear();
  static size_t Count();

 private:
  struct Entry {
    std::shared_ptr<std::function<bool()>> step;
    uint64_t addedFrame = 0;
    std::shared_ptr<RoutineHandle::State> state;
    std::shared_ptr<ObjectLife> owner;
    bool hasOwner = false;
  };
  static RoutineHandle Add(std::function<bool()> step, const Object* owner);
  static std::vector<Entry>& List();
};

}  // namespace hr
