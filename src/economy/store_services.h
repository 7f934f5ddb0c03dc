// What the store and the reward operators need from parts of the game that live elsewhere: the
// farm (its income per second and its two temporary boosts) and the reward pop-up screen.
//
// The farm and the screens plug in when they start; until a hook is set, the farm answers an
// income of 0 and ignores boosts (each logged as an error) and the pop-ups only log what they
// would have shown.
//
//   auto& links = StoreServices::instance();
//   links.farmIncomePerSecond = [farm] { return farm->CalcIncomePerSecond(); };
//   links.showGoldReward = [](const std::string& amount) { ... open the reward pop-up ... };
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/settings/asset_refs.h"
#include "core/singleton.h"

namespace hayride {

class StoreServices : public SingletonClass<StoreServices> {
 public:
  StoreServices() = default;

  std::function<int64_t()> farmIncomePerSecond;
  // The farm's income × muli, or its cycles muli times as fast, for `duration` seconds.
  std::function<void(float muli, float duration)> farmIncomeBoost;
  std::function<void(float muli, float duration)> farmCycleBoost;

  // The reward pop-up: a gold or diamond amount (already formatted), or a thing by its localised
  // name and picture.
  std::function<void(const std::string& amountText)> showGoldReward;
  std::function<void(const std::string& amountText)> showDiamondReward;
  std::function<void(const std::string& name, const SpriteRef& image)> showCommonReward;

  // Calls through the hooks, with the fallbacks described above.
  int64_t FarmIncomePerSecond() const;
  void FarmIncomeBoost(float muli, float duration) const;
  void FarmCycleBoost(float muli, float duration) const;
  void ShowGoldReward(const std::string& amountText) const;
  void ShowDiamondReward(const std::string& amountText) const;
  void ShowCommonReward(const std::string& name, const SpriteRef& image) const;
};

}  // namespace hayride
