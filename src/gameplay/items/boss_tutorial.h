// BossTutorial: the guided steps the boss fight shows (step 6, "keep swiping the boss", and step
// 7, "fling it into the truck"). The tutorial screens install their own implementation; the
// default shows nothing, so a boss fight works the same without them.
//
// InitGame_6 answers whether the guide is on screen: only then does the boss hold its attack
// countdown until the player has hit it enough (a hold with no guide to explain it would leave a
// player who stops swiping stuck in front of a boss that never leaves).
#pragma once

#include "engine/math.h"

namespace hayride {

class BossTutorial {
 public:
  virtual ~BossTutorial() = default;
  virtual bool InitGame_6(hr::Vec3 /*bossPosition*/) { return false; }
  virtual void CloseGame_6() {}
  virtual void InitGame_7(hr::Vec3 /*bossPosition*/, hr::Vec2 /*towardTruck*/) {}
  virtual void CloseGame_7() {}
  // The boss left with one of its steps still on screen (the level was lost or left, or the boss
  // fell out): that step's caption goes away, and nothing is completed, so it shows again at the
  // next boss.
  virtual void BossGone() {}

  // The installed steps (the default when none is installed); Install(nullptr) restores it.
  static BossTutorial& Current();
  static void Install(BossTutorial* tutorial);
};

}  // namespace hayride
