// Value tweens (being written).
#pragma once

namespace hr {

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  // Advances every tween; game-time tweens by `scaledDt`, real-time tweens by `unscaledDt`.
  void Update(float scaledDt, float unscaledDt);
  void KillAll();
};

}  // namespace hr
