/*
 * Ranks farm animals by payback, the price divided by the extra income of one more, and spends the
 * player's gold on them. VisitFarm picks afresh on each pass, through BestBuy or Target, because
 * every purchase changes the counts and the gold those choices rest on. No state is kept between
 * calls; counts, prices and limits are read from the farm each time.
 */
#include "gameplay/bot/farm_bot.h"

#include <limits>
#include <string>

#include "data/user_data.h"
#include "engine/log.h"
#include "farm/game_farm.h"

namespace hayride {

namespace {

double KindPerSecond(const GameFarm& farm, const FarmAnimal& animal, int count) {
  if (count <= 0) return 0;
  const double cycle = farm.CycleLength(animal);
  if (cycle <= 0) return 0;
  const double perCycle =
      static_cast<double>(animal.income) * GameFarm::CalcIncomeIncrease(animal, count) * farm.GetIncomeMuli();
  // The cast drops the fraction of a cycle's gold before dividing: 10.9 per cycle over a length of
  // 4 gives 10 / 4 = 2.5. One more animal can therefore add nothing.
  return static_cast<double>(static_cast<int64_t>(perCycle)) / cycle;
}

}  // namespace

double FarmBot::IncomeGain(const GameFarm& farm, const FarmAnimal& animal) {
  const int count = farm.GetAnimalCount(animal.id);
  // With none owned the second term is 0, so the gain is the first animal's whole income.
  return KindPerSecond(farm, animal, count + 1) - KindPerSecond(farm, animal, count);
}

const FarmAnimal* FarmBot::Target(const GameFarm& farm) {
  // The kinds the collection still needs (below their third stage) first: the full collection
  // opens the next city.
  const FarmAnimal* best = nullptr;
  double bestPayback = 0;
  for (const FarmAnimal* animal : farm.GetAllAnimal()) {
    if (!animal || !farm.AnimalIsUnlock(*animal) || farm.CountLimit(*animal)) continue;
    if (farm.GetAnimalCount(animal->id) >= animal->stage3.num_stage) continue;
    const double gain = IncomeGain(farm, *animal);
    // A kind that adds no income ranks last but stays eligible, since the collection needs it
    // anyway; BestBuy skips such kinds.
    const double payback = gain > 0 ? farm.GetAnimalPrice(animal->id) / gain : std::numeric_limits<double>::max();
    if (!best || payback < bestPayback) {
      best = animal;
      bestPayback = payback;
    }
  }
  return best ? best : BestBuy(farm, std::numeric_limits<int64_t>::max());
}

const FarmAnimal* FarmBot::BestBuy(const GameFarm& farm, int64_t gold) {
  const FarmAnimal* best = nullptr;
  double bestPayback = 0;
  for (const FarmAnimal* animal : farm.GetAllAnimal()) {
    if (!animal || !farm.AnimalIsUnlock(*animal) || farm.CountLimit(*animal)) continue;
    const double price = farm.GetAnimalPrice(animal->id);
    if (price > static_cast<double>(gold)) continue;
    const double gain = IncomeGain(farm, *animal);
    if (gain <= 0) continue;
    const double payback = price / gain;
    if (!best || payback < bestPayback) {
      best = animal;
      bestPayback = payback;
    }
  }
  return best;
}

int FarmBot::VisitFarm(GameFarm& farm, UserData& user, int maxBuys, int64_t reserve, bool saveForTarget) {
  int bought = 0;
  while (bought < maxBuys) {
    if (user.Gold() <= reserve) break;
    // With 500 gold and a reserve of 200, a target costing 350 ends the visit.
    const int64_t purse = user.Gold() - reserve;
    const FarmAnimal* animal = saveForTarget ? Target(farm) : BestBuy(farm, purse);
    if (!animal || (saveForTarget && static_cast<double>(farm.GetAnimalPrice(animal->id)) > static_cast<double>(purse)))
      break;
    const float price = farm.GetAnimalPrice(animal->id);
    // A refused purchase must end the loop: bought would not advance, and the same choice could
    // repeat forever.
    if (farm.BuyAnimal(user, *animal, 1) != StoreReceipt::successed) break;
    ++bought;
    hr::Log::Info("autoplay: farm bought animal " + std::to_string(animal->id) + " (now " +
                  std::to_string(farm.GetAnimalCount(animal->id)) + ") for " +
                  std::to_string(static_cast<int64_t>(price)) + " gold");
  }
  return bought;
}

}  // namespace hayride
