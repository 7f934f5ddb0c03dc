// The farm economy as a designer reads it: for every city's farm and every animal kind, the price
// of each further animal and what the kind earns at each count, computed by the game's own rules
// from the store and city settings. docs/economy.md is this text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hayride {

struct CitySetting;
struct GameSetting;
struct GoldStoreSetting;

// Localised display name of a key; an empty function shows the keys themselves.
using EconomyNameLookup = std::function<std::string(const std::string& key)>;

// A player's walk through the farms: in each city, buy the animal that pays itself back soonest
// (among the kinds the collection still needs, or in the last city among every pen not full),
// waiting on the farm's income when the gold is short; leave a city when its collection is
// complete, converting the gold to diamonds as the activation does and starting the next city
// with NewCityGold. Levels are taken as played in between (they pay diamonds, not gold).
struct EconomyWalkCity {
  int city = 0;
  int64_t arrivalGold = 0;
  double arrival = 0;            // seconds since the first launch
  double firstAnimalWait = 0;    // from arrival to the first animal
  double lastFirstAnimal = 0;    // from arrival to the first animal of the city's last kind
  double done = 0;               // from arrival to the collection complete (last city: every pen full)
  double longestWait = 0;        // the longest single wait for gold
  int purchases = 0;
  int64_t spent = 0;
  int64_t incomeWhenDone = 0;    // per second, as the farm counts it
  int64_t goldWhenDone = 0;
  int diamondsForTheGold = 0;    // what activating the next city pays (0 for the last city)
  int64_t levelDiamonds = 0;     // a first pass through the city's levels, every one perfect
  std::string deadEnd;           // empty, or the purchase the walk could never make
};

std::vector<EconomyWalkCity> WalkTheEconomy(const GoldStoreSetting& store, const CitySetting& cities,
                                            const GameSetting& game);

// Markdown: the walk above, then a summary per city (first price, earnings of one animal, cost and earnings of a full
// pen) and a table per kind with one row per count owned. Income is shown without boosts or skin
// bonuses, with the farm's own multiplier.
std::string BuildEconomyTable(const GoldStoreSetting& store, const CitySetting& cities, const GameSetting& game,
                              const EconomyNameLookup& name = {});

}  // namespace hayride
