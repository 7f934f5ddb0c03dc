/*
 * Simulates a player buying animals city by city and prints that walk, with price and income
 * tables, as Markdown. WalkTheEconomy repeatedly picks a purchase, waits for the gold and buys,
 * carrying clock and balance from one city to the next. BuildEconomyTable prints its result first,
 * then builds the tables of each kind from Rows. Both take prices from CalcRealPrice and growth
 * from GameFarm::CalcIncomeIncrease, so the figures follow the farm's rules when those change.
 */
#include "farm/economy_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>

#include "core/settings/game_setting.h"
#include "economy/city_setting.h"
#include "economy/saturate.h"
#include "economy/store_setting.h"
#include "farm/game_farm.h"

namespace hayride {

namespace {

// Whole numbers with thousands separators: 1,250,000.
std::string Number(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1250000 gets one at
    // i = 1 (6 left) and i = 4 (3 left). The i > 0 test keeps one off the front of 250000.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// Seconds as a short duration: 45 s, 12 min, 3.5 h.
std::string Duration(double seconds) {
  // Callers pass infinity for a purchase that adds no income, which therefore never pays back.
  if (!std::isfinite(seconds)) return "never";
  char buf[32];
  // Each unit starts at two of itself: 119 s stays in seconds, 120 s reads 2 min, 7200 s reads 2.0
  // h and 172800 s reads 2.0 d.
  if (seconds < 120) std::snprintf(buf, sizeof buf, "%.0f s", seconds);
  else if (seconds < 7200) std::snprintf(buf, sizeof buf, "%.0f min", seconds / 60);
  else if (seconds < 48 * 3600) std::snprintf(buf, sizeof buf, "%.1f h", seconds / 3600);
  else std::snprintf(buf, sizeof buf, "%.1f d", seconds / 86400);
  return buf;
}

struct Row {
  int count;
  int64_t unitPrice;  // gold paid for this animal
  int64_t totalPrice;
  // Gold for one cycle of all `count` animals together, not for each of them.
  int64_t perCycle;
  int64_t perSecond;  // as the farm sums it (truncated per kind): offline income, city activation
  double rate;        // gold per second the income timers really pay
};

// The figures of a kind at every count, as the farm pays them (no boosts, no skin bonuses).
std::vector<Row> Rows(const FarmAnimal& a, float farmMulti) {
  // A countMax below 1 leaves this empty, so callers must test before using front() or back().
  std::vector<Row> rows;
  int64_t total = 0;
  for (int n = 1; n <= a.countMax; ++n) {
    Row r;
    r.count = n;
    r.unitPrice = SaturateToInt64(AbsProductExchange::CalcRealPrice(a, n));
    total = SaturatingAdd64(total, r.unitPrice);
    r.totalPrice = total;
    // The same single-precision formula as GameFarm::CalcAnimalIncome, with farmMulti in place of
    // GetIncomeMuli, which would add boosts and bonuses. Changing one without the other makes the
    // tables differ from the game.
    r.perCycle = SaturateToInt64(a.income * GameFarm::CalcIncomeIncrease(a, n) * farmMulti);
    // Truncated here but not in rate: 7 gold per cycle of 4 s gives perSecond 1 and rate 1.75.
    r.perSecond = SaturateToInt64(static_cast<float>(r.perCycle) / static_cast<float>(a.incomeCycle));
    r.rate = static_cast<double>(r.perCycle) / a.incomeCycle;
    rows.push_back(r);
  }
  return rows;
}

// What one kind pays at `count` owned: gold per second as the timers pay it, and as the farm
// counts it (truncated).
double Rate(const FarmAnimal& a, int count, float farmMulti) {
  // An empty pen earns nothing. Without this test CalcIncomeIncrease would raise its base to the
  // power -1 and could report income for no animals.
  if (count <= 0) return 0;
  return static_cast<double>(SaturateToInt64(a.income * GameFarm::CalcIncomeIncrease(a, count) * farmMulti)) /
         a.incomeCycle;
}

// Differs from Rate in dividing in float and dropping the fraction for each kind: three kinds at
// 1.75 a second count as 3 in all, not 5.
int64_t CountedPerSecond(const FarmAnimal& a, int count, float farmMulti) {
  if (count <= 0) return 0;
  const int64_t perCycle = SaturateToInt64(a.income * GameFarm::CalcIncomeIncrease(a, count) * farmMulti);
  return SaturateToInt64(static_cast<float>(perCycle) / static_cast<float>(a.incomeCycle));
}

}  // namespace

// Buys greedily, one animal at a time, and returns one entry per city reached. It looks no further
// than the next purchase, so the walk is not necessarily the fastest one possible.
std::vector<EconomyWalkCity> WalkTheEconomy(const GoldStoreSetting& store, const CitySetting& cities,
                                            const GameSetting& game) {
  std::vector<EconomyWalkCity> out;
  double clock = 0;
  int64_t gold = game.userDefault.gold;
  for (size_t c = 0; c < cities.citys.size(); ++c) {
    const CityData& city = cities.citys[c];
    const float multi = city.farm.IncomeMulti;
    const bool last = c + 1 == cities.citys.size();
    EconomyWalkCity w;
    w.city = static_cast<int>(c);
    w.arrival = clock;
    w.arrivalGold = gold;
    if (city.levelSetting)
      w.levelDiamonds = static_cast<int64_t>(city.levelSetting->levels.size()) * city.DiamondAmount;
    // A city left with no kinds here has nothing to buy and is done at once, with zero waits.
    std::vector<const FarmAnimal*> kinds;
    for (int id : city.farm.AnimalIDs)
      if (id >= 0 && static_cast<size_t>(id) < store.farmAnimal.size())
        kinds.push_back(&store.farmAnimal[static_cast<size_t>(id)]);
    // Runs parallel to kinds: owned[k] counts the animals of kinds[k]. Each city starts with empty
    // pens.
    std::vector<int> owned(kinds.size(), 0);
    double since = 0;
    // Each pass buys one animal, so some owned count moves towards its goal and the loop ends,
    // either with no kind left to buy or at a dead end.
    for (;;) {
      // The next animal that pays itself back soonest, among those still wanted.
      int best = -1;
      int64_t bestPrice = 0;
      double bestPayback = 0;
      for (size_t k = 0; k < kinds.size(); ++k) {
        const FarmAnimal& a = *kinds[k];
        // With countMax 20 and the third stage at 15, the goal is 15 animals, or 20 in the last
        // city.
        const int goal = last ? a.countMax : std::min(a.countMax, a.stage3.num_stage);
        if (owned[k] >= goal) continue;
        const int64_t price = SaturateToInt64(AbsProductExchange::CalcRealPrice(a, owned[k] + 1));
        // What this one animal adds, not what the kind earns: with a price of 300 and the rate
        // going from 2 to 5, payback is 300 / 3 = 100 s.
        const double added = Rate(a, owned[k] + 1, multi) - Rate(a, owned[k], multi);
        const double payback = added > 0 ? static_cast<double>(price) / added : std::numeric_limits<double>::infinity();
        // The best < 0 test lets the first candidate in even when its payback is infinite. Equal
        // paybacks go to the cheaper animal, so among animals that add nothing the cheapest is
        // bought first; if prices are equal too, the earlier kind stays.
        if (best < 0 || payback < bestPayback || (payback == bestPayback && price < bestPrice)) {
          best = static_cast<int>(k);
          bestPrice = price;
          bestPayback = payback;
        }
      }
      if (best < 0) break;
      double rate = 0;
      // Summed before the purchase, because the wanted animal does not earn while the player saves
      // for it.
      for (size_t k = 0; k < kinds.size(); ++k) rate += Rate(*kinds[k], owned[k], multi);
      double wait = 0;
      if (gold < bestPrice) {
        // Waiting cannot help without income, and the division below needs a rate above zero.
        if (rate <= 0) {
          w.deadEnd = "animal " + std::to_string(city.farm.AnimalIDs[static_cast<size_t>(best)]) + " number " +
                      std::to_string(owned[static_cast<size_t>(best)] + 1) + " costs " + std::to_string(bestPrice) +
                      " with " + std::to_string(gold) + " gold and no income";
          break;
        }
        // Waits are whole seconds, and what is earned beyond the price is kept: 100 gold short at
        // 3 a second waits 34 s, earns 102 and has 2 left after paying.
        wait = std::ceil(static_cast<double>(bestPrice - gold) / rate);
        gold = SaturatingAdd64(gold, SaturateToInt64(wait * rate));
      }
      since += wait;
      w.longestWait = std::max(w.longestWait, wait);
      // The wait is worked out in double, which can round very large sums to slightly less than
      // the price; the min keeps the balance from going below zero.
      gold -= std::min(gold, bestPrice);
      w.spent = SaturatingAdd64(w.spent, bestPrice);
      ++w.purchases;
      if (w.purchases == 1) w.firstAnimalWait = since;
      // The last kind is the last in list order, not the last one bought. The post-increment
      // compares the count before this purchase, so only the kind's first animal matches.
      if (owned[static_cast<size_t>(best)]++ == 0 && static_cast<size_t>(best) + 1 == kinds.size())
        w.lastFirstAnimal = since;
    }
    w.done = since;
    clock += since;
    for (size_t k = 0; k < kinds.size(); ++k)
      w.incomeWhenDone = SaturatingAdd64(w.incomeWhenDone, CountedPerSecond(*kinds[k], owned[k], multi));
    // Must be stored before the activation below replaces the balance with NewCityGold.
    w.goldWhenDone = gold;
    if (!last) {
      // The activation: the gold into diamonds, then the next city's starting gold.
      const int64_t q = w.incomeWhenDone > 0 ? gold / w.incomeWhenDone : 0;
      // With 1000 gold and 30 a second, q is 33 by whole division; a multiplier of 2 and a sum of
      // 5 then pay 71 diamonds. In the default rounding mode nearbyint takes halves to the even
      // number, so 16.5 gives 16.
      w.diamondsForTheGold = SaturateToInt32(std::nearbyint(game.CityDiamondConvertMulti * static_cast<float>(q) +
                                                            static_cast<float>(game.CityDiamondConvertSum)));
      gold = game.userDefault.NewCityGold;
    }
    out.push_back(std::move(w));
    // The stuck city is kept in the result with its reason, and the cities after it get no entry.
    // The test reads out.back() because w has been moved from.
    if (!out.back().deadEnd.empty()) break;
  }
  return out;
}

std::string BuildEconomyTable(const GoldStoreSetting& store, const CitySetting& cities, const GameSetting& game,
                              const EconomyNameLookup& name) {
  auto show = [&](const std::string& key) { return name ? name(key) : key; };
  std::ostringstream out;
  out << "# Farm economy\n\n"
         "Generated from the store and city settings by `BuildEconomyTable` (src/farm/economy_table.h);\n"
         "run the game tests with `HAYRIDE_WRITE_DOCS=1` to write it again after changing them.\n\n"
         "Prices are what the store takes for the n-th animal of a kind; income is gold per cycle and\n"
         "per second with the farm's own multiplier, before boosts and skin bonuses (per second as the\n"
         "farm counts it for offline income and city activation: each kind truncated). \"Pays back\" is\n"
         "the price of that animal divided by the gold per second its income timer adds.\n";

  out << "\n## A player's walk\n\n"
         "In each city the walk buys the animal that pays itself back soonest, among the kinds the\n"
         "collection still needs (every kind to its third stage, which opens the next city; in the last\n"
         "city every pen is filled), and waits on the farm's income when the gold is short. Leaving a\n"
         "city converts its gold into diamonds and starts the next one with "
      << Number(game.userDefault.NewCityGold)
      << " gold. Levels are taken as\n"
         "played in between: they pay diamonds, not gold (\"Level diamonds\": a first pass with every\n"
         "level perfect; a replay pays a share). Times count from the first launch, the game open\n"
         "(offline income pays at most the farm's limit).\n\n"
         "| City | Arrives after | Arrives with | First animal after | Last kind's first animal after | Done after | Longest wait | Animals bought | Gold spent | Income when done | Diamonds for the gold | Level diamonds |\n"
         "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const EconomyWalkCity& w : WalkTheEconomy(store, cities, game)) {
    const std::string cityName =
        static_cast<size_t>(w.city) < cities.citys.size() ? show(cities.citys[static_cast<size_t>(w.city)].name) : "";
    out << "| " << w.city << " " << cityName << " | " << Duration(w.arrival) << " | " << Number(w.arrivalGold) << " | "
        << Duration(w.firstAnimalWait) << " | " << Duration(w.lastFirstAnimal) << " | " << Duration(w.done) << " | "
        << Duration(w.longestWait) << " | " << w.purchases << " | " << Number(w.spent) << " | "
        << Number(w.incomeWhenDone) << "/s | " << (w.diamondsForTheGold > 0 ? Number(w.diamondsForTheGold) : "—")
        << " | " << Number(w.levelDiamonds) << " |\n";
    // This paragraph ends the Markdown table. No row can follow it, because the walk stops at its
    // first dead end.
    if (!w.deadEnd.empty()) out << "\n**Dead end in city " << w.city << ":** " << w.deadEnd << ".\n";
  }

