/*
 * Grants prizes and opens their pop-ups through small operators picked by prize type and list.
 * InstallRewardOperators hands BindRewardOperator to the settings loader, so it must run before
 * the settings load; binding then goes through CreateRewardOperator, which returns shared
 * instances. Gold, diamonds and skins change the UserData passed in, while the two boosts act on
 * the farm through StoreServices. CheckRewardOperators finds prizes that ended up without an
 * operator.
 */
#include "economy/reward_operator.h"

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "core/settings/game_setting.h"
#include "data/user_data.h"
#include "economy/saturate.h"
#include "economy/store_services.h"
#include "services/localization_manager.h"
#include "util/project_helper.h"

namespace hayride {

namespace {

std::string_view TypeName(Prize::PrizeType type) {
  for (const auto& n : EnumNamesOf(type))
    if (n.value == type) return n.name;
  return "?";
}

// Pop-up of both skin kinds. prize.name is a localisation key, looked up at the moment of showing.
void ShowCommon(const Prize& prize) {
  StoreServices::instance().ShowCommonReward(LocalizationManager::instance().GetLanguageText(prize.name),
                                             prize.image);
}

// A template because the check-in and event lists may hold different prize types. Returns an empty
// string when every prize has an operator, as for an empty list. A Diamond prize among the event
// prizes is reported, since CreateRewardOperator gives null for it.
template <class P>
std::string FirstWithout(const std::vector<P>& prizes, std::string_view listName) {
  for (const P& p : prizes) {
    if (p.rewardOperator) continue;
    return std::string(listName) + " prize " + std::to_string(p.id) + " \"" + p.name + "\" of type \"" +
           std::string(TypeName(p.type)) + "\" has no reward operator, so it could never be granted";
  }
  return {};
}

}  // namespace

// Finds the running player and passes on to the virtual overload of the operator's kind.
// Overriding that overload hides this one, hence the using-declaration in each kind.
void RewardOperator::RewardOperate(const Prize& prize) const {
  GameMain* root = GameMain::instance();
  if (!root) {
    Debuger::LogError("prize \"" + prize.name + "\" cannot be granted: no game is running");
    return;
  }
  RewardOperate(prize, *root->GetUserData());
}

void GoldRewardOperator::RewardOperate(const Prize& prize, UserData& user) const { user.AddGold(prize.count); }

void GoldRewardOperator::ShowRewardUI(const Prize& prize) const {
  StoreServices::instance().ShowGoldReward(ProjectHelper::ShowNumber(static_cast<int64_t>(prize.count), true));
}

void DiamondRewardOperator::RewardOperate(const Prize& prize, UserData& user) const { user.AddDiamond(prize.count); }

void DiamondRewardOperator::ShowRewardUI(const Prize& prize) const {
  StoreServices::instance().ShowDiamondReward(ProjectHelper::ShowNumber(static_cast<int64_t>(prize.count), true));
}

void CarSkinRewardOperator::RewardOperate(const Prize& prize, UserData& user) const {
  user.UnlockCarSkin(prize.productId);
}

void CarSkinRewardOperator::ShowRewardUI(const Prize& prize) const { ShowCommon(prize); }

void RoleSkinRewardOperator::RewardOperate(const Prize& prize, UserData& user) const {
  user.UnlockCharacterSkin(prize.productId);
}

void RoleSkinRewardOperator::ShowRewardUI(const Prize& prize) const { ShowCommon(prize); }

// Income of 2.5 per second and count 4 give 2.5 × 4 × 3600 = 36,000 gold. Granting and showing
// each call this, so the two figures agree only while the income per second stays the same between
// them.
int64_t IncomeRewardOperator::Gold(const Prize& prize) {
  // count hours of income: in double, since count × 3600 alone passes 32 bits at 596,524 hours
  // and the product easily passes 64; the balance takes at most its own range.
  const double perSecond = static_cast<double>(StoreServices::instance().FarmIncomePerSecond());
  return SaturateToInt64(perSecond * static_cast<double>(prize.count) * 3600.0);
}

void IncomeRewardOperator::RewardOperate(const Prize& prize, UserData& user) const { user.AddGold(Gold(prize)); }

void IncomeRewardOperator::ShowRewardUI(const Prize& prize) const {
  StoreServices::instance().ShowGoldReward(ProjectHelper::ShowNumber(Gold(prize), true));
}

// The user is ignored: the boost goes to the farm behind StoreServices, even when another record
// is passed in. count is the multiplier here, not an amount, so 2 asks for double income.
void IncomeUpRewardOperator::RewardOperate(const Prize& prize, UserData&) const {
  StoreServices::instance().FarmIncomeBoost(static_cast<float>(prize.count), kRewardBoostDuration);
}

void IncomeCycleUpRewardOperator::RewardOperate(const Prize& prize, UserData&) const {
  StoreServices::instance().FarmCycleBoost(static_cast<float>(prize.count), kRewardBoostDuration);
}

// Function-local statics are built on the first call and shared from then on, so an operator given
// per-prize fields would mix up its prizes. Null is a normal answer meaning that the list does not
// support the type.
std::shared_ptr<RewardOperator> CreateRewardOperator(Prize::PrizeType type, PrizeList list) {
  // The operators hold no state: one of each serves every prize.
  static const auto gold = std::make_shared<GoldRewardOperator>();
  static const auto diamond = std::make_shared<DiamondRewardOperator>();
  static const auto carSkin = std::make_shared<CarSkinRewardOperator>();
  static const auto roleSkin = std::make_shared<RoleSkinRewardOperator>();
  static const auto income = std::make_shared<IncomeRewardOperator>();
  static const auto incomeUp = std::make_shared<IncomeUpRewardOperator>();
  static const auto incomeCycleUp = std::make_shared<IncomeCycleUpRewardOperator>();
  // Any list other than CheckIn follows the event column.
  const bool checkIn = list == PrizeList::CheckIn;
  switch (type) {
    case Prize::PrizeType::Gold:
      return gold;
    case Prize::PrizeType::CarSkin:
      return carSkin;
    case Prize::PrizeType::Offline:
      return checkIn ? nullptr : income;
    case Prize::PrizeType::Income:
      return checkIn ? nullptr : incomeUp;
    case Prize::PrizeType::IncomeCycle:
      return checkIn ? nullptr : incomeCycleUp;
    case Prize::PrizeType::Diamond:
      return checkIn ? diamond : nullptr;
    case Prize::PrizeType::RoleSkin:
      return checkIn ? roleSkin : nullptr;
  }
  // Reached only by a type without a case; a new prize type stays unbound until it gets one.
  return nullptr;
}

std::shared_ptr<RewardOperator> BindRewardOperator(const Prize& prize, PrizeList list) {
  return CreateRewardOperator(prize.type, list);
}

void InstallRewardOperators() { SettingsLoader::SetRewardOperatorBinder(BindRewardOperator); }

// The event prizes are looked at only once the check-in list passes, so faulty settings are
// reported one prize at a time.
std::string CheckRewardOperators(const GameSetting& setting) {
  std::string error = FirstWithout(setting.checkInSetting.prizes, "check-in");
  if (error.empty()) error = FirstWithout(setting.eventPrizeSetting.prizes, "event");
  return error;
}

}  // namespace hayride
