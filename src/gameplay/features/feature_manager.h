// FeatureManager: the level features (combo, fail streak, zero-fail, slow motion, rescue,
// score multiplier, frenzy) land here. Until they exist it offers the operations the level
// controller calls, each with the neutral answer a level without features has: no extra score
// or punishment multiple, no combo, nothing to pause or close.
#pragma once

#include "engine/callback.h"

namespace hayride {

class FeatureManager {
 public:
  enum class FeatureType { ContinueScore, ContinueFail, ZeroFail, TimeScale, Resuce, MultiScore, Carnival };

  // Extra multiple on points (the controller multiplies by this + 1).
  float CalcFeatureScoreMultiple() const { return 0; }
  // Extra multiple on hit-point losses of the fail streak (× this + 1).
  float CalcFeatureFunishMultiple() const { return 0; }
  // The combo counters the combo points are made of.
  int ComboCounter() const { return 0; }
  int BossComboCounter() const { return 0; }

  void StartUpContinueScore(float /*holdTime*/) {}
  void StartUpContinueFail(float /*punishMulti*/, float /*punishCount*/) {}
  void CloseDownFeature(FeatureType /*type*/) {}
  void CloseDownAll() {}
  void PauseAll() {}
  void RestoreAll() {}
};

}  // namespace hayride