  for (const CityData& city : cities.citys) {
    const FarmSetting& farm = city.farm;
    out << "\n## City " << city.id << ": " << show(city.name) << "\n\n"
        << "Farm multiplier " << farm.IncomeMulti << "; offline income paid for " << farm.offlineDurationLimitMin
        << " s to " << Duration(farm.offlineDurationLimitMax) << " away.\n\n"
        << "| Kind | Unlocks at level | Cycle | First animal | Earns (1) | Pays back | Full pen | Cost of a full pen | Earns (full) |\n"
        << "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (int id : farm.AnimalIDs) {
      // An unknown id gets a visible row here, so a wrong setting shows in the document; the
      // detail loop below just skips it.
      if (id < 0 || id >= static_cast<int>(store.farmAnimal.size())) {
        out << "| animal " << id << " is not in the store | | | | | | | | |\n";
        continue;
      }
      const FarmAnimal& a = store.farmAnimal[static_cast<size_t>(id)];
      const std::vector<Row> rows = Rows(a, farm.IncomeMulti);
      if (rows.empty()) continue;
      const Row& first = rows.front();
      const Row& full = rows.back();
      // UnlockLevel counts from zero and is shown from one, so a stored 0 reads as level 1.
      out << "| " << id << " " << show(a.name) << " | " << a.UnlockLevel + 1 << " | " << a.incomeCycle << " s | "
          << Number(first.unitPrice) << " | " << Number(first.perSecond) << "/s | "
          << Duration(first.rate > 0 ? static_cast<double>(first.unitPrice) / first.rate : INFINITY)
          << " | " << full.count << " | " << Number(full.totalPrice) << " | " << Number(full.perSecond) << "/s |\n";
    }
    for (int id : farm.AnimalIDs) {
      if (id < 0 || id >= static_cast<int>(store.farmAnimal.size())) continue;
      const FarmAnimal& a = store.farmAnimal[static_cast<size_t>(id)];
      out << "\n### " << id << " " << show(a.name) << "\n\n"
          << "Stages from " << a.stage1.num_stage << ", " << a.stage2.num_stage << " and " << a.stage3.num_stage
          << " animals; enemy points " << a.score << ", hit-point loss " << a.punishScore << ".\n\n"
          << "| Owned | Price of this one | Spent in all | Income per cycle | Income per second | Pays back |\n"
          << "|---:|---:|---:|---:|---:|---:|\n";
      // Starting from zero makes the first animal's gain its whole rate. Each later row pays back
      // on the difference: rates of 2 and then 5 give the second animal a gain of 3.
      double previous = 0;
      for (const Row& r : Rows(a, farm.IncomeMulti)) {
        const double added = r.rate - previous;
        previous = r.rate;
        out << "| " << r.count << " | " << Number(r.unitPrice) << " | " << Number(r.totalPrice) << " | "
            << Number(r.perCycle) << " | " << Number(r.perSecond) << " | "
            << Duration(added > 0 ? static_cast<double>(r.unitPrice) / added : INFINITY) << " |\n";
      }
    }
  }
  return out.str();
}

}  // namespace hayride
