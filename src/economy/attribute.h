// Bonuses ("attributes") of skins and weapons, and the one global object where the bonuses in
// force add up.
//
// Each skin or weapon product carries an AdditionalAttributeItem. When the store settings load,
// its Init() builds the matching operator; applying the skin runs the operator's Execute (adds its
// amount to GameAdditionalAttributes), removing it runs BreakUp (takes the amount away again).
// The scoring and the farm read the multipliers as factors 1 + m.
//
//   auto attributes = std::make_shared<GameAdditionalAttributes>();   // every multiplier 0
//   item.Init();                                                      // type Income, parms {0.1}
//   item.AttributeOperator->Execute(*attributes);                     // IncomeBonudsMulti 0.1
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/json_reader.h"

namespace hayride {

// Six bonus multipliers, each 0 when created; nothing clamps them.
class GameAdditionalAttributes {
 public:
  float IncomeBonudsMulti = 0;       // farm income multiplier: setting + boost + this
  float IncomeSpeedBonudsMulti = 0;  // farm cycle multiplier: 1 + boost + this
  float GameScoreBonudsMulti = 0;    // level bonus points: × (1 + this + AnimalScoreBonudsMulti)
  float AnimalScoreBonudsMulti = 0;
  float GameDiamondBonudsMulti = 0;  // diamonds of a settled level: × (1 + this)
  float GameHpPunishMulti = 0;       // hit-point loss: × (1 + this); lowered by the bonus

  void AddIncomeBonusMulti(float v) { IncomeBonudsMulti += v; }
  void ReduceIncomeBonusMulti(float v) { IncomeBonudsMulti -= v; }
  void AddIncomeSpeedBonusMulti(float v) { IncomeSpeedBonudsMulti += v; }
  void ReduceIncomeSpeedBonusMulti(float v) { IncomeSpeedBonudsMulti -= v; }
  void AddGameScoreBonusMulti(float v) { GameScoreBonudsMulti += v; }
  void ReduceGameScoreBonusMulti(float v) { GameScoreBonudsMulti -= v; }
  void AddAnimalScoreBonusMulti(float v) { AnimalScoreBonudsMulti += v; }
  void ReduceAnimalScoreBonusMulti(float v) { AnimalScoreBonudsMulti -= v; }
  void AddGameDiamondBonusMulti(float v) { GameDiamondBonudsMulti += v; }
  void ReduceGameDiamondBonusMulti(float v) { GameDiamondBonudsMulti -= v; }
  void AddGameHpPunishMulti(float v) { GameHpPunishMulti += v; }
  void ReduceGameHpPunishMulti(float v) { GameHpPunishMulti -= v; }
};

// The multipliers of the running game: the root object's, or null (with an error logged) before
// the root has started.
GameAdditionalAttributes* CurrentAdditionalAttributes();

class IAdditionalAttributeOperator {
 public:
  virtual ~IAdditionalAttributeOperator() = default;
  // On the running game's multipliers; without them they log and do nothing.
  virtual void Execute() const = 0;
  virtual void BreakUp() const = 0;
};

class IDescription {
 public:
  virtual ~IDescription() = default;
  virtual std::string Description() const = 0;
};

// A bonus strategy. The virtual Execute/BreakUp with a target do the work; the forms without one
// apply to the running game's multipliers.
class AbsAttributeOperator : public IAdditionalAttributeOperator, public IDescription {
 public:
  std::string descriptionKey;

  virtual void Execute(GameAdditionalAttributes& target) const = 0;
  virtual void BreakUp(GameAdditionalAttributes& target) const = 0;
  // The localised text of descriptionKey.
  std::string Description() const override;

