// GameGuider: the in-level part of the first-run guide. The level controller makes one for a
// level run while a level guide is still pending (the first swipes, the slow-motion power-up, the
// rescue power-up) and drops it when the run ends. It listens to the controller's spawn, swipe,
// hit-point and score notifications:
//
//   - the first animal launched: spawning holds, the animal is shielded, and 0.8 s of game time
//     later the level pauses and the guide points from the animal to the truck ("swipe it in");
//     the shield comes off so the swipe can reach it. A swipe on an animal resumes the level.
//     An animal lost at a fence lets the next one come, and the guide points at that one.
//   - the first animal scored: the same once more for the second animal; when that one scores the
//     level pauses for the four tip pages, whose end resumes the level, its spawning and its clock
//     (held from the start of the guide so the first level does not run out while it explains).
//   - the first slow-motion and rescue power-ups: paused, pointed at, resumed by the swipe that
//     takes them; two seconds after the rescue one a last tip shows for five seconds.
//
// What is drawn is the tutorial overlay's (ui/new_tutorial_panel.h), reached through
// GuideOverlay; the level controller hands the real one in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math.h"
#include "engine/object.h"

namespace hayride {

class AbstractItem;
class AbsGameCollider;
class GameLogicController;
class TimerObj;

// The overlay's in-level steps, as the guide opens and closes them.
class GuideOverlay {
 public:
  virtual ~GuideOverlay() = default;
  // Points at the animal at `worldPos`, the swipe running along `towardTruck` (unit vector).
  virtual void InitGame_1(hr::Vec3 worldPos, hr::Vec2 towardTruck) = 0;
  virtual void CloseGame_1() = 0;
  virtual void InitGame_8(hr::Vec3 worldPos, hr::Vec2 towardTruck) = 0;
  virtual void CloseGame_8() = 0;
  // The four tip pages; `onComplete` runs once the last one is passed.
  virtual void InitGame_2(std::function<void()> onComplete) = 0;
  // The power-up at `worldPos`, turned by `rotation` degrees.
  virtual void InitGame_3(hr::Vec3 worldPos, float rotation, hr::Vec2 towardTruck) = 0;
  virtual void CloseGame_3() = 0;  // completes Game_3
  virtual void InitGame_4(hr::Vec3 worldPos, float rotation, hr::Vec2 towardTruck) = 0;
  virtual void CloseGame_4() = 0;  // completes Game_4
  // Shows the rescue tip; it closes itself after five seconds of real time (completing Game_5).
  virtual void InitGame_5(std::function<void()> onComplete) = 0;
  // Puts the rescue tip away and completes Game_5 (also when it is not on screen).
  virtual void CloseGame_5() = 0;
  // Puts away whatever in-level step is on screen, completing nothing, running no callback.
  virtual void CloseLevelSteps() = 0;
};

class GameGuider {
 public:
  // Game time from a guided item's launch to the pause that explains it.
  static constexpr float kShowDelay = 0.8f;
  // Real time from the rescue guide's close to the rescue tip.
  static constexpr float kRescueTipDelay = 2.0f;

  // `game1`, `game3`, `game4`: the pending tutorial flags of the same names.
  GameGuider(GameLogicController& level, GuideOverlay& overlay, bool game1, bool game3, bool game4);
  ~GameGuider();
  GameGuider(const GameGuider&) = delete;
  GameGuider& operator=(const GameGuider&) = delete;

  // The controller's notifications.
  void OnSpawn(AbstractItem* item);
  void OnSwipe(AbsGameCollider* collider);
  void OnHp(int hpCurrent, int change, bool isBomb);
  void OnScore(int64_t gameScore, int64_t added);

  // The guide's own pause is on the level's pause stack.
  bool Pausing() const { return pausing_; }
  // The item the guide points at while paused (null otherwise): what the player should swipe.
  AbstractItem* PointedItem() const;
  // The game is shutting down: the guide goes without touching the level or the overlay.
  void Detach() { detached_ = true; }
  // Whether any guide is still to come in this run.
  bool AnyPending() const { return Game_Guide1 || Game_Guide1_1 || Game_Guide3 || Game_Guide4; }

  bool Game_Guide1 = false;    // first-enemy guide pending
  bool Now_Guide1 = false;     // it is showing
  bool Game_Guide1_1 = false;  // second-enemy guide pending
  bool Now_Guide1_1 = false;
  bool Game_Guide2 = false;  // not used
  bool Game_Guide3 = false;  // slow-motion power-up guide pending
  bool Game_Guide4 = false;  // rescue power-up guide pending
  hr::Ref<AbsGameCollider> lastCollider;

 private:
  enum class Step { None, Enemy1, Enemy8, Slow, Rescue };
  // Shields `item`, and after kShowDelay of game time pauses and opens `step` at it.
  void Arm(AbstractItem* item, Step step);
  void OnArmTimer(TimerObj* timer);
  void OnTipTimer(TimerObj* timer);
  // The pointed step has been answered: nothing is pointed at any more.
  void CloseShown();
  // What a swipe on `collider` does to the guide on screen.
  void Answer(AbsGameCollider* collider);
  // The armed item went away. A power-up that reacts to the swipe before the weapon reports the
  // touch is gone without a swipe notification: its going answers its guide.
  void OnArmedGone(AbstractItem* item);
  void Disarm();
  void Pause();
  void Resume();
  hr::Vec2 TowardTruck(hr::Vec3 from) const;
  void StopTimer(hr::Ref<TimerObj>& timer);

  GameLogicController& level_;
  GuideOverlay& overlay_;
  hr::Ref<AbstractItem> armed_;  // the item waiting for its guide, or pointed at
  Step armedStep_ = Step::None;
  hr::Ref<TimerObj> armTimer_;
  hr::Ref<TimerObj> tipTimer_;
  bool pausing_ = false;
  bool showing_ = false;     // a pointed step is on screen
  bool tipShowing_ = false;  // the rescue tip is on screen
  bool detached_ = false;
  // Callbacks handed to the overlay hold this weakly: they may outlive the run.
  std::shared_ptr<GameGuider*> alive_;
};

}  // namespace hayride
