/*
 * Lets scripts read the shop state and set the player's balances. The `shop` provider gathers
 * owned items, levels, bonuses and the shown panels into one JSON object each time a snapshot is
 * taken, while `wallet` writes both balances and then refreshes the panels that show them. Parts
 * whose source is absent come out as null, so a script finds the same top-level keys whichever
 * screen is open. Amounts go through ParseAmount twice with the same limits, in the command's
 * check and again in its handler.
 */
#include "app/shop_commands.h"

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "core/game_main.h"
#include "data/user_data.h"
#include "economy/attribute.h"
#include "ui/home_panel.h"
#include "ui/shop_helpers.h"
#include "ui/truck_panel.h"
#include "ui/weapon_panel.h"

namespace hayride {

namespace {

using J = nlohmann::ordered_json;

// A float such as 0.15f widens to about 0.150000006; scaling gives 150 after rounding, and 150 /
// 1000 prints as 0.15, which a script can compare as text.
double Round3(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

template <class V>
J OwnedIds(const IntMap<V>& map) {
  // Starting from an explicit array makes an empty map come out as [] and not as null.
  J ids = J::array();
  for (const auto& [id, value] : map) ids.push_back(id);
  return ids;
}

// The player's shop state, and what the open shop screens show.
J ShopState(GameMain& root) {
  const UserData& user = *root.GetUserData();
  J s;
  J screens = J::array();
  for (const char* name : {"HomePanel", "WeaponPanel", "TruckPanel"})
    if (ShownPanelNamed(name)) screens.push_back(name);
  s["screens"] = screens;
  auto* home = dynamic_cast<HomePanel*>(ShownPanelNamed("HomePanel"));
  // Null covers both a home panel that is not shown and one that has no current tab name.
  s["tab"] = home && !home->CurTabName().empty() ? J(home->CurTabName()) : J();
  s["changingTab"] = home && home->InTransition();
  J cells = J::object();
  if (home)
    for (const auto& [id, offer] : home->CellStates()) cells[std::to_string(id)] = offer;
  // JSON object keys are text, so cell ids are written as strings; with no home panel this is an
  // empty object.
  s["cells"] = cells;
  s["truckLevel"] = user.CarLevelId();
  s["truckSkin"] = user.CurCarSkinId();
  s["truckSkins"] = OwnedIds(user.CarSkin());
  s["roleSkin"] = user.CurCharacterSkinId();
  s["roleSkins"] = OwnedIds(user.CharacterSkin());
  s["weaponId"] = user.CurSkillId();
  J levels = J::object();
  // The order is size level, then duration level, so the path `shop.weaponLevels.3.0` reads the
  // size level of weapon 3.
  for (const auto& [id, lv] : user.SkillsLevel()) levels[std::to_string(id)] = J::array({lv.sizeLv, lv.durationLv});
  s["weaponLevels"] = levels;
  if (const GameAdditionalAttributes* a = root.AdditionalAttributes()) {
    s["bonus"] = {{"income", Round3(a->IncomeBonudsMulti)},        {"incomeSpeed", Round3(a->IncomeSpeedBonudsMulti)},
                  {"score", Round3(a->GameScoreBonudsMulti)},      {"animalScore", Round3(a->AnimalScoreBonudsMulti)},
                  {"diamond", Round3(a->GameDiamondBonudsMulti)}, {"hp", Round3(a->GameHpPunishMulti)}};
  } else {
    s["bonus"] = J();
  }
  // The cast gives null when the panel is not shown, and a missing button counts as one that
  // cannot be pressed.
  if (auto* weapon = dynamic_cast<WeaponPanel*>(ShownPanelNamed("WeaponPanel"))) {
    s["weaponScreen"] = {{"size", weapon->SizeLevelText()},
                         {"sizePrice", weapon->SizePriceText()},
                         {"duration", weapon->DurationLevelText()},
                         {"durationPrice", weapon->DurationPriceText()},
                         {"canSize", weapon->btnUpgradeSize() && weapon->btnUpgradeSize()->IsInteractableSelf()},
                         {"canDuration", weapon->btnUpgradeDuration() && weapon->btnUpgradeDuration()->IsInteractableSelf()}};
  } else {
    s["weaponScreen"] = J();
  }
  if (auto* truck = dynamic_cast<TruckPanel*>(ShownPanelNamed("TruckPanel"))) {
    s["truckScreen"] = {{"level", truck->LevelText()},
                        {"price", truck->PriceText()},
                        {"canUpgrade", truck->btnUpgradeTruck() && truck->btnUpgradeTruck()->IsInteractableSelf()}};
  } else {
    s["truckScreen"] = J();
  }
  return s;
}

// Accepts a whole decimal number from 0 to `max` and leaves `out` untouched on failure. "12x"
// fails because parsing stops before the end of the text. A number too long for 64 bits is clamped
// by strtoll to its largest value, which the test against `max` then rejects.
bool ParseAmount(const std::string& text, int64_t max, int64_t& out) {
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || !end || *end != '\0' || v < 0 || v > max) return false;
  out = v;
  return true;
}

// This limit keeps the narrowing to int32_t in the `wallet` handler lossless.
constexpr int64_t kMaxDiamonds = std::numeric_limits<int32_t>::max();
// Whole numbers up to 2^53 are exact in a double, so a balance within this limit survives a reader
// that keeps JSON numbers as doubles.
constexpr int64_t kMaxGold = int64_t{1} << 53;

}  // namespace

void RegisterShopCommands() {
  StateFields::Register("shop", [](J& out) {
    // The root is looked up at each snapshot, so registration may come before the game has
    // started; until then the field is null.
    GameMain* root = GameMain::instance();
    out = root ? ShopState(*root) : J();
  });

  ScriptCommands::Register(
      "wallet",
      {.minArgs = 2,
       .maxArgs = 2,
       .usage = "wallet GOLD DIAMONDS",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             GameMain* root = GameMain::instance();
             if (!root) {
               // Fail only marks the failure, so the handler has to return by itself.
               ctx.Fail("the game has not started");
               return;
             }
             // The results of parsing are not tested here because the check has already accepted
             // the same arguments against the same limits.
             int64_t gold = 0, diamonds = 0;
             ParseAmount(args[0], kMaxGold, gold);
             ParseAmount(args[1], kMaxDiamonds, diamonds);
             UserData& user = *root->GetUserData();
             user.SetGold(gold);
             user.SetDiamond(static_cast<int32_t>(diamonds));
             // Panels are refreshed after both setters, so they redraw with the new balances.
             RefreshShownPanel("GoldPanel");
             if (MainPanel* main = ShownMainMenu()) {
               main->RefreshGold();
               main->RefreshDiamond();
             }
           },
       .check = [](const ScriptArgs& args) -> std::string {
         // `v` only receives the parsed value; the check is after the verdict. `wallet -5 0` is
         // turned down here, while the script is parsed.
         int64_t v = 0;
         if (!ParseAmount(args[0], kMaxGold, v)) return "expected GOLD from 0 to 2^53, got " + args[0];
         if (!ParseAmount(args[1], kMaxDiamonds, v)) return "expected DIAMONDS from 0 to 2^31-1, got " + args[1];
         return {};
       },
       .help = "set the player's gold and diamonds (saved at once), to try the shops with a known balance"});
}

}  // namespace hayride
