// The store: price factors, purchases against the real preferences store (balances read back
// from its table), the lookups' errors, the skins' bonuses, and the authored store content.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/discount_helper.h"
#include "economy/product.h"
#include "economy_store_fixture.h"
#include "engine/resources.h"

namespace hayride::testing_store {
namespace {

// The macro has to expand to a string literal, because the path is built by joining adjacent
// literals at compile time. StoreContentTest sets it as the resource root.
constexpr const char* kAssets = HAYRIDE_SOURCE_DIR "/assets";

// --- price factors ---------------------------------------------------------------------------

constexpr float kMaxFloat = std::numeric_limits<float>::max();

// One row of the factor table. The product comes from a factory, so a row can stay a one-line
// expression although the products have different types, and the loop builds a fresh object for
// the row it is checking.
struct FactorCase {
  const char* what;
  std::function<std::unique_ptr<GameProduct>()> make;
  int whichNum;
  float factor;
};

// Builds an animal with a base price of 100, so an expected factor reads directly as a percentage
// of the base: 1.21 means a price of 121.
std::unique_ptr<GameProduct> Animal(float priceMulitple, int countMax, hr::Curve curve) {
  auto a = std::make_unique<FarmAnimal>();
  a->price = 100;
  a->priceMulitple = priceMulitple;
  a->countMax = countMax;
  a->priceCurve = std::move(curve);
  return a;
}

// Templated because the size and the duration track take the same four fields but are separate
// types. Both take a CurveRange where an animal takes a plain Curve.
template <class Track>
std::unique_ptr<GameProduct> UpgradeTrack(float priceMulitple, int countMax, CurveRange curve) {
  auto t = std::make_unique<Track>();
  t->price = 100;
  t->priceMulitple = priceMulitple;
  t->countMax = countMax;
  t->priceCurve = std::move(curve);
  return t;
}

// Covers the unit factor of each product kind first, then the real price made from it, including
// the two ends where floating point would misbehave: a zero base price and a factor too large for
// a float.
TEST(EconomyPriceTest, EachKindPricesItsNthUnit) {
  // Gives 0.2 at 0.3 and 0.4 at 0.6: the curve is read at n / countMax, a float division.
  const hr::Curve rising = hr::Curve::Linear(0, 0, 0.6f, 0.4f);
  // The growing kinds follow (1 + priceMulitple × curve) to the power n − 1. The third animal
  // reads the curve at 3 / 10, gets 0.2, and so costs (1 + 0.5 × 0.2)² = 1.21 times the base. At 6
  // / 10 the curve gives 0.4, hence 1.4 to the fifth. A seed's factor is n itself, and the
  // remaining kinds stay at 1.
  const FactorCase cases[] = {
      {"animal, first unit", [&] { return Animal(0.5f, 10, rising); }, 1, 1.0f},
      {"animal, third unit", [&] { return Animal(0.5f, 10, rising); }, 3, 1.21f},
      {"animal, curve at 6/10", [&] { return Animal(1.0f, 10, rising); }, 6, std::pow(1.4f, 5.0f)},
      {"size track, flat curve", [] { return UpgradeTrack<SkillSizeProduct>(0.35f, 10, CurveRange::FromConstant(1)); }, 3,
       1.35f * 1.35f},
      {"size track, curve at 5/10",
       [] { return UpgradeTrack<SkillSizeProduct>(0.4f, 10, CurveRange::FromCurve(hr::Curve::Linear(0, 0, 1, 1))); }, 5,
       std::pow(1.2f, 4.0f)},
      {"duration track, curve at 5/10",
       [] { return UpgradeTrack<SkillDurationProduct>(0.4f, 10, CurveRange::FromCurve(hr::Curve::Linear(0, 0, 1, 1))); },
       5, std::pow(1.2f, 4.0f)},
      {"seed", [] { return std::make_unique<AnimalSeed>(); }, 4, 4.0f},
      {"truck level", [] { return std::make_unique<CarLevel>(); }, 7, 1.0f},
      {"truck skin", [] { return std::make_unique<CarSkin>(); }, 7, 1.0f},
      {"income pack", [] { return std::make_unique<IncomeProduct>(); }, 7, 1.0f},
      // Far past any pen or track the factor is held at the largest float instead of infinity.
      {"animal, 2^999", [] { return Animal(1.0f, 10, hr::Curve::Constant(1)); }, 1000, kMaxFloat},
      {"size track, 2^999", [] { return UpgradeTrack<SkillSizeProduct>(1.0f, 10, CurveRange::FromConstant(1)); }, 1000,
       kMaxFloat},
  };
  for (const FactorCase& c : cases) {
    std::unique_ptr<GameProduct> p = c.make();
    // The tolerance also works for the two capped rows: the largest float minus itself is 0, while
    // an infinite factor would differ by infinity and fail.
    EXPECT_NEAR(p->GetDiscount_WhichNum(c.whichNum), c.factor, 1e-4f) << c.what;
    // The factor by amount bought stays 1 for all kinds in the table, so a price here depends on
    // which unit is bought and not on how many are bought at once.
    EXPECT_EQ(p->GetDiscount_BuyCount(c.whichNum), 1.0f) << c.what;
  }
  // The worked example: a third chicken of price 100 costs 121.
  EXPECT_NEAR(AbsProductExchange::CalcRealPrice(*Animal(0.5f, 10, rising), 3), 121.0f, 1e-3f);
  // A seed's factor equals the unit number, so the fourth seed at a base of 30 costs 30 × 4 = 120.
  auto seed = std::make_unique<AnimalSeed>();
  seed->price = 30;
  EXPECT_FLOAT_EQ(AbsProductExchange::CalcRealPrice(*seed, 4), 120.0f);
  // A free upgrade stays free however far its factor has grown (0 × infinity would be NaN).
  auto free = UpgradeTrack<SkillDurationProduct>(1.0f, 10, CurveRange::FromConstant(1));
  free->price = 0;
  EXPECT_EQ(AbsProductExchange::CalcRealPrice(*free, 1000), 0.0f);
  // The factor is already the largest float, so multiplying by the base of 100 would overflow
  // again. The expected value shows that the finished price is capped as well, not just the
  // factor.
  auto dear = Animal(1.0f, 10, hr::Curve::Constant(1));
  EXPECT_EQ(AbsProductExchange::CalcRealPrice(*dear, 1000), kMaxFloat);
}

// With a step of 0.5, the linear form adds per unit, 1 + 0.5 × 2 = 2 for the third, while the
// increasing form compounds, 1.5² = 2.25. Both start at exactly 1, so a first unit costs its base
// price.
TEST(EconomyPriceTest, DiscountHelperFormulas) {
  EXPECT_FLOAT_EQ(DiscountHelper::LinearDiscount(0.5f, 1), 1.0f);
  EXPECT_FLOAT_EQ(DiscountHelper::LinearDiscount(0.5f, 3), 2.0f);
  EXPECT_FLOAT_EQ(DiscountHelper::IncreaseDiscount(0.5f, 1), 1.0f);
  EXPECT_FLOAT_EQ(DiscountHelper::IncreaseDiscount(0.5f, 3), 2.25f);
}

// --- paying --------------------------------------------------------------------------------

// A product whose n-th unit costs exactly price × factor.
class PricedAt : public GameProduct {
 public:
  // Takes currency, base price and factor directly, which lets a table row produce prices that no
  // sensible curve would give: fractions, infinity, negatives and NaN.
  PricedAt(CurrencyType c, int p, float f) : factor(f) {
    currency = c;
    price = p;
  }
  // Ignores the unit number, so the unit passed to BuyProduct has no influence on the price under
  // test.
  float GetDiscount_WhichNum(int) const override { return factor; }
  float factor;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int64_t kMaxGold = std::numeric_limits<int64_t>::max();

// One purchase with the balances expected after it. There is no column for the diamonds before it,
// since the loop starts every row with 30.
struct PayCase {
  const char* what;
  CurrencyType currency;
  int price;
  float factor;
  int64_t gold;  // balance before
  StoreReceipt receipt;
  int64_t goldAfter;
  int diamondAfter;
};

using EconomyBuyTest = StoreFixture;

// The price is compared before it is truncated: 1000 × 0.5005 = 500.5 is refused with 500 gold,
// although 500 would be the amount taken. Once accepted, the fraction is dropped in the player's
// favour, so 999 × 0.1 = 99.9 takes 99 and leaves 401.
TEST_F(EconomyBuyTest, PaysThePriceTruncatedOnlyWhenItIsNotAboveTheBalance) {
  // The large rows rule out comparing in floating point. As a float, 99,999,999 rounds to
  // 100,000,000, and 2^60 − 1 becomes 2^60 even in a double, so either balance would wrongly seem
  // sufficient. An infinite price counts as unaffordable, while a negative or NaN price is
  // answered with idError.
  const PayCase cases[] = {
      {"exactly the balance", CurrencyType::Gold, 1000, 0.5f, 500, StoreReceipt::successed, 0, 30},
      {"half a coin over", CurrencyType::Gold, 1000, 0.5005f, 500, StoreReceipt::notEnoughGold, 500, 30},
      {"99.9 takes 99", CurrencyType::Gold, 999, 0.1f, 500, StoreReceipt::successed, 401, 30},
      {"diamonds: exactly the balance", CurrencyType::Diamond, 30, 1.0f, 500, StoreReceipt::successed, 500, 0},
      {"diamonds: one over", CurrencyType::Diamond, 31, 1.0f, 500, StoreReceipt::notEnoughGold, 500, 30},
      {"diamonds with less gold than the price", CurrencyType::Diamond, 20, 1.0f, 3, StoreReceipt::successed, 3, 10},
      {"diamonds: 19.5 takes 19", CurrencyType::Diamond, 39, 0.5f, 500, StoreReceipt::successed, 500, 11},
      // Balances a float cannot hold: a coin short must still be refused.
      {"a coin short of 100,000,000", CurrencyType::Gold, 100'000'000, 1.0f, 99'999'999, StoreReceipt::notEnoughGold,
       99'999'999, 30},
      {"100,000,000 exactly", CurrencyType::Gold, 100'000'000, 1.0f, 100'000'000, StoreReceipt::successed, 0, 30},
      {"a coin short of 2^60", CurrencyType::Gold, 1 << 30, 1073741824.0f, (int64_t{1} << 60) - 1,
       StoreReceipt::notEnoughGold, (int64_t{1} << 60) - 1, 30},
      {"a price grown past every balance", CurrencyType::Gold, 10, kInf, kMaxGold, StoreReceipt::notEnoughGold,
       kMaxGold, 30},
      // A faulty price curve neither pays the player nor takes an undefined amount.
      {"a price below zero", CurrencyType::Gold, 100, -1.0f, 500, StoreReceipt::idError, 500, 30},
      {"a price that is not a number", CurrencyType::Gold, 100, kNaN, 500, StoreReceipt::idError, 500, 30},
      {"diamonds: not a number", CurrencyType::Diamond, 10, kNaN, 500, StoreReceipt::idError, 500, 30},
  };
  for (const PayCase& c : cases) {
    // Both balances are written again for each row, because the rows share one user and a
    // successful purchase would otherwise change the start of the next.
    user_->SetGold(c.gold);
    user_->SetDiamond(30);
    PricedAt product(c.currency, c.price, c.factor);
    EXPECT_EQ(AbsProductExchange::BuyProduct(*user_, product, 1), c.receipt) << c.what;
    // Both balances are checked in every row, so a purchase that charged the wrong currency would
    // show up even if its receipt were right.
    EXPECT_EQ(StoredGold(), c.goldAfter) << c.what;
    EXPECT_EQ(StoredDiamond(), c.diamondAfter) << c.what;
  }
}

// --- store purchases -------------------------------------------------------------------------

using EconomyStoreTest = StoreFixture;

// The sizes are those of the test store: 6 truck levels, 3 truck skins, 12 animals, 2 weapons, 1
// income pack, 2 character skins and no seeds. Changing that store means changing them here and in
// the purchase table of the next test.
TEST_F(EconomyStoreTest, LookupsOutsideTheirListRaiseTheirMessage) {
  struct Case {
    std::function<void(int)> lookup;
    int size;
    const char* message;
  };
  GoldStore& store = Store();
  const Case cases[] = {
      {[&](int id) { store.GetCarProduct(id); }, 6, "car id is out of carlevel setting range"},
      {[&](int id) { store.GetSeedsProduct(id); }, 0, "seed id is out of animalSeed setting range"},
      {[&](int id) { store.GetCarSkinProduct(id); }, 3, "carSkin id is out of carSkins setting range"},
      {[&](int id) { store.GetFarmAnimal(id); }, 12, "farmAnimal id is out of carSkins setting range"},
      {[&](int id) { store.GetSkillProduct(id); }, 2, "SkillProduct id is out of carSkins setting range"},
      {[&](int id) { store.GetIncomeProduct(id); }, 1, "SkillProduct id is out of carSkins setting range"},
      {[&](int id) { store.GetCharacterSkin(id); }, 2, "SkillProduct id is out of carSkins setting range"},
  };
  for (const Case& c : cases) {
    // The two nearest invalid ids are tried, one below the list and one past its end. For the
    // empty seed list the second is 0, so an empty list has no valid id at all.
    for (int id : {-1, c.size}) {
      // Written as try and catch rather than EXPECT_THROW because the message is compared too. An
      // exception of another type is not caught here and fails the test.
      try {
        c.lookup(id);
        ADD_FAILURE() << c.message << ": id " << id << " was accepted";
      } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    // The last valid id must be accepted, which pins the limit from the inside. An empty list has
    // no such id and is skipped.
    if (c.size > 0) {
      EXPECT_NO_THROW(c.lookup(c.size - 1)) << c.message;
    }
  }
}

TEST_F(EconomyStoreTest, EveryPurchaseAnswersIdErrorForABadIdAndTakesNothing) {
  using Buy = StoreReceipt (GoldStore::*)(UserData&, int, int);
  // All eight purchases share one signature, so a pointer to the member function is enough to run
  // them through the same loop.
  struct Case {
    const char* what;
    Buy buy;
    int size;
  };
  const Case cases[] = {
      {"BuyCarLevel", &GoldStore::BuyCarLevel, 6},         {"BuyCarSkin", &GoldStore::BuyCarSkin, 3},
      {"BuyCharacterSkin", &GoldStore::BuyCharacterSkin, 2}, {"BuySkillSizeLv", &GoldStore::BuySkillSizeLv, 2},
      {"BuySkillDurationLv", &GoldStore::BuySkillDurationLv, 2}, {"BuyIncome", &GoldStore::BuyIncome, 1},
      {"BuyFarmAnimal", &GoldStore::BuyFarmAnimal, 12},     {"BuyAnimalSeed", &GoldStore::BuyAnimalSeed, 0},
  };
  // A copy of the entire stored table is taken, not just the balances, so a refused purchase that
  // wrote any row at all would make the later comparison fail.
  const auto before = DataStoreTest::Store();
  for (const Case& c : cases)
    for (int id : {-1, c.size}) EXPECT_EQ((Store().*c.buy)(*user_, id, 1), StoreReceipt::idError) << c.what << " " << id;
  EXPECT_EQ(DataStoreTest::Store(), before);
  EXPECT_TRUE(tracker_->events.empty());
}

// The user starts at truck level 3 with 500 gold. Buying the current level or a lower one is a
// repeat, and this is answered without charging.
TEST_F(EconomyStoreTest, TruckLevelAlreadyReachedIsARepeatAndTakesNoGold) {
  ASSERT_EQ(user_->CarLevelId(), 3);
  EXPECT_EQ(Store().BuyCarLevel(*user_, 3, 1), StoreReceipt::repeat);
  EXPECT_EQ(Store().BuyCarLevel(*user_, 2, 1), StoreReceipt::repeat);
  EXPECT_EQ(StoredGold(), 500);
  EXPECT_TRUE(tracker_->events.empty());

  // Level 4 costs 400, leaving 100. BuyCarLevel takes the gold and sends the event but does not
  // raise the level, so level 5 below is not a repeat either and fails on its price alone.
  EXPECT_EQ(Store().BuyCarLevel(*user_, 4, 1), StoreReceipt::successed);
  EXPECT_EQ(StoredGold(), 100);
  EXPECT_EQ(StoredRow("CarId"), "3");  // the caller raises the level
  EXPECT_EQ(Store().BuyCarLevel(*user_, 5, 1), StoreReceipt::notEnoughGold);
  // A single event for five attempts: repeats and refusals for lack of gold are not tracked.
  EXPECT_EQ(tracker_->events, std::vector<std::string>{"CarLv"});
}

// The balance is set to 0 on purpose. If the price were checked first, the finished size track
// would answer notEnoughGold; the limit receipt proves the order. The duration track, still at
// level 1, passes the limit and then fails on its price.
TEST_F(EconomyStoreTest, WeaponUpgradesStopAtTheirLimitBeforeAnyPriceCheck) {
  // Weapon 0 is owned at levels (1, 1); its tracks have 3 levels.
  user_->UpgradeSkillSize(0);
  user_->UpgradeSkillSize(0);
  user_->SetGold(0);
  EXPECT_EQ(Store().BuySkillSizeLv(*user_, 0, 4), StoreReceipt::limit);
  EXPECT_EQ(Store().BuySkillDurationLv(*user_, 0, 2), StoreReceipt::notEnoughGold);
  user_->SetGold(1000);
  EXPECT_EQ(Store().BuySkillDurationLv(*user_, 0, 2), StoreReceipt::successed);
  // The second duration level costs 150, so 1000 becomes 850.
  EXPECT_EQ(StoredGold(), 850);
  EXPECT_EQ(StoredRow("SkillsLevel"), R"({"0":{"sizeLv":3,"durationLv":1}})");  // the caller raises it
  // Weapon 1 is not owned: no level entry to check.
  EXPECT_EQ(Store().BuySkillSizeLv(*user_, 1, 1), StoreReceipt::idError);
  EXPECT_EQ(Store().BuySkillDurationLv(*user_, 1, 1), StoreReceipt::idError);
  EXPECT_EQ(StoredGold(), 850);
  // The number in the event is the weapon's id plus one, so weapon 0 is reported as 1.
  EXPECT_EQ(tracker_->events, std::vector<std::string>{"WeaponDurationLv_1"});
}

// The pack pays 600 seconds of the farm's income for 5 diamonds: at 12 gold per second that is
// 7200 gold on top of the starting 500, and the diamonds go from 30 to 25.
TEST_F(EconomyStoreTest, IncomePackPaysItsSecondsOfFarmIncome) {
  SetFarmIncome(12);
  EXPECT_EQ(Store().BuyIncome(*user_, 0, 1), StoreReceipt::successed);
  EXPECT_EQ(StoredDiamond(), 25);
  EXPECT_EQ(StoredGold(), 500 + 7200);
  EXPECT_EQ(shown_, std::vector<std::string>{"gold 7200"});
  EXPECT_EQ(tracker_->events, std::vector<std::string>{"IncomeProduct_1"});

  // One diamond less than the price. The receipt for too few diamonds is notEnoughGold as well, so
  // callers cannot tell the currency from it.
  user_->SetDiamond(4);
  EXPECT_EQ(Store().BuyIncome(*user_, 0, 1), StoreReceipt::notEnoughGold);
  EXPECT_EQ(StoredGold(), 7700);

  // A farm that earns nothing yet gives no gold, so the pack is refused and its diamonds kept.
  SetFarmIncome(0);
  user_->SetDiamond(30);
  EXPECT_EQ(Store().BuyIncome(*user_, 0, 1), StoreReceipt::limit);
  EXPECT_EQ(StoredDiamond(), 30);
  EXPECT_EQ(StoredGold(), 7700);
  EXPECT_EQ(shown_.size(), 1u) << "no pop-up of 0 gold";

  // A farm earning more than 600 seconds of it fit in the balance fills the balance.
  SetFarmIncome(std::numeric_limits<int64_t>::max() / 100);
  // The income is a hundredth of the largest balance, so 600 seconds of it is about six times what
  // an int64_t can hold. The sum has to be capped, since a wrapped value would come out as a wrong
  // balance.
  user_->SetDiamond(30);
  EXPECT_EQ(Store().BuyIncome(*user_, 0, 1), StoreReceipt::successed);
  EXPECT_EQ(StoredGold(), std::numeric_limits<int64_t>::max());
}

// Unlike truck levels and weapon upgrades, a skin purchase records the result itself: it pays,
// unlocks the skin and shows the pop-up. Truck skin 1 costs 400 gold, character skin 1 costs 300.
TEST_F(EconomyStoreTest, SkinPurchaseUnlocksAndShowsTheSkin) {
  EXPECT_EQ(Store().BuyCarSkin(*user_, 1, 1), StoreReceipt::successed);
  EXPECT_EQ(StoredGold(), 100);
  EXPECT_TRUE(user_->CarSkin().Contains(1));
  // The unlock must also reach the stored row, where the skin's id is a JSON key; checking the
  // user object alone would miss a lost write.
  EXPECT_NE(StoredRow("UnlockCarSkins").find("\"1\":"), std::string::npos);
  // Diamond-priced skin 2 costs 400 diamonds: refused, and not unlocked.
  EXPECT_EQ(Store().BuyCarSkin(*user_, 2, 1), StoreReceipt::notEnoughGold);
  EXPECT_FALSE(user_->CarSkin().Contains(2));
  EXPECT_EQ(Store().BuyCharacterSkin(*user_, 1, 1), StoreReceipt::notEnoughGold);
  user_->SetGold(300);
  EXPECT_EQ(Store().BuyCharacterSkin(*user_, 1, 1), StoreReceipt::successed);
  EXPECT_TRUE(user_->CharacterSkin().Contains(1));
  EXPECT_EQ(StoredGold(), 0);
  // Names are keys the tests' tables do not have, so the pop-up gets the empty text.
  EXPECT_EQ(shown_, (std::vector<std::string>{"common  twemoji/1f69a.svg", "common  "}));
  // Four attempts, two of them refused, leave two events and two pop-ups. The event numbers are
  // the skin id plus one.
  EXPECT_EQ(tracker_->events, (std::vector<std::string>{"CarSkin_Buy_2", "RoleSkin_Buy_2"}));
}

// The number is the animal's id plus one, padded to two digits: id 0 gives 01 and id 9 gives 10.
// The ids chosen cover both sides of the step to two digits. The first unit of each of these four
// kinds costs 50.
TEST_F(EconomyStoreTest, AnimalPurchaseEventsNumberTheKindWithTwoDigits) {
  user_->SetGold(100000);
  for (int id : {0, 4, 9, 11}) EXPECT_EQ(Store().BuyFarmAnimal(*user_, id, 1), StoreReceipt::successed);
  EXPECT_EQ(tracker_->events,
            (std::vector<std::string>{"ChickenCount_01", "ChickenCount_05", "ChickenCount_10", "ChickenCount_12"}));
  EXPECT_EQ(StoredGold(), 100000 - 4 * 50);
}

TEST_F(EconomyStoreTest, TheRootHandsOutTheStoreOfTheCurrentDataSet) {
  hr::Json testDoc = TestStoreJson();
  // Keeps two truck levels in the test document, so the number of levels tells which data set is
  // in use: 2 against the 6 of the production store.
  testDoc["carLevel"].erase(testDoc["carLevel"].begin() + 2, testDoc["carLevel"].end());
  auto testStore = ReadGoldStoreSetting(testDoc, "store_test.json");
  ASSERT_TRUE(testStore) << testStore.error;
  settings_->goldStoreSetting_test = testStore.value;

  GoldStore* production = root_->GetGoldStore();
  EXPECT_EQ(root_->GetGoldStore(), production);  // kept
  EXPECT_EQ(production->setting().carLevel.size(), 6u);
  // Switching the flag must take effect on the next call, even though the production store has
  // already been handed out and kept. Level 2 is then past the end of the shortened list.
  root_->isTest = true;
  EXPECT_EQ(&root_->GetGoldStore()->setting(), testStore.value.get());
  EXPECT_EQ(root_->GetCarLevel(2), nullptr);
  root_->isTest = false;
  EXPECT_EQ(root_->GetGoldStore()->setting().carLevel.size(), 6u);
}

// The root's lookup reports a bad id by returning null and logging an error, whereas the store's
// own lookup throws. Callers of this one have to check the pointer.
TEST_F(EconomyStoreTest, TruckLevelOfTheRoot) {
  const CarLevelData* level = root_->GetCarLevel(2);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->capacity, 12);
  EXPECT_EQ(root_->GetCarLevel(6), nullptr);
  EXPECT_EQ(root_->GetCarLevel(-1), nullptr);
  EXPECT_TRUE(Logged(hr::LogLevel::Error, "car id is out of setting"));
}

// --- skins and their bonuses -----------------------------------------------------------------

using AttributeSkinTest = StoreFixture;

// The multipliers are running sums, so changing skins has to subtract the old bonus before adding
// the new one. If the subtraction were missed, going from skin 0 to skin 2 would give 0.1 + 0.3 =
// 0.4 instead of 0.3.
TEST_F(AttributeSkinTest, ApplyingASkinSwapsItsBonusForThePreviousOne) {
  InitAdditionalAttribute(*root_);
  EXPECT_FLOAT_EQ(Attributes().IncomeBonudsMulti, 0.1f);
  EXPECT_FLOAT_EQ(Attributes().GameScoreBonudsMulti, 0.05f);

  // Unlocked directly rather than bought, so that the event list at the end holds nothing but the
  // uses.
  user_->UnlockCarSkin(1);
  user_->UnlockCarSkin(2);
  EXPECT_TRUE(root_->ApplyCarSkin(2));
  EXPECT_NEAR(Attributes().IncomeBonudsMulti, 0.3f, 1e-6f);  // 0.1 − 0.1 + 0.3
  EXPECT_EQ(StoredRow("CurCarSkinId"), "2");
  // Back and forth: still exactly one truck-skin bonus in force.
  EXPECT_TRUE(root_->ApplyCarSkin(1));
  EXPECT_TRUE(root_->ApplyCarSkin(0));
  EXPECT_TRUE(root_->ApplyCarSkin(2));
  // A tolerance is used because repeated adding and subtracting of floats leaves small rounding
  // differences.
  EXPECT_NEAR(Attributes().IncomeBonudsMulti, 0.3f, 1e-6f);
  EXPECT_EQ(root_->GetCurCarSkin(), &Store().GetCarSkinProduct(2));

  user_->UnlockCharacterSkin(1);
  EXPECT_TRUE(root_->ApplyCharacterSkin(1));
  EXPECT_NEAR(Attributes().GameScoreBonudsMulti, 0.25f, 1e-6f);
  EXPECT_EQ(StoredRow("CurCharacterSkinId"), "1");
  EXPECT_EQ(root_->GetCurCharacterSkin(), &Store().GetCharacterSkin(1));
  EXPECT_NEAR(Attributes().IncomeBonudsMulti, 0.3f, 1e-6f);  // the truck's bonus is untouched
  EXPECT_EQ(tracker_->events, (std::vector<std::string>{"CarSkin_Use_3", "CarSkin_Use_2", "CarSkin_Use_1",
                                                        "CarSkin_Use_3", "RoleSkin_Use_2"}));
}

TEST_F(AttributeSkinTest, RefusedSkinsChangeNothing) {
  InitAdditionalAttribute(*root_);
  // The snapshot is taken after the starting bonuses are in force, so what the comparison below
  // covers is the refused calls alone.
  const auto before = DataStoreTest::Store();
  EXPECT_FALSE(root_->ApplyCarSkin(0));        // already applied
  EXPECT_FALSE(root_->ApplyCarSkin(1));        // not unlocked
  EXPECT_FALSE(root_->ApplyCarSkin(7));        // no such product
  EXPECT_FALSE(root_->ApplyCharacterSkin(0));  // already applied
  EXPECT_FALSE(root_->ApplyCharacterSkin(1));  // not unlocked
  EXPECT_FLOAT_EQ(Attributes().IncomeBonudsMulti, 0.1f);
  EXPECT_FLOAT_EQ(Attributes().GameScoreBonudsMulti, 0.05f);
  EXPECT_EQ(DataStoreTest::Store(), before);
  EXPECT_TRUE(tracker_->events.empty());
}

// Checks that each type moves its own multiplier, in the right direction, and that BreakUp undoes
// Execute. The value 9 is not one of the named types and must fall back to the operator without
// effect, like none.
TEST(AttributeOperatorTest, InitBuildsTheOperatorOfItsType) {
  using Type = AdditionalAttributeItem::AttributeType;
  struct Case {
    Type type;
    // A pointer to a data member lets one loop read whichever multiplier the row is about.
    float GameAdditionalAttributes::*field;  // null: no multiplier moves
    float sign;                              // +1 raised by Execute, −1 lowered
  };
  const Case cases[] = {
      {Type::none, nullptr, 0},
      {Type::Income, &GameAdditionalAttributes::IncomeBonudsMulti, 1},
      {Type::IncomeSpeed, &GameAdditionalAttributes::IncomeSpeedBonudsMulti, 1},
      {Type::ScoreBonuds, &GameAdditionalAttributes::GameScoreBonudsMulti, 1},
      {Type::DiamondBonuds, &GameAdditionalAttributes::GameDiamondBonudsMulti, 1},
      {Type::HpPunishReduce, &GameAdditionalAttributes::GameHpPunishMulti, -1},
      {Type::AnimalScoreBonuds, &GameAdditionalAttributes::AnimalScoreBonudsMulti, 1},
      {static_cast<Type>(9), nullptr, 0},
  };
  for (const Case& c : cases) {
    AdditionalAttributeItem item;
    item.type = c.type;
    item.content = "key";
    // The second value is a decoy: the amount is the first entry, and a 7 turning up in any
    // multiplier would break the sum checked below.
    item.parms = {0.3f, 7.0f};
    item.Init();
    ASSERT_NE(item.AttributeOperator, nullptr);
    EXPECT_EQ(item.AttributeOperator->descriptionKey, "key");
    GameAdditionalAttributes a;
    item.AttributeOperator->Execute(a);
    const float all[] = {a.IncomeBonudsMulti,     a.IncomeSpeedBonudsMulti, a.GameScoreBonudsMulti,
                         a.AnimalScoreBonudsMulti, a.GameDiamondBonudsMulti, a.GameHpPunishMulti};
    float moved = 0;
    // Absolute values are summed so that a raised and a lowered multiplier cannot cancel out, and
    // so that the penalty reduction of −0.3 counts as 0.3.
    for (float v : all) moved += std::fabs(v);
    if (c.field) {
      EXPECT_FLOAT_EQ(a.*c.field, c.sign * 0.3f) << static_cast<int>(c.type);
      EXPECT_FLOAT_EQ(moved, 0.3f) << "only its own multiplier moves, type " << static_cast<int>(c.type);
    } else {
      EXPECT_EQ(moved, 0.0f) << static_cast<int>(c.type);
      EXPECT_NE(dynamic_cast<NoneAttOperator*>(item.AttributeOperator.get()), nullptr);
    }
    // The bonus is removed from the same attributes it was added to, which must bring the
    // multiplier back to 0.
    item.AttributeOperator->BreakUp(a);
    if (c.field) {
      EXPECT_FLOAT_EQ(a.*c.field, 0.0f) << static_cast<int>(c.type);
    }
  }
}

TEST(AttributeOperatorTest, HpPunishReduceMakesTheLossFactorSmaller) {
  HpPunishReduceAttOperator op;
  op.reduceMulti = 0.3f;
  GameAdditionalAttributes a;
  // The reduction is stored as a negative amount and applied as 1 + multiplier, so 0.3 leaves 70
  // percent of the loss.
  op.Execute(a);
  EXPECT_FLOAT_EQ(a.GameHpPunishMulti, -0.3f);
  EXPECT_FLOAT_EQ(1 + a.GameHpPunishMulti, 0.7f);
}

TEST(AttributeOperatorTest, DescriptionFillsTheAmountAsAPercentage) {
  LocalizationAsset asset;
  LocalizationKeyText table;
  // The table is filed under the manager's current language, so the lookup finds it whatever that
  // language is.
  table.language = LocalizationManager::instance().Language();
  table.texts = std::vector<KeyText>{{"attr.test", "Score +{0}%"}, {"plain", "No bonus"}};
  asset.LocalizationKeyTexts.push_back(table);
  LocalizationManager::instance().LoadLanguageData(asset);
  ScoreBonudsAttOperator op;
  op.bonudsMulti = 0.15f;
  op.descriptionKey = "attr.test";
  EXPECT_EQ(op.Description(), "Score +15%");
  HpPunishReduceAttOperator hp;
  hp.reduceMulti = 0.3f;
  hp.descriptionKey = "attr.test";
  // The text shows the positive 30, although the same operator lowers its multiplier by 0.3 when
  // executed.
  EXPECT_EQ(hp.Description(), "Score +30%");
  NoneAttOperator none;
  none.descriptionKey = "plain";
  EXPECT_EQ(none.Description(), "No bonus");
  // The manager is a process-wide singleton, so the test's table has to be dropped before another
  // test looks up a text.
  LocalizationManager::ResetInstance();
}

// --- the store settings ----------------------------------------------------------------------

TEST(StoreSettingTest, LoadingNumbersEveryListAndBuildsTheBonuses) {
  // Ids must equal list positions, because products are looked up by position while events and
  // unlock records are built from the id.
  std::shared_ptr<const GoldStoreSetting> s = TestStore();
  ASSERT_NE(s, nullptr);
  for (size_t i = 0; i < s->carLevel.size(); ++i) EXPECT_EQ(s->carLevel[i].id, static_cast<int>(i));
  for (size_t i = 0; i < s->farmAnimal.size(); ++i) EXPECT_EQ(s->farmAnimal[i].id, static_cast<int>(i));
  for (size_t i = 0; i < s->CharacterSkins.size(); ++i) {
    EXPECT_EQ(s->CharacterSkins[i].id, static_cast<int>(i));
    EXPECT_NE(s->CharacterSkins[i].attributeItem.AttributeOperator, nullptr);
  }
  EXPECT_EQ(s->carSkins[2].id, 2);
  EXPECT_NE(dynamic_cast<const IncomeAttOperator*>(s->carSkins[2].attributeItem.AttributeOperator.get()), nullptr);
  EXPECT_EQ(s->skills[1].id, 1);
  EXPECT_NE(s->skills[1].attributeItem.AttributeOperator, nullptr);
  EXPECT_TRUE(s->animalSeed.empty());  // left out of the file
}

// Every row damages a valid document in one place, so the refusal can come from nothing else. Ids
// may not be authored because the reader assigns them itself, and a countMax of 0 is refused
// because it is a divisor in the price curve.
TEST(StoreSettingTest, ReaderRefusesWhatWouldBreakThePurchases) {
  struct Case {
    const char* what;
    std::function<void(hr::Json&)> edit;
    const char* message;
  };
  const Case cases[] = {
      {"bonus without its amount", [](hr::Json& d) { d["carSkins"][1]["attributeItem"].erase("parms"); },
       "$.carSkins[1].attributeItem.parms: a bonus needs its amount"},
      {"authored id", [](hr::Json& d) { d["carLevel"][0]["id"] = 3; }, "$.carLevel[0].id:"},
      {"countMax 0 (price curve read at n / 0)", [](hr::Json& d) { d["skills"][0]["sizeProduct"]["countMax"] = 0; },
       "$.skills[0].sizeProduct.countMax: must be greater than 0"},
      {"unknown currency", [](hr::Json& d) { d["IncomeProducts"][0]["currency"] = "Coins"; },
       "$.IncomeProducts[0].currency"},
      {"stages out of order", [](hr::Json& d) { d["farmAnimal"][3]["stage3"]["num_stage"] = 0; },
       "$.farmAnimal[3].stage3: num_stage must be at least stage2's"},
  };
  for (const Case& c : cases) {
    hr::Json doc = TestStoreJson();
    c.edit(doc);
    auto loaded = ReadGoldStoreSetting(doc, "store.json");
    EXPECT_FALSE(loaded) << c.what;
    // Searched for as a part of the error, since rows give just the path or the start of the
    // message.
    EXPECT_NE(loaded.error.find(c.message), std::string::npos) << c.what << ": " << loaded.error;
  }
}

class StoreContentTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Points the resource root at the real assets, so these tests check the authored files and not
  // the small store used above.
  void SetUp() override { hr::Resources::SetRoot(kAssets); }
};

// Runs the same demands on the production and the test data, so neither file can drift from the
// content the game expects.
TEST_F(StoreContentTest, AuthoredStoresHoldTheGamesContent) {
  for (std::string_view file : {kGoldStoreFile, kGoldStoreTestFile}) {
    auto loaded = LoadGoldStoreSetting(file);
    ASSERT_TRUE(loaded) << loaded.error;
    const GoldStoreSetting& s = *loaded.value;
    EXPECT_GE(s.carLevel.size(), 15u) << file;
    EXPECT_EQ(s.carSkins.size(), 6u) << file;
    EXPECT_EQ(s.CharacterSkins.size(), 6u) << file;
    EXPECT_EQ(s.IncomeProducts.size(), 4u) << file;
    EXPECT_EQ(s.skills.size(), 4u) << file;
    // Fatal, unlike the counts above, because the lines below index into the list straight away.
    ASSERT_EQ(s.farmAnimal.size(), 12u) << file;
    EXPECT_LE(s.farmAnimal[0].price, 500) << file;
    for (size_t i = 1; i < s.farmAnimal.size(); ++i)
      EXPECT_GT(s.farmAnimal[i].price, s.farmAnimal[i - 1].price) << file << " animal " << i;
    // Each truck level must cost strictly more than the one before, but its capacity may stay the
    // same.
    for (size_t i = 1; i < s.carLevel.size(); ++i) {
      EXPECT_GT(s.carLevel[i].price, s.carLevel[i - 1].price) << file << " truck level " << i;
      EXPECT_GE(s.carLevel[i].capacity, s.carLevel[i - 1].capacity) << file << " truck level " << i;
    }
    // Every skin but the first carries a bonus.
    for (size_t i = 1; i < 6; ++i) {
      EXPECT_NE(s.carSkins[i].attributeItem.type, AdditionalAttributeItem::AttributeType::none) << file;
      EXPECT_NE(s.CharacterSkins[i].attributeItem.type, AdditionalAttributeItem::AttributeType::none) << file;
    }
  }
  auto diamond = LoadDiamondStoreSetting(kDiamondStoreTestFile);
  ASSERT_TRUE(diamond) << diamond.error;
  EXPECT_FALSE(diamond.value->CharacterSkins.empty());
}

TEST_F(StoreContentTest, EveryProductTextIsTranslated) {
  auto asset = LocalizationAsset::Load();
  ASSERT_TRUE(asset) << asset.error;
  auto loaded = LoadGoldStoreSetting(kGoldStoreFile);
  ASSERT_TRUE(loaded) << loaded.error;
  const GoldStoreSetting& s = *loaded.value;
  // Keys are gathered in a set first, so a text shared by several products is checked once per
  // language.
  std::set<std::string> keys;
  auto add = [&](const GameProduct& p) {
    for (const std::string* k : {&p.name, &p.content_1, &p.content_2})
      if (!k->empty()) keys.insert(*k);
  };
  // A generic lambda, because the lists have different element types; each element is passed on to
  // add as a GameProduct.
  auto addAll = [&](const auto& list) {
    for (const auto& p : list) add(p);
  };
  addAll(s.carLevel);
  addAll(s.carSkins);
  addAll(s.CharacterSkins);
  addAll(s.IncomeProducts);
  addAll(s.farmAnimal);
  // A weapon carries two further products, its size and duration tracks, each with texts of its
  // own that walking the skill list alone would miss.
  for (const SkillProduct& w : s.skills) {
    add(w);
    add(w.sizeProduct);
    add(w.durationProduct);
    if (!w.attributeItem.content.empty()) keys.insert(w.attributeItem.content);
  }
  // Added without a test for emptiness, unlike the weapons' bonus texts, so every skin is expected
  // to have a description, including the first.
  for (const CarSkin& p : s.carSkins) keys.insert(p.attributeItem.content);
  for (const CharacterSkin& p : s.CharacterSkins) keys.insert(p.attributeItem.content);
  for (const LocalizationKeyText& table : asset.value->LocalizationKeyTexts) {
    ASSERT_TRUE(table.texts.has_value());
    std::set<std::string> have;
    for (const KeyText& kt : *table.texts) have.insert(kt.key);
    for (const std::string& k : keys) EXPECT_TRUE(have.count(k)) << k << " has no " << LanguageName(table.language) << " text";
  }
}

}  // namespace
}  // namespace hayride::testing_store
