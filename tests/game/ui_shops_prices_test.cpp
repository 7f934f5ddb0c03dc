// The shops' prices against what a player can earn: every diamond price is within the diamonds
// of a first pass through the first city (its levels, every check-in prize, the gold turned into
// diamonds on leaving it), and every gold price within the gold the first city's farm pays
// before its collection is complete. A price above that is one the player meets but cannot pay.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/setting_mananger.h"
#include "core/settings/game_setting.h"
#include "core/settings/prize_settings.h"
#include "economy/product.h"
#include "economy/store_setting.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "farm/economy_table.h"

namespace hayride {
namespace {

class ShopPricesTest : public ::hayride::testing_support::ProcessStateTest {};

TEST_F(ShopPricesTest, EveryPriceAPlayerMeetsIsWithinTheFirstCitysEarnings) {
  hr::Resources::SetRoot(HAYRIDE_SOURCE_DIR "/assets");
  auto* mgr = hr::Node::Create("Settings")->AddComponent<SettingMananger>();
  std::string error;
  ASSERT_TRUE(LoadGameSettings(*mgr, error)) << error;
  const GoldStoreSetting& store = *mgr->goldStoreSetting;
  const GameSetting& game = *mgr->gameSetting;
  const std::vector<EconomyWalkCity> walk = WalkTheEconomy(store, *mgr->citySetting, game);
  ASSERT_FALSE(walk.empty());
  ASSERT_TRUE(walk[0].deadEnd.empty()) << walk[0].deadEnd;

  int64_t checkInDiamonds = 0;
  for (const Prize& p : game.checkInSetting.prizes)
    if (p.type == Prize::PrizeType::Diamond) checkInDiamonds += p.count;
  const int64_t diamonds = walk[0].levelDiamonds + walk[0].diamondsForTheGold + checkInDiamonds;
  const int64_t gold = walk[0].spent;

  struct Priced {
    std::string what;
    CurrencyType currency;
    double price;
  };
  std::vector<Priced> prices;
  auto add = [&prices](const std::string& what, const GameProduct& p, double price) {
    prices.push_back({what, p.currency, price});
  };
  for (const CarSkin& p : store.carSkins) add("truck skin " + std::to_string(p.id), p, p.price);
  for (const CharacterSkin& p : store.CharacterSkins) add("character skin " + std::to_string(p.id), p, p.price);
  for (const IncomeProduct& p : store.IncomeProducts) add("income pack " + std::to_string(p.id), p, p.price);
  for (const CarLevelData& p : store.carLevel) add("truck level " + std::to_string(p.id), p, p.price);
  for (const SkillProduct& w : store.skills)
    for (int level = 2; level <= w.sizeProduct.countMax; ++level) {
      add("weapon " + std::to_string(w.id) + " size " + std::to_string(level), w.sizeProduct,
          AbsProductExchange::CalcRealPrice(w.sizeProduct, level));
      if (level <= w.durationProduct.countMax)
        add("weapon " + std::to_string(w.id) + " duration " + std::to_string(level), w.durationProduct,
            AbsProductExchange::CalcRealPrice(w.durationProduct, level));
    }
  ASSERT_FALSE(prices.empty());
  for (const Priced& p : prices) {
    EXPECT_GE(p.price, 0) << p.what;
    if (p.currency == CurrencyType::Diamond)
      EXPECT_LE(p.price, static_cast<double>(diamonds)) << p.what << " costs more diamonds than the first city pays";
    else
      EXPECT_LE(p.price, static_cast<double>(gold)) << p.what << " costs more gold than the first city's farm pays";
  }
}

}  // namespace
}  // namespace hayride
