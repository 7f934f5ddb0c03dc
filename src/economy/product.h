// Everything the store sells: the product base GameProduct and its kinds, each with the price
// factor of its n-th unit, and the purchase against the user record (AbsProductExchange).
//
// A product's price for its `whichNum`-th unit is GetDiscount_WhichNum(whichNum) × price; the
// "discount" is a multiplier that grows with the units already bought.
//
// JSON of every product (the kinds add their own members):
//   {"name": "product.truck_skin.1", "content_1": "...", "content_2": "", "currency": "Gold",
//    "price": 2000, "UIImage": "twemoji/1f69c.svg"}
// `id` is never authored: it is the product's place in its list, set when the store loads.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "core/settings/asset_refs.h"
#include "core/settings/curve_range.h"
#include "core/settings/prize_settings.h"
#include "economy/attribute.h"
#include "engine/curve.h"
#include "engine/json_reader.h"

namespace hayride {

class UserData;
class GameProduct;

// The answer to every purchase.
enum class StoreReceipt {
  idError = 0,        // id outside its list, missing ownership data, any other failure inside
  repeat = 1,         // already owned (truck levels)
  successed = 2,      // bought, currency deducted
  notEnoughGold = 3,  // the price exceeds the balance (diamonds too)
  limit = 4,          // the product's maximum count or level is reached
};
std::string_view ToString(StoreReceipt receipt);
std::ostream& operator<<(std::ostream& os, StoreReceipt receipt);

class AbsProductExchange {
 public:
  enum class CurrencyType { Gold = 1, Diamond = 2 };

  virtual ~AbsProductExchange() = default;

  // product.GetDiscount_WhichNum(whichNum) × product.price.
  static float CalcRealPrice(const GameProduct& product, int whichNum);
  // Pays for unit `whichNum` from the user's balance of the product's currency. A price above
  // the balance (compared exactly, however large the balance) gives notEnoughGold; otherwise the
  // price truncated toward zero is deducted (and saved at once) and the answer is successed. A
  // diamond price depends on the diamonds only. A price below zero or NaN (a faulty curve) is
  // idError and takes nothing.
  static StoreReceipt BuyProduct(UserData& user, const GameProduct& product, int whichNum);
};
using CurrencyType = AbsProductExchange::CurrencyType;
hr::EnumNames<CurrencyType> EnumNamesOf(CurrencyType);

class IBuyDiscount {
 public:
  virtual ~IBuyDiscount() = default;
  virtual float GetDiscount_BuyCount(int buyCount) const = 0;
  virtual float GetDiscount_WhichNum(int whichNum) const = 0;
};

class GameProduct : public IBuyDiscount {
 public:
  int32_t id = 0;  // place in its settings list
  std::string name;  // localisation keys
  std::string content_1;
  std::string content_2;
  CurrencyType currency = CurrencyType::Gold;
  int32_t price = 0;
  SpriteRef UIImage;

  float GetDiscount_BuyCount(int) const override { return 1; }
  // The price factor of the whichNum-th unit; 1 unless the kind says otherwise.
  float GetDiscount_WhichNum(int) const override { return 1; }
  // Run once when the store settings load (after `id` is set).
  virtual void Init() {}
};

// One truck level; capacity is the truck's hit points in a level.
class CarLevel : public GameProduct {
 public:
  int32_t capacity = 0;
};
// The entries of the store's truck level list.
struct CarLevelData : CarLevel {};

class CarSkin : public GameProduct {
 public:
  NodeTemplateRef CarPerfab;  // the truck's look
  AdditionalAttributeItem attributeItem;
  void Init() override { attributeItem.Init(); }
};

class CharacterSkin : public GameProduct {
 public:
  AdditionalAttributeItem attributeItem;
  void Init() override { attributeItem.Init(); }
};

// Size upgrades of a weapon. Unit n costs IncreaseDiscount(priceCurve(n / countMax) ×
// priceMulitple, n) × price; the weapon's size at level L is size × sizeCurve(L).
class SkillSizeProduct : public GameProduct {
 public:
  int32_t countMax = 1;
  float priceMulitple = 0;
  CurveRange priceCurve;
  float size = 1;
  CurveRange sizeCurve;

