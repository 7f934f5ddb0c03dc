#include "economy/store_services.h"

#include "core/debuger.h"

namespace hayride {

int64_t StoreServices::FarmIncomePerSecond() const {
  if (farmIncomePerSecond) return farmIncomePerSecond();
  Debuger::LogError("no farm is linked to the store: its income counts as 0");
  return 0;
}

void StoreServices::FarmIncomeBoost(float muli, float duration) const {
  if (farmIncomeBoost) {
    farmIncomeBoost(muli, duration);
    return;
  }
  Debuger::LogError("no farm is linked to the store: the income boost is lost");
}

void StoreServices::FarmCycleBoost(float muli, float duration) const {
  if (farmCycleBoost) {
    farmCycleBoost(muli, duration);
    return;
  }
  Debuger::LogError("no farm is linked to the store: the speed boost is lost");
}

void StoreServices::ShowGoldReward(const std::string& amountText) const {
  if (showGoldReward) {
    showGoldReward(amountText);
    return;
  }
  Debuger::Log("reward: gold " + amountText);
}

void StoreServices::ShowDiamondReward(const std::string& amountText) const {
  if (showDiamondReward) {
    showDiamondReward(amountText);
    return;
  }
  Debuger::Log("reward: diamonds " + amountText);
}

void StoreServices::ShowCommonReward(const std::string& name, const SpriteRef& image) const {
  if (showCommonReward) {
    showCommonReward(name, image);
    return;
  }
  Debuger::Log("reward: " + name + " (" + image.path + ")");
}

}  // namespace hayride
