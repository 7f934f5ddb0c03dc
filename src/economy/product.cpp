/*
 * Prices the n-th unit of a product, takes the payment from the user record, and reads the product
 * kinds from JSON. A purchase runs from BuyProduct through CalcRealPrice to the kind's own
 * GetDiscount_WhichNum, so a new pricing rule needs only that override. The readers share
 * ReadProduct for the common members, add those of their kind and end with RejectUnknown, which
 * has to come after the last member is asked for. The functions keep no state between calls; a
 * purchase changes only the UserData passed in.
 */
#include "economy/product.h"

#include <cmath>

#include "core/debuger.h"
#include "core/settings/read_helpers.h"
#include "data/user_data.h"
#include "economy/discount_helper.h"
#include "economy/saturate.h"

namespace hayride {

namespace {

// These spellings are what the settings write in "currency", so renaming one breaks the authored
// JSON.
constexpr hr::EnumName<CurrencyType> kCurrencyNames[] = {
    {"Gold", CurrencyType::Gold},
    {"Diamond", CurrencyType::Diamond},
};

constexpr hr::EnumName<AnimalStage> kStageNames[] = {
    {"none", AnimalStage::none},
    {"Stage1", AnimalStage::Stage1},
    {"Stage2", AnimalStage::Stage2},
    {"Stage3", AnimalStage::Stage3},
};

// n / countMax as a floating-point division of the two ints.
float Fraction(int whichNum, int countMax) { return static_cast<float>(whichNum) / static_cast<float>(countMax); }

// The members every product has. Leaves the object open for the kind's own members.
void ReadProduct(hr::JsonReader& r, GameProduct& out) {
  // Asked for by name so that the author reads why it is refused, not just that the member is
  // unknown.
  if (r.Member("id", false)) r.ErrorAt("id", "is the product's place in its list; leave it out");
  r.Field("name", out.name);
  r.Optional("content_1", out.content_1);
  r.Optional("content_2", out.content_2);
  r.Field("currency", out.currency);
  r.Field("price", out.price, {.min = 0});
  r.Optional("UIImage", out.UIImage);
}

// Shared by the size and duration tracks; P needs countMax, priceMulitple and priceCurve. False
// means the value was no object, and the caller must stop there. On true the object is still open:
// the caller reads its remaining members and calls RejectUnknown.
template <class P>
bool ReadUpgradeTrack(hr::JsonReader& r, P& out) {
  if (!r.ExpectObject()) return false;
  ReadProduct(r, out);
  FieldAbove(r, "countMax", out.countMax);
  r.Field("priceMulitple", out.priceMulitple);
  r.Field("priceCurve", out.priceCurve);
  return true;
}

}  // namespace

std::string_view ToString(StoreReceipt receipt) {
  switch (receipt) {
    case StoreReceipt::idError:
      return "idError";
    case StoreReceipt::repeat:
      return "repeat";
    case StoreReceipt::successed:
      return "successed";
    case StoreReceipt::notEnoughGold:
      return "notEnoughGold";
    case StoreReceipt::limit:
      return "limit";
  }
  // Reached only by a value outside the enumerators, such as a bad cast.
  return "?";
}

std::ostream& operator<<(std::ostream& os, StoreReceipt receipt) { return os << ToString(receipt); }

hr::EnumNames<CurrencyType> EnumNamesOf(CurrencyType) { return kCurrencyNames; }
hr::EnumNames<AnimalStage> EnumNamesOf(AnimalStage) { return kStageNames; }

// --- purchase ----------------------------------------------------------------------------------

float AbsProductExchange::CalcRealPrice(const GameProduct& product, int whichNum) {
  // The factor comes from the virtual call: a plain product has factor 1 for every unit, while an
  // AnimalSeed at price 50 costs 3 × 50 = 150 for unit 3.
  return SaturateFactor(product.GetDiscount_WhichNum(whichNum) * static_cast<float>(product.price));
}

// Checks and deducts but records no ownership, so the caller must add the product itself after
// successed. The price is worked out once, and both the balance check and the deduction use that
// figure.
StoreReceipt AbsProductExchange::BuyProduct(UserData& user, const GameProduct& product, int whichNum) {
  const float price = CalcRealPrice(product, whichNum);
  // A price curve authored below zero would pay the player for buying; NaN prices nothing.
  if (!(price >= 0)) {
    // The test above is written as !(price >= 0) because NaN fails every comparison; price < 0
    // would let it through.
    Debuger::LogError("product \"" + product.name + "\" unit " + std::to_string(whichNum) + " has no sane price (" +
                      std::to_string(price) + ")");
    return StoreReceipt::idError;
  }
  switch (product.currency) {
    case CurrencyType::Diamond:
      // Only the diamonds count for a diamond price.
      if (PriceAbove(price, user.Diamond())) return StoreReceipt::notEnoughGold;
      user.AddDiamond(-static_cast<int32_t>(price));  // price <= balance: it fits
      break;
    case CurrencyType::Gold:
      if (PriceAbove(price, user.Gold())) return StoreReceipt::notEnoughGold;
      // The fraction counts in the check but not in the payment: at 99.9 a balance of 99 is
      // refused, while a balance of 100 pays 99. A price that passed the check is no larger than
      // the balance, so the cast fits.
      user.AddGold(-static_cast<int64_t>(price));
      break;
  }
  return StoreReceipt::successed;
}

// --- price factors -----------------------------------------------------------------------------

float SkillSizeProduct::GetDiscount_WhichNum(int whichNum) const {
  // The price curve is read at the unit's share of countMax: with countMax 5, unit 2 reads it at
  // 0.4 and unit 5 at 1. Changing countMax therefore reprices every unit.
  return DiscountHelper::IncreaseDiscount(priceCurve.Evaluate(Fraction(whichNum, countMax)) * priceMulitple, whichNum);
}

// Read at the level itself, not at a share of countMax: level 3 reads the curve at 3. The curve's
// x axis must therefore be authored in levels, unlike that of priceCurve.
float SkillSizeProduct::CalcSizeDiscount_WhichNum(int whichNum) const {
  return sizeCurve.Evaluate(static_cast<float>(whichNum));
}

// Same formula as the size track, but with this product's own curve, multiplier and countMax. A
// change to the rule belongs in both.
float SkillDurationProduct::GetDiscount_WhichNum(int whichNum) const {
  return DiscountHelper::IncreaseDiscount(priceCurve.Evaluate(Fraction(whichNum, countMax)) * priceMulitple, whichNum);
}

float SkillDurationProduct::CalcDurationDiscount_WhichNum(int whichNum) const {
  return durationCurve.Evaluate(static_cast<float>(whichNum));
}

// Compound growth whose rate itself depends on the unit. Unit 1 has exponent 0 and costs the plain
// price whatever the curve says. If the curve times priceMulitple gives 0.1 at unit 3, the factor
// is 1.1² = 1.21, so a price of 100 becomes 121.
float FarmAnimal::GetDiscount_WhichNum(int whichNum) const {
  const float x = priceCurve.Evaluate(Fraction(whichNum, countMax));
  return SaturateFactor(std::pow(x * priceMulitple + 1.0f, static_cast<float>(whichNum - 1)));
}

// --- readers -----------------------------------------------------------------------------------

void ReadValue(hr::JsonReader& r, CarLevel& out) {
  if (!r.ExpectObject()) return;
  ReadProduct(r, out);
  FieldAbove(r, "capacity", out.capacity);
  r.RejectUnknown();
}

// The cast selects the CarLevel overload; without it this function would call itself without end.
void ReadValue(hr::JsonReader& r, CarLevelData& out) { ReadValue(r, static_cast<CarLevel&>(out)); }

void ReadValue(hr::JsonReader& r, CarSkin& out) {
  if (!r.ExpectObject()) return;
  ReadProduct(r, out);
  r.Optional("CarPerfab", out.CarPerfab);
  r.Field("attributeItem", out.attributeItem);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, CharacterSkin& out) {
  if (!r.ExpectObject()) return;
  ReadProduct(r, out);
  r.Field("attributeItem", out.attributeItem);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, SkillSizeProduct& out) {
  if (!ReadUpgradeTrack(r, out)) return;
  FieldAbove(r, "size", out.size);
  r.Field("sizeCurve", out.sizeCurve);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, SkillDurationProduct& out) {
  if (!ReadUpgradeTrack(r, out)) return;
  FieldAbove(r, "duration", out.duration);
  r.Field("durationCurve", out.durationCurve);
  r.RejectUnknown();
}

// sizeProduct and durationProduct are full products nested in this one, each with its own name,
// currency and price beside the weapon's own.
void ReadValue(hr::JsonReader& r, SkillProduct& out) {
  if (!r.ExpectObject()) return;
  ReadProduct(r, out);
  r.Field("UnlockLevel", out.UnlockLevel, {.min = 0});
  r.Optional("UIDisableImage", out.UIDisableImage);
  r.Field("sizeProduct", out.sizeProduct);
  r.Field("durationProduct", out.durationProduct);
  r.Field("attributeItem", out.attributeItem);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, IncomeProduct& out) {
  if (!r.ExpectObject()) return;
  ReadProduct(r, out);
  FieldAbove(r, "amount", out.amount);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, AnimalStageData& out) {
  if (!r.ExpectObject()) return;
  r.Field("scoreMulti", out.scoreMulti);
  r.Field("punishHpMulti", out.punishHpMulti);
  r.Field("num_stage", out.num_stage, {.min = 0});
  r.Field("img_stage", out.img_stage);
  r.Optional("FarmObj_stage", out.FarmObj_stage);
  // stageType exists as a field but is derived at run time, so an authored value is refused
  // instead of being overwritten later.
  if (r.Member("stageType", false)) r.ErrorAt("stageType", "is worked out by the farm; leave it out");
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, FarmAnimal& out) {
  if (!r.ExpectObject()) return;
  ReadProduct(r, out);
  r.Optional("img_Unlock", out.img_Unlock);
  r.Field("UnlockLevel", out.UnlockLevel, {.min = 0});
  r.Field("score", out.score);
  r.Field("punishScore", out.punishScore);
  // The results are kept so that two stages are compared only when both were read; otherwise one
  // bad stage would also raise a misleading order error. Equal thresholds pass: 5 and 5 is
  // accepted, 10 then 5 is not.
  bool s1 = r.Field("stage1", out.stage1);
  bool s2 = r.Field("stage2", out.stage2);
  bool s3 = r.Field("stage3", out.stage3);
  // The stages follow each other as the herd grows.
  if (s1 && s2 && out.stage2.num_stage < out.stage1.num_stage)
    r.ErrorAt("stage2", "num_stage must be at least stage1's (" + std::to_string(out.stage1.num_stage) + "), got " +
                            std::to_string(out.stage2.num_stage));
  // Comparing neighbours is enough: stage1 ≤ stage2 and stage2 ≤ stage3 also put stage1 at or
  // below stage3.
  if (s2 && s3 && out.stage3.num_stage < out.stage2.num_stage)
    r.ErrorAt("stage3", "num_stage must be at least stage2's (" + std::to_string(out.stage2.num_stage) + "), got " +
                            std::to_string(out.stage3.num_stage));
  FieldAbove(r, "countMax", out.countMax);
  r.Field("priceMulitple", out.priceMulitple);
  CurveMember(r, "priceCurve", out.priceCurve, true);
  r.Field("income", out.income, {.min = 0});
  r.Field("incomeMulitple", out.incomeMulitple);
  CurveMember(r, "incomeCurve", out.incomeCurve, true);
  FieldAbove(r, "incomeCycle", out.incomeCycle);
  CurveMember(r, "cycleCurve", out.cycleCurve, false);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, AnimalSeed& out) {
  if (!r.ExpectObject()) return;
  ReadProduct(r, out);
  r.Field("UnlockLevel", out.UnlockLevel, {.min = 0});
  r.RejectUnknown();
}

// No members of its own, so anything beyond the common product members is refused; IAPProduct
// reads the same way.
void ReadValue(hr::JsonReader& r, GoldProduct& out) {
  if (!r.ExpectObject()) return;
  ReadProduct(r, out);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, IAPProduct& out) {
  if (!r.ExpectObject()) return;
  ReadProduct(r, out);
  r.RejectUnknown();
}

}  // namespace hayride