  float GetDiscount_WhichNum(int whichNum) const override;
  float CalcSizeDiscount_WhichNum(int whichNum) const;
};

// Duration upgrades of a weapon; priced like the size upgrades.
class SkillDurationProduct : public GameProduct {
 public:
  int32_t countMax = 1;
  float priceMulitple = 0;
  CurveRange priceCurve;
  float duration = 1;
  CurveRange durationCurve;

  float GetDiscount_WhichNum(int whichNum) const override;
  float CalcDurationDiscount_WhichNum(int whichNum) const;
};

// A weapon: unlocked by level progress, upgraded through its size and duration products.
class SkillProduct : public GameProduct {
 public:
  int32_t UnlockLevel = 0;
  SpriteRef UIDisableImage;
  SkillSizeProduct sizeProduct;
  SkillDurationProduct durationProduct;
  AdditionalAttributeItem attributeItem;
  void Init() override { attributeItem.Init(); }
};

// Pays `amount` seconds of farm income at once.
class IncomeProduct : public GameProduct {
 public:
  int32_t amount = 0;
};

enum class AnimalStage { none = 0, Stage1 = 1, Stage2 = 2, Stage3 = 3 };
hr::EnumNames<AnimalStage> EnumNamesOf(AnimalStage);

// One growth stage of a farm animal kind.
struct AnimalStageData {
  float scoreMulti = 0;     // matching enemy's points × (1 + this)
  float punishHpMulti = 0;  // matching enemy's hit-point loss × (1 + this)
  int32_t num_stage = 0;    // number owned at which the stage begins
  SpriteRef img_stage;
  NodeTemplateRef FarmObj_stage;  // the walking animal of the farm scene
  // Not authored: the farm sets it to the computed stage on the record it hands out.
  mutable AnimalStage stageType = AnimalStage::none;
};

// A farm animal kind. Unit n costs (priceCurve(n / countMax) × priceMulitple + 1)^(n − 1) × price.
class FarmAnimal : public GameProduct {
 public:
  SpriteRef img_Unlock;   // picture while locked
  int32_t UnlockLevel = 0;  // level index to reach in a city whose farm lists the kind
  int32_t score = 0;        // base points of the matching enemy
  int32_t punishScore = 0;  // base hit-point loss of the matching enemy
  AnimalStageData stage1;
  AnimalStageData stage2;
  AnimalStageData stage3;
  int32_t countMax = 1;
  float priceMulitple = 0;
  hr::Curve priceCurve;
  float income = 0;  // gold per cycle of one animal
  float incomeMulitple = 0;
  hr::Curve incomeCurve;  // over count ÷ countMax
  uint32_t incomeCycle = 1;  // seconds before speed-ups
  hr::Curve cycleCurve;      // authored, read by no rule

  float GetDiscount_WhichNum(int whichNum) const override;
};

// Unit n costs n × price.
class AnimalSeed : public GameProduct {
 public:
  int32_t UnlockLevel = 0;
  float GetDiscount_WhichNum(int whichNum) const override { return static_cast<float>(whichNum); }
};

class GoldProduct : public GameProduct {};

class PrizeProduct : public GameProduct {
 public:
  Prize prize;
};

class IAPProduct : public GameProduct {};

// A truck look by level; kept with the data but read by no rule.
struct GameCarSkin {
  int32_t level = 0;
  NodeTemplateRef skinPerfab;
};

// Readers of the kinds (members as the fields; `id` is refused).
void ReadValue(hr::JsonReader& r, CarLevel& out);
void ReadValue(hr::JsonReader& r, CarLevelData& out);
void ReadValue(hr::JsonReader& r, CarSkin& out);
void ReadValue(hr::JsonReader& r, CharacterSkin& out);
void ReadValue(hr::JsonReader& r, SkillSizeProduct& out);
void ReadValue(hr::JsonReader& r, SkillDurationProduct& out);
void ReadValue(hr::JsonReader& r, SkillProduct& out);
void ReadValue(hr::JsonReader& r, IncomeProduct& out);
void ReadValue(hr::JsonReader& r, AnimalStageData& out);
void ReadValue(hr::JsonReader& r, FarmAnimal& out);
void ReadValue(hr::JsonReader& r, AnimalSeed& out);
void ReadValue(hr::JsonReader& r, GoldProduct& out);
void ReadValue(hr::JsonReader& r, IAPProduct& out);

}  // namespace hayride
