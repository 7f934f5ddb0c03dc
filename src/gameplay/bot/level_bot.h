// LevelBot: a bot that plays the level with the swipe, the way a decent player would. It watches
// the animals that can be hit, picks the most urgent one, waits a human reaction time, then draws
// a stroke through where the animal will be, along the launch that carries it into the truck.
// The reaction time runs from the moment an animal comes into view, so an animal that has been
// flying while the hand was busy is struck after a short aim only. Its hand errs a little on every stroke and now and then misses clearly (BotHand), from a
// generator seeded by the run's seed, so a run with the same seed repeats itself.
//
// The strokes go to the weapon manager as finger movements, a sixtieth of a second of stroke per
// frame at 60 fps and proportionally more in a longer frame, exactly like a
// player's drag; the bot counts real time, as a player's hand does.
//
// When a boss is in the field and can be hit, it slashes the boss up and down until it has taken
// enough hits, turns to the animals still flying while the countdown runs out, and flings the
// beaten boss at the truck with a stroke to the left.
//
// A stroke that missed its animal (the animal flies on as before) does not make the bot wait:
// it tries that animal again at once, as a player who sees the miss does. Once a level, when several animals are
// in the air, it uses the equipped button weapon (the pat and the basket then follow its strokes;
// the gravity gun fires by itself).
//
// Between levels it logs the result and rests; the screens between levels (the result screen,
// the main menu and its Play button) are played by the loop bot (app/menu_bot.h).
//
// When the first-run guide pauses the level and points at an animal or a power-up, the bot
// reads the tip for a moment and swipes that item towards the truck (again, if it missed).
//
// It keeps away from bombs most of the time: a stroke whose finger would pass a bomb is held back
// (BotHand::Careless lets a few through, as a hurried player does).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "gameplay/bot/swipe_planner.h"

namespace hayride {

class AbstractItem;
class BombProp;
class BossItem;
class EnemyItem;

// What the bot did, as a recording of the run keeps it: it came or went, its finger moved from
// one world point to the next, lifted, or pressed the weapon button.
struct BotHandEvent {
  enum class Kind { On, Off, Move, Lift, Weapon };
  Kind kind = Kind::Move;
  hr::Vec2 from{}, to{};
};

class LevelBot : public hr::Component {
 public:
  // Sees everything the bot does to the game, before it is done (empty: nobody listens).
  static void SetObserver(std::function<void(const BotHandEvent&)> observer);

  // Switches the bot on or off for the running game (one bot at most); off removes it.
  static void SetAutoplay(bool on);
  static bool IsAutoplay();
  static LevelBot* instance();

  // Strokes drawn and the animals they were aimed at (for the logs and tests).
  int strokes() const { return strokes_; }
  int bossStrokes() const { return bossStrokes_; }
  int weaponsUsed() const { return weaponsUsed_; }
  // Strokes held back because they would have set a bomb off.
  int bombsAvoided() const { return bombsAvoided_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class Phase { Resting, Aiming, Stroking };
  struct Seen {
    hr::Ref<EnemyItem> enemy;
    double until = 0;  // real time until which the bot leaves it alone
  };

  // Logs the result of the level that has just settled (once).
  void BetweenLevels();
  EnemyItem* PickTarget();
  void BeginStroke(EnemyItem* enemy);
  void FingerStep();
  void EndStroke();
  hr::Vec2 TruckPoint() const;
  SwipePhysics Physics(EnemyItem* enemy) const;
  bool Recent(const EnemyItem* enemy) const;
  // Notes when each animal came into view (it can be hit from then on).
  void WatchField();
  float SeenFor(const EnemyItem* enemy) const;
  BossItem* BossToFight() const;
  void BeginBossStroke(BossItem* boss);
  void MaybeUseWeapon();
  bool StrokeMeetsABomb(float gameFrame) const;
  bool AnimalInTheAir() const;
  // After a stroke: whether its animal flies on untouched (no impulse reached it).
  bool StrokeMissed() const;
  // The first-run guide holds the level and points at an item: the bot reads the tip, then
  // swipes that item towards the truck, as a new player is told to. False when no guide waits.
  bool FollowGuide(float dt);
  void BeginGuidedStroke(AbstractItem* item);

  // What is in the field this frame, from one walk of the scene a frame: each question above
  // walking the whole scene (its interface included) on its own cost as much time as the level.
  // The pointers hold for the frame they were taken in, as nothing is freed before its end.
  struct Field {
    uint64_t frame = UINT64_MAX;  // not taken yet
    std::vector<EnemyItem*> enemies;
    std::vector<BossItem*> bosses;
    std::vector<BombProp*> bombs;
  };
  const Field& Look() const;

  std::unique_ptr<BotHand> hand_;
  Phase phase_ = Phase::Resting;
  float wait_ = 0.5f;
  hr::Ref<EnemyItem> target_;
  Stroke stroke_;
  size_t next_ = 0;
  std::vector<Seen> seen_;
  struct InView {
    hr::Ref<EnemyItem> enemy;
    double since = 0;  // real time it could first be hit
  };
  std::vector<InView> inView_;
  int strokes_ = 0;
  int bombsAvoided_ = 0;
  bool collected_ = false;  // the last settlement was seen (and logged)
  int bossStrokes_ = 0;
  bool bossDown_ = true;     // the next slash through the boss goes down
  bool weaponUsed_ = false;  // in this level
  mutable Field field_;
  bool wasInLevel_ = false;
  double levelStart_ = 0;  // unscaled time of the level's first played frame
  float lastPlayTime_ = 0;
  int weaponsUsed_ = 0;
  // The animal the running stroke is aimed at, with its velocity and the game time at the start.
  hr::Ref<EnemyItem> strokeTarget_;
  hr::Vec2 strokeVelocity_;
  double strokeStart_ = 0;
  hr::Ref<AbstractItem> guided_;  // the item the guide pointed at when the bot last looked
};

}  // namespace hayride
