#include "util/level_table.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace hayride {

namespace {

constexpr std::string_view kNone = "—";

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Number(const nlohmann::json& v, int decimals) {
  if (!v.is_number()) return std::string(kNone);
  return Fixed(v.get<double>(), decimals);
}

// Distinct display names of a list of items, in list order.
std::string Names(const nlohmann::json& items, const std::function<std::string(const std::string&)>& name) {
  if (!items.is_array() || items.empty()) return std::string(kNone);
  std::vector<std::string> seen;
  for (const auto& item : items) {
    if (!item.is_object() || !item.contains("type") || !item["type"].is_string()) continue;
    std::string n = name ? name(item["type"].get<std::string>()) : item["type"].get<std::string>();
    bool dup = false;
    for (const auto& s : seen) dup |= s == n;
    if (!dup) seen.push_back(n);
  }
  std::string out;
  for (const auto& s : seen) out += (out.empty() ? "" : ", ") + s;
  return out.empty() ? std::string(kNone) : out;
}

std::vector<std::string> Cells(std::string_view row) {
  std::vector<std::string> cells;
  if (row.size() < 2 || row.front() != '|') return cells;
  size_t start = 1;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] != '|') continue;
    std::string cell(row.substr(start, i - start));
    size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
    cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    start = i + 1;
  }
  return cells;
}

bool IsKey(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool ReadJson(const std::string& path, nlohmann::json& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  out = nlohmann::json::parse(in, nullptr, false);
  if (out.is_discarded()) {
    error = path + ": not valid JSON";
    return false;
  }
  return true;
}

}  // namespace

LevelTableInput LoadLevelTableInput(const std::string& assets, std::string& error) {
  LevelTableInput input;
  nlohmann::json cities, en, items;
  if (!ReadJson(assets + "/settings/city.json", cities, error) || !ReadJson(assets + "/localization/en.json", en, error) ||
      !ReadJson(assets + "/settings/items.json", items, error))
    return {};
  const nlohmann::json texts = en.value("texts", nlohmann::json::object());
  auto text = [texts](const std::string& key) {
    auto it = texts.find(key);
    return it != texts.end() && it->is_string() ? it->get<std::string>() : key;
  };
  std::map<std::string, std::string> names = {
      {"SlowProp", "Slow"}, {"ResuceProp", "Rescue"}, {"BombProp", "Bomb"}, {"DoubleBonus", "Double score"}};
  const nlohmann::json enemies = items.value("enemys", nlohmann::json::array());
  for (size_t i = 0; i < enemies.size(); ++i) {
    const std::string type = "Enemy" + std::to_string(i + 1);
    const nlohmann::json& e = enemies[i];
    names[type] = e.contains("ProductId") && e["ProductId"].is_number_integer()
                      ? text("product.animal." + std::to_string(e["ProductId"].get<int>()))
                      : type;
  }
  input.itemName = [names](const std::string& type) {
    auto it = names.find(type);
    return it == names.end() ? type : it->second;
  };
  for (const auto& city : cities.value("citys", nlohmann::json::array())) {
    LevelTableCity c;
    c.name = text(city.value("name", std::string()));
    nlohmann::json levels;
    if (!ReadJson(assets + "/" + city.value("levelSetting", std::string()), levels, error)) return {};
    c.levels = levels.value("levels", nlohmann::json::array());
    input.cities.push_back(std::move(c));
  }
  if (input.cities.empty()) error = assets + "/settings/city.json: no cities";
  return input;
}

const char* GradeLetter(double grade) {
  static const char* letters[] = {"C", "B", "A", "S"};
  long g = std::lround(grade);
  if (g < 0) g = 0;
  if (g > 3) g = 3;
  return letters[g];
}

std::string LevelKey(const nlohmann::json& level) {
  // FNV-1a over the settings as JSON with sorted keys.
  const std::string text = level.dump();
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", h);
  return buf;
}

