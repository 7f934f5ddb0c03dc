// Reward operators: how a Prize of the check-in calendar or of a timed event is granted and
// shown. Which operator a prize gets depends on its type and on its list:
//
//   type          check-in prizes            event prizes
//   Gold          GoldRewardOperator         GoldRewardOperator
//   CarSkin       CarSkinRewardOperator      CarSkinRewardOperator
//   Offline       -                          IncomeRewardOperator
//   Income        -                          IncomeUpRewardOperator
//   IncomeCycle   -                          IncomeCycleUpRewardOperator
//   Diamond       DiamondRewardOperator      -
//   RoleSkin      RoleSkinRewardOperator     -
//
// The operators are bound when the settings load (InstallRewardOperators registers the binder;
// the loader then refuses a prize left without an operator, naming it). Callers run
// RewardOperate and then ShowRewardUI on the same prize.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/settings/prize_settings.h"

namespace hayride {

class UserData;
struct GameSetting;

// An amount paid out; star achievements pay theirs as a DiamondReard.
struct RewardData {
  int32_t amount = 0;
};
struct GoldReward : RewardData {};
struct DiamondReard : RewardData {};

class RewardOperator {
 public:
  virtual ~RewardOperator() = default;
  // Grants the prize to `user`.
  virtual void RewardOperate(const Prize& prize, UserData& user) const = 0;
  // The localisation key the timed-event screen shows for the prize ("" for none).
  virtual std::string ShowReward(const Prize& prize) const = 0;
  // Opens the reward pop-up for the prize.
  virtual void ShowRewardUI(const Prize& prize) const = 0;

  // Grants the prize to the running game's player (logs and does nothing without a root).
  void RewardOperate(const Prize& prize) const;
};

// AddGold(count); shows the amount.
class GoldRewardOperator : public RewardOperator {
 public:
  using RewardOperator::RewardOperate;
  void RewardOperate(const Prize& prize, UserData& user) const override;
  std::string ShowReward(const Prize& prize) const override { return prize.name; }
  void ShowRewardUI(const Prize& prize) const override;
};

// AddDiamond(count); shows the amount.
class DiamondRewardOperator : public RewardOperator {
 public:
  using RewardOperator::RewardOperate;
  void RewardOperate(const Prize& prize, UserData& user) const override;
  std::string ShowReward(const Prize&) const override { return {}; }
  void ShowRewardUI(const Prize& prize) const override;
};

// Unlocks truck skin productId; shows its localised name and picture.
class CarSkinRewardOperator : public RewardOperator {
 public:
  using RewardOperator::RewardOperate;
  void RewardOperate(const Prize& prize, UserData& user) const override;
  std::string ShowReward(const Prize&) const override { return {}; }
  void ShowRewardUI(const Prize& prize) const override;
};

// Unlocks character skin productId; shows its localised name and picture.
class RoleSkinRewardOperator : public RewardOperator {
 public:
  using RewardOperator::RewardOperate;
  void RewardOperate(const Prize& prize, UserData& user) const override;
  std::string ShowReward(const Prize&) const override { return {}; }
  void ShowRewardUI(const Prize& prize) const override;
};

// Pays count hours of the farm's income at once.
class IncomeRewardOperator : public RewardOperator {
 public:
  using RewardOperator::RewardOperate;
  void RewardOperate(const Prize& prize, UserData& user) const override;
  std::string ShowReward(const Prize& prize) const override { return prize.name; }
  void ShowRewardUI(const Prize& prize) const override;
  // income per second × count × 3600, truncated toward zero; a figure beyond the balance's
  // range reads as its largest value.
  static int64_t Gold(const Prize& prize);
};

// The farm's income × count for 900 seconds.
class IncomeUpRewardOperator : public RewardOperator {
 public:
  using RewardOperator::RewardOperate;
  void RewardOperate(const Prize& prize, UserData& user) const override;
  std::string ShowReward(const Prize& prize) const override { return prize.name; }
  void ShowRewardUI(const Prize&) const override {}
};

// The farm's cycles count times as fast for 900 seconds.
class IncomeCycleUpRewardOperator : public RewardOperator {
 public:
  using RewardOperator::RewardOperate;
  void RewardOperate(const Prize& prize, UserData& user) const override;
  std::string ShowReward(const Prize& prize) const override { return prize.name; }
  void ShowRewardUI(const Prize&) const override {}
};

// How long the reward boosts last, seconds.
inline constexpr float kRewardBoostDuration = 900;

// The operator of a prize type in a list, or null when the list has none for it.
std::shared_ptr<RewardOperator> CreateRewardOperator(Prize::PrizeType type, PrizeList list);
// The binder the settings loader runs on every prize it reads.
std::shared_ptr<RewardOperator> BindRewardOperator(const Prize& prize, PrizeList list);
// Registers BindRewardOperator with the settings loader.
void InstallRewardOperators();
// "" when every check-in and event prize of `setting` has its operator; otherwise names the
// first prize without one.
std::string CheckRewardOperators(const GameSetting& setting);

}  // namespace hayride
