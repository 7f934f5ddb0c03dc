// FarmBot: the farm part of the bot's loop between levels. It buys the animal that pays back
// soonest (price ÷ the gold per second one more animal adds) among those the player can afford,
// again and again while the purse allows (at most `maxBuys` per visit), so long bot runs exercise
// the farm economy. The loop calls VisitFarm once between two levels.
#pragma once

#include <cstdint>

#include "economy/product.h"

namespace hayride {

class GameFarm;
class UserData;

class FarmBot {
 public:
  FarmBot() = delete;

  // Gold per second the next animal of `animal` adds to the farm (its kind's income per second
  // with one more owned, less what it earns now).
  static double IncomeGain(const GameFarm& farm, const FarmAnimal& animal);
  // The kind of the farm that pays back soonest and costs at most `gold`, or null when nothing is
  // unlocked, below its limit and affordable.
  static const FarmAnimal* BestBuy(const GameFarm& farm, int64_t gold);
  // What a player saves for, whatever its price: among the unlocked kinds the collection still
  // needs (below their third stage) the one that pays back soonest, else the kind that pays back
  // soonest; null when nothing is for sale.
  static const FarmAnimal* Target(const GameFarm& farm);
  // Buys BestBuy until nothing fits or `maxBuys` animals are bought; answers how many. The
  // `reserve` stays in the purse (gold the loop saves for an upgrade). With `saveForTarget` it
  // buys only the Target and stops (saves) when that does not fit, instead of taking a cheaper
  // kind that pays back later.
  static int VisitFarm(GameFarm& farm, UserData& user, int maxBuys = 20, int64_t reserve = 0,
                       bool saveForTarget = false);
};

}  // namespace hayride
