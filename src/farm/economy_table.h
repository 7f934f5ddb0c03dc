// The farm economy as a designer reads it: for every city's farm and every animal kind, the price
// of each further animal and what the kind earns at each count, computed by the game's own rules
// from the store and city settings. docs/economy.md is this text.
#pragma once

#include <functional>
#include <string>

namespace hayride {

struct CitySetting;
struct GoldStoreSetting;

// Localised display name of a key; an empty function shows the keys themselves.
using EconomyNameLookup = std::function<std::string(const std::string& key)>;

// Markdown: a summary per city (first price, earnings of one animal, cost and earnings of a full
// pen) and a table per kind with one row per count owned. Income is shown without boosts or skin
// bonuses, with the farm's own multiplier.
std::string BuildEconomyTable(const GoldStoreSetting& store, const CitySetting& cities,
                              const EconomyNameLookup& name = {});

}  // namespace hayride
