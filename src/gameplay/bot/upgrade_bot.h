// UpgradeBot: what the loop bot buys outside the farm, as a decent new player would: the next
// truck level (more hit points), the next size or duration level of the equipped weapon, and the
// newest weapon it owns. The rules are plain on purpose, so a designer can follow a bot run:
//   - the bot wants the truck's next level, unless a weapon track costs less than half of it
//     (then the cheaper weapon track): hit points help every level, the weapon once a level;
//   - what the last result points to goes first, and the other keeps out of its savings: after
//     a lost level the upgrades are bought first and the farm may spend only the gold above the
//     price of the upgrade wanted; after a won level the farm, which pays back, goes first (it
//     saves for the animal that pays back soonest) and the upgrades may spend only the gold
//     above that animal's price.
// The menu bot reads the offers here and taps the real buttons of the truck and weapon screens.
#pragma once

#include <cstdint>
#include <vector>

namespace hayride {

class GameMain;
class SkillProduct;
class UserData;

enum class UpgradeKind { None, Truck, WeaponSize, WeaponDuration };

const char* UpgradeKindName(UpgradeKind kind);

// The next step of each track with its price in gold; a price below 0 means the track is at its
// limit, or (for the weapon tracks) no button weapon is equipped.
struct UpgradeOffers {
  int64_t truck = -1;
  int64_t size = -1;
  int64_t duration = -1;
};

class UpgradeBot {
 public:
  UpgradeBot() = delete;

  // The offers of the running game: the store's next truck level, the equipped weapon's tracks.
  static UpgradeOffers Read(GameMain& root);
  // What the bot saves for (None when every track is at its limit).
  static UpgradeKind Wanted(const UpgradeOffers& offers);
  static int64_t PriceOf(const UpgradeOffers& offers, UpgradeKind kind);
  // What it buys now with `gold`: Wanted when affordable, else None.
  static UpgradeKind ToBuy(const UpgradeOffers& offers, int64_t gold);
  // The gold the farm leaves in the purse: the wanted price after a lost level, else 0.
  static int64_t FarmReserve(const UpgradeOffers& offers, bool lostLast);
  // The button weapon the bot would equip: the owned one unlocked last (the newest), or
  // `equipped` when it owns none better. Ids are the store's skill indexes (0, the swipe, is no
  // button weapon).
  static int BestWeapon(const std::vector<SkillProduct>& skills, const UserData& user, int equipped);
};

}  // namespace hayride
