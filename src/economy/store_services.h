// What the store and the reward operators need from the rest of the game: the running game's
// farm (its income per second and its two temporary boosts), reached through the root, and the
// reward pop-up, reached through the show-reward event this object raises.
//
//   StoreServices::instance().FarmIncomePerSecond();          // GameMain's farm
//   StoreServices::instance().AddOnShowReward(handler);       // the reward pop-up, once it lands
//
// Without a running game (no root, or a root without city settings) the farm calls log an error:
// nothing is paid and no boost starts. Nobody listens to the show-reward event until the reward
// pop-up (RewardPanel) lands; the event is raised all the same.
#pragma once

#include <cstdint>
#include <string>

#include "core/settings/asset_refs.h"
#include "core/singleton.h"
#include "engine/callback.h"

namespace hayride {

// What the reward pop-up is asked to show: a gold or diamond amount (already formatted), or a
// thing by its localised name and picture.
struct RewardShow {
  enum class Kind { Gold, Diamond, Common };
  Kind kind = Kind::Common;
  std::string text;  // the amount, or the thing's name
  SpriteRef image;   // Common only
};

class StoreServices : public SingletonClass<StoreServices> {
 public:
  StoreServices() = default;

  // The farm of the running game.
  int64_t FarmIncomePerSecond() const;
  // The farm's income × muli, or its cycles muli times as fast, for `duration` seconds.
  void FarmIncomeBoost(float muli, float duration) const;
  void FarmCycleBoost(float muli, float duration) const;

  // Raise the show-reward event.
  void ShowGoldReward(const std::string& amountText) const;
  void ShowDiamondReward(const std::string& amountText) const;
  void ShowCommonReward(const std::string& name, const SpriteRef& image) const;

  void AddOnShowReward(hr::Delegate<const RewardShow&> handler) { onShowReward_.Add(std::move(handler)); }
  bool RemoveOnShowReward(const hr::Delegate<const RewardShow&>& handler) { return onShowReward_.Remove(handler); }

 private:
  hr::CallbackList<const RewardShow&> onShowReward_;
};

}  // namespace hayride
