#include "farm/economy_table.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "economy/city_setting.h"
#include "economy/store_setting.h"
#include "farm/game_farm.h"

namespace hayride {

namespace {

// Whole numbers with thousands separators: 1,250,000.
std::string Number(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// Seconds as a short duration: 45 s, 12 min, 3.5 h.
std::string Duration(double seconds) {
  if (!std::isfinite(seconds)) return "never";
  char buf[32];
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
  int64_t perCycle;
  int64_t perSecond;  // as the farm sums it (truncated per kind): offline income, city activation
  double rate;        // gold per second the income timers really pay
};

// The figures of a kind at every count, as the farm pays them (no boosts, no skin bonuses).
std::vector<Row> Rows(const FarmAnimal& a, float farmMulti) {
  std::vector<Row> rows;
  int64_t total = 0;
  for (int n = 1; n <= a.countMax; ++n) {
    Row r;
    r.count = n;
    r.unitPrice = static_cast<int64_t>(AbsProductExchange::CalcRealPrice(a, n));
    total += r.unitPrice;
    r.totalPrice = total;
    r.perCycle = static_cast<int64_t>(a.income * GameFarm::CalcIncomeIncrease(a, n) * farmMulti);
    r.perSecond = static_cast<int64_t>(static_cast<float>(r.perCycle) / static_cast<float>(a.incomeCycle));
    r.rate = static_cast<double>(r.perCycle) / a.incomeCycle;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

std::string BuildEconomyTable(const GoldStoreSetting& store, const CitySetting& cities,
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

  for (const CityData& city : cities.citys) {
    const FarmSetting& farm = city.farm;
    out << "\n## City " << city.id << ": " << show(city.name) << "\n\n"
        << "Farm multiplier " << farm.IncomeMulti << "; offline income paid for " << farm.offlineDurationLimitMin
        << " s to " << Duration(farm.offlineDurationLimitMax) << " away.\n\n"
        << "| Kind | Unlocks at level | Cycle | First animal | Earns (1) | Pays back | Full pen | Cost of a full pen | Earns (full) |\n"
        << "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (int id : farm.AnimalIDs) {
      if (id < 0 || id >= static_cast<int>(store.farmAnimal.size())) {
        out << "| animal " << id << " is not in the store | | | | | | | | |\n";
        continue;
      }
      const FarmAnimal& a = store.farmAnimal[static_cast<size_t>(id)];
      const std::vector<Row> rows = Rows(a, farm.IncomeMulti);
      if (rows.empty()) continue;
      const Row& first = rows.front();
      const Row& full = rows.back();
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
