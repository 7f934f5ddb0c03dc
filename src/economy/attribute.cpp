/*
 * Turns an authored bonus into an operator object and applies operators to the running game's
 * multipliers. An item is read from JSON, Init picks the operator class for its type and hands
 * over the amount, and Execute and BreakUp without a target look up the root's multipliers and
 * forward to the versions that take one. Init has to run before AttributeOperator is used, because
 * reading the item does not build it.
 */
#include "economy/attribute.h"

#include "core/debuger.h"
#include "core/game_main.h"
#include "services/localization_manager.h"
#include "util/project_helper.h"

namespace hayride {

namespace {

using AttributeType = AdditionalAttributeItem::AttributeType;

constexpr hr::EnumName<AttributeType> kAttributeTypeNames[] = {
    {"none", AttributeType::none},
    {"Income", AttributeType::Income},
    {"IncomeSpeed", AttributeType::IncomeSpeed},
    {"ScoreBonuds", AttributeType::ScoreBonuds},
    {"DiamondBonuds", AttributeType::DiamondBonuds},
    {"HpPunishReduce", AttributeType::HpPunishReduce},
    {"AnimalScoreBonuds", AttributeType::AnimalScoreBonuds},
};

}  // namespace

hr::EnumNames<AttributeType> EnumNamesOf(AttributeType) { return kAttributeTypeNames; }

// A missing root and a root without multipliers end the same way: null and one logged error.
GameAdditionalAttributes* CurrentAdditionalAttributes() {
  GameMain* root = GameMain::instance();
  GameAdditionalAttributes* attributes = root ? root->AdditionalAttributes() : nullptr;
  if (!attributes) Debuger::LogError("the bonus multipliers do not exist yet (the root has not started)");
  return attributes;
}

std::string AbsAttributeOperator::Description() const {
  return LocalizationManager::instance().GetLanguageText(descriptionKey);
}

// Looks the multipliers up on each call instead of keeping a pointer, so an operator may be built
// before the root exists.
void AbsAttributeOperator::Execute() const {
  if (GameAdditionalAttributes* a = CurrentAdditionalAttributes()) Execute(*a);
}

void AbsAttributeOperator::BreakUp() const {
  if (GameAdditionalAttributes* a = CurrentAdditionalAttributes()) BreakUp(*a);
}

std::string AmountAttOperator::Description() const {
  return LocalizationManager::instance().GetLanguageText(descriptionKey, ProjectHelper::PercentString(Amount()));
}

// Each call builds a new operator and drops the item's reference to the previous one; amounts the
// old one has added stay in the multipliers until BreakUp is run with the same amount.
void AdditionalAttributeItem::Init() {
  std::shared_ptr<AmountAttOperator> op;
  switch (type) {
    case AttributeType::Income:
      op = std::make_shared<IncomeAttOperator>();
      break;
    case AttributeType::IncomeSpeed:
      op = std::make_shared<IncomeSpeedAttOperator>();
      break;
    case AttributeType::ScoreBonuds:
      op = std::make_shared<ScoreBonudsAttOperator>();
      break;
    case AttributeType::DiamondBonuds:
      op = std::make_shared<DiamondBonudsAttOperator>();
      break;
    case AttributeType::HpPunishReduce:
      op = std::make_shared<HpPunishReduceAttOperator>();
      break;
    case AttributeType::AnimalScoreBonuds:
      op = std::make_shared<AnimalBonudsAttOperator>();
      break;
    case AttributeType::none:
      break;
  }
  // op is still null here for none and for values outside the enum, so AttributeOperator is set on
  // every path.
  if (!op) {
    AttributeOperator = std::make_shared<NoneAttOperator>();
  } else {
    if (parms.empty())
      Debuger::LogError("bonus \"" + content + "\" has no amount (parms is empty); it gives 0");
    else
      op->SetAmount(parms[0]);
    AttributeOperator = std::move(op);
  }
  // Set after both branches, so the operator without an effect has its description key too.
  AttributeOperator->descriptionKey = content;
}

void ReadValue(hr::JsonReader& r, AdditionalAttributeItem& out) {
  if (!r.ExpectObject()) return;
  r.Optional("content", out.content);
  bool typeOk = r.Field("type", out.type);
  bool parmsOk = r.Optional("parms", out.parms);
  // Checked only when both reads succeeded, so a bad type does not bring a second error about
  // parms.
  if (typeOk && parmsOk && out.type != AttributeType::none && out.parms.empty())
    r.ErrorAt("parms", "a bonus needs its amount as the first parameter");
  r.RejectUnknown();
}

}  // namespace hayride