std::map<std::string, LevelMeasure> ParseLevelMeasures(std::string_view table) {
  std::map<std::string, LevelMeasure> out;
  size_t pos = 0;
  while (pos < table.size()) {
    size_t end = table.find('\n', pos);
    if (end == std::string_view::npos) end = table.size();
    std::vector<std::string> cells = Cells(table.substr(pos, end - pos));
    pos = end + 1;
    // ... | Runs | Passed | Avg grade | Key |
    if (cells.size() < 3 || !IsKey(cells.back())) continue;
    const std::string& passed = cells[cells.size() - 3];
    const std::string& grade = cells[cells.size() - 2];
    LevelMeasure m;
    int n = 0, of = 0;
    if (std::sscanf(passed.c_str(), "%d/%d", &n, &of) != 2 || of <= 0) continue;
    double g = 0;
    if (std::sscanf(grade.c_str(), "%lf", &g) != 1) continue;
    m.runs = of;
    m.passed = n;
    m.avgGrade = g;
    out[cells.back()] = m;
  }
  return out;
}

std::string BuildLevelTable(const LevelTableInput& input, const std::map<std::string, LevelMeasure>& measures) {
  std::ostringstream o;
  o << "# Levels\n\n"
       "Written by `build/hayride-levels` (tools/level_ramp.cpp): the bot plays every level with many\n"
       "seeds, on an empty farm, driving the truck of a player who upgrades it every other level\n"
       "(truck level = level index / 2 in the first city, the best truck from the second city on).\n"
       "Do not edit by hand; after changing levels run the tool again.\n\n"
       "- **Passed**: runs that ended with hit points left, of all runs.\n"
       "- **Avg grade**: stars (C 0, B 1, A 2, S 3) averaged over every run, a lost run counting 0.\n"
       "- **Danger at**: play time of the dangerous-time spawn pause.\n"
       "- **Key**: a hash of the level's settings; a measurement belongs to the key it was made under.\n"
       "- Every fifth level (5, 10, ... 30) ends with the boss.\n";
  for (size_t c = 0; c < input.cities.size(); ++c) {
    const LevelTableCity& city = input.cities[c];
    o << "\n## " << city.name << " (city " << c << ")\n\n"
      << "| Level | Time s | Expected score | Interval s | Chance | Animals | Power-ups | Danger at | Passed | Avg grade | Key |\n"
      << "|---|---:|---:|---:|---:|---|---|---:|---:|---:|---|\n";
    if (!city.levels.is_array()) continue;
    for (size_t i = 0; i < city.levels.size(); ++i) {
      const nlohmann::json& l = city.levels[i];
      const std::string key = LevelKey(l);
      std::string name = l.contains("name") && l["name"].is_string() ? l["name"].get<std::string>() : std::to_string(i + 1);
      std::string danger = std::string(kNone);
      if (l.contains("DangerousTime") && l["DangerousTime"].is_number() && l["DangerousTime"].get<double>() > 0)
        danger = Fixed(l["DangerousTime"].get<double>(), 0) + " s";
      std::string passed = std::string(kNone), grade = std::string(kNone);
      if (auto it = measures.find(key); it != measures.end() && it->second.runs > 0) {
        const LevelMeasure& m = it->second;
        passed = std::to_string(m.passed) + "/" + std::to_string(m.runs) + " (" +
                 Fixed(100.0 * m.passed / m.runs, 0) + " %)";
        // Rounded once, so the number and the letter agree with what a reader of the table gets.
        const double g = std::round(m.avgGrade * 100) / 100;
        grade = Fixed(g, 2) + " (" + GradeLetter(g) + ")";
      }
      o << "| " << name << " | " << Number(l.value("TotalTime", nlohmann::json()), 0) << " | "
        << Number(l.value("ExpectScore", nlohmann::json()), 0) << " | " << Number(l.value("Interval", nlohmann::json()), 2)
        << " | " << Number(l.value("Probability", nlohmann::json()), 2) << " | "
        << Names(l.value("Items", nlohmann::json()), input.itemName) << " | "
        << Names(l.value("propItems", nlohmann::json()), input.itemName) << " | " << danger << " | " << passed
        << " | " << grade << " | " << key << " |\n";
    }
  }
  return o.str();
}

}  // namespace hayride