  void Execute() const final;
  void BreakUp() const final;
};

class NoneAttOperator : public AbsAttributeOperator {
 public:
  void Execute(GameAdditionalAttributes&) const override {}
  void BreakUp(GameAdditionalAttributes&) const override {}
  using AbsAttributeOperator::BreakUp;
  using AbsAttributeOperator::Execute;
};

// An operator with one amount: its description is the localised descriptionKey filled with the
// amount as a whole percentage ("+{0}%" with 0.15 reads "+15%").
class AmountAttOperator : public AbsAttributeOperator {
 public:
  virtual float Amount() const = 0;
  virtual void SetAmount(float amount) = 0;
  std::string Description() const override;
  using AbsAttributeOperator::BreakUp;
  using AbsAttributeOperator::Execute;
};

class IncomeAttOperator : public AmountAttOperator {
 public:
  float incomeMulti = 0;
  float Amount() const override { return incomeMulti; }
  void SetAmount(float a) override { incomeMulti = a; }
  void Execute(GameAdditionalAttributes& t) const override { t.AddIncomeBonusMulti(incomeMulti); }
  void BreakUp(GameAdditionalAttributes& t) const override { t.ReduceIncomeBonusMulti(incomeMulti); }
  using AmountAttOperator::BreakUp;
  using AmountAttOperator::Execute;
};

class IncomeSpeedAttOperator : public AmountAttOperator {
 public:
  float incomeSpeedMulti = 0;
  float Amount() const override { return incomeSpeedMulti; }
  void SetAmount(float a) override { incomeSpeedMulti = a; }
  void Execute(GameAdditionalAttributes& t) const override { t.AddIncomeSpeedBonusMulti(incomeSpeedMulti); }
  void BreakUp(GameAdditionalAttributes& t) const override { t.ReduceIncomeSpeedBonusMulti(incomeSpeedMulti); }
  using AmountAttOperator::BreakUp;
  using AmountAttOperator::Execute;
};

class ScoreBonudsAttOperator : public AmountAttOperator {
 public:
  float bonudsMulti = 0;
  float Amount() const override { return bonudsMulti; }
  void SetAmount(float a) override { bonudsMulti = a; }
  void Execute(GameAdditionalAttributes& t) const override { t.AddGameScoreBonusMulti(bonudsMulti); }
  void BreakUp(GameAdditionalAttributes& t) const override { t.ReduceGameScoreBonusMulti(bonudsMulti); }
  using AmountAttOperator::BreakUp;
  using AmountAttOperator::Execute;
};

class AnimalBonudsAttOperator : public AmountAttOperator {
 public:
  float bonudsMulti = 0;
  float Amount() const override { return bonudsMulti; }
  void SetAmount(float a) override { bonudsMulti = a; }
  void Execute(GameAdditionalAttributes& t) const override { t.AddAnimalScoreBonusMulti(bonudsMulti); }
  void BreakUp(GameAdditionalAttributes& t) const override { t.ReduceAnimalScoreBonusMulti(bonudsMulti); }
  using AmountAttOperator::BreakUp;
  using AmountAttOperator::Execute;
};

class DiamondBonudsAttOperator : public AmountAttOperator {
 public:
  float bonudsMulti = 0;
  float Amount() const override { return bonudsMulti; }
  void SetAmount(float a) override { bonudsMulti = a; }
  void Execute(GameAdditionalAttributes& t) const override { t.AddGameDiamondBonusMulti(bonudsMulti); }
  void BreakUp(GameAdditionalAttributes& t) const override { t.ReduceGameDiamondBonusMulti(bonudsMulti); }
  using AmountAttOperator::BreakUp;
  using AmountAttOperator::Execute;
};

// Lowers the hit-point loss: Execute subtracts its amount, BreakUp gives it back.
class HpPunishReduceAttOperator : public AmountAttOperator {
 public:
  float reduceMulti = 0;
  float Amount() const override { return reduceMulti; }
  void SetAmount(float a) override { reduceMulti = a; }
  void Execute(GameAdditionalAttributes& t) const override { t.ReduceGameHpPunishMulti(reduceMulti); }
  void BreakUp(GameAdditionalAttributes& t) const override { t.AddGameHpPunishMulti(reduceMulti); }
  using AmountAttOperator::BreakUp;
  using AmountAttOperator::Execute;
};

// The bonus authored inside a skin or weapon product.
//
// JSON: {"content": "Attr_Income", "type": "Income", "parms": [0.1]}; a type other than "none"
// needs at least one parameter (its amount).
struct AdditionalAttributeItem {
  enum class AttributeType {
    none = 0,
    Income = 1,
    IncomeSpeed = 2,
    ScoreBonuds = 3,
    DiamondBonuds = 4,
    HpPunishReduce = 5,
    AnimalScoreBonuds = 6,
  };

  std::string content;  // localisation key of the bonus description
  AttributeType type = AttributeType::none;
  std::vector<float> parms;
  std::shared_ptr<AbsAttributeOperator> AttributeOperator;  // built by Init

  // Builds the operator for `type` with the amount parms[0] and descriptionKey = content. A
  // type outside 1..6 gets a NoneAttOperator; a bonus type without parameters (which the reader
  // refuses) gets amount 0 and an error in the log.
  void Init();
};
hr::EnumNames<AdditionalAttributeItem::AttributeType> EnumNamesOf(AdditionalAttributeItem::AttributeType);

void ReadValue(hr::JsonReader& r, AdditionalAttributeItem& out);

}  // namespace hayride
