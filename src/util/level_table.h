// The designers' table of the level ramp (docs/levels.md): every level's settings at a glance
// next to how the bot fares on it (runs, passes, average grade), written by tools/level_ramp.cpp.
//
// Each row ends with the level's key, a hash of its settings, so a level that changed after it
// was measured is caught: rebuilding the table from the current settings with the committed
// measurements (matched by key) leaves its measurement out, and the text no longer matches.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hayride {

// How the bot did on one level.
struct LevelMeasure {
  int runs = 0;
  int passed = 0;
  double avgGrade = 0;  // stars 0..3 averaged over every run; a lost run counts 0
  bool operator==(const LevelMeasure&) const = default;
};

// One city's levels as written in its settings file.
struct LevelTableCity {
  std::string name;      // shown in the heading
  nlohmann::json levels; // the file's "levels" array
};

struct LevelTableInput {
  std::vector<LevelTableCity> cities;
  // Display name of an item type ("Enemy1" → "Chicken", "SlowProp" → "Slow").
  std::function<std::string(const std::string& type)> itemName;
};

// The production cities of the assets folder `assets` (settings/city.json and the level files it
// names), with English names for the cities and the items. Empty, with `error` set, when a file
// cannot be read.
LevelTableInput LoadLevelTableInput(const std::string& assets, std::string& error);

// 8 hex digits identifying a level's settings.
std::string LevelKey(const nlohmann::json& level);

// The measurements found in a table, by level key.
std::map<std::string, LevelMeasure> ParseLevelMeasures(std::string_view table);

// The whole document. Levels without a measurement under their key show "—".
std::string BuildLevelTable(const LevelTableInput& input, const std::map<std::string, LevelMeasure>& measures);

// Letter of a grade value rounded to the nearest (0 C, 1 B, 2 A, 3 S).
const char* GradeLetter(double grade);

}  // namespace hayride
