// LevelCounters: shows the combo and perfect-hit counters on the interface canvas while a level
// runs. It does what the in-level screen does with them: a running combo of two hits or more
// gets a combo counter that closes one hold time after the last hit, or at once when hit points
// break the combo; every perfect hit shows its count for PerfectDuration seconds.
//
// It lives on the main interface canvas ("MainCanvas"); For() finds it there, making the
// canvas or the component when they do not exist yet. The level controller feeds it from its
// combo callback, the weapons from their perfect hit.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace hr {
class Node;
}

namespace hayride {

class ComboVFX;
class PerfectVFX;
class TimerObj;

class LevelCounters : public hr::Component {
 public:
  std::string comboPrefab = "prefabs/ui/combo_counter.json";
  std::string perfectPrefab = "prefabs/ui/perfect_counter.json";
  float PerfectDuration = 2;

  hr::Ref<ComboVFX> comboObj;
  hr::Ref<PerfectVFX> perfectObj;

  // The counters of the main interface canvas (null only without a scene).
  static LevelCounters* For();

  void ContinueScoreHandler(int continueCount, TimerObj* timer);
  void PerfectShow(int perfectNum);
};

// The main interface canvas: the node tagged "MainCanvas" with a Canvas, made when missing.
hr::Node* MainCanvasRoot();

}  // namespace hayride
