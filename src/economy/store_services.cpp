/*
 * Connects the store to the running farm and to the reward listeners. The farm is looked up
 * through GameMain on each call and not kept. The reward calls only log and raise an event; they
 * change no balance.
 */
#include "economy/store_services.h"

#include "core/debuger.h"
#include "core/game_main.h"
#include "farm/game_farm.h"

namespace hayride {

namespace {

// `what` completes the log line with the consequence for the caller, who must still test the
// result for null.
GameFarm* RunningFarm(const char* what) {
  GameMain* root = GameMain::instance();
  GameFarm* farm = root ? root->GetGameFarm() : nullptr;
  if (!farm) Debuger::LogError(std::string("no farm is running: ") + what);
  return farm;
}

}  // namespace

int64_t StoreServices::FarmIncomePerSecond() const {
  GameFarm* farm = RunningFarm("its income counts as 0");
  // The 0 makes GoldStore::BuyIncome refuse the pack before charging for it.
  return farm ? farm->CalcIncomePerSecond() : 0;
}

void StoreServices::FarmIncomeBoost(float muli, float duration) const {
  if (GameFarm* farm = RunningFarm("the income boost is lost")) farm->SetIncomeMuli(muli, duration);
}

void StoreServices::FarmCycleBoost(float muli, float duration) const {
  if (GameFarm* farm = RunningFarm("the speed boost is lost")) farm->SetCycleMuli(muli, duration);
}

void StoreServices::ShowGoldReward(const std::string& amountText) const {
  Debuger::Log("reward: gold " + amountText);
  // Amounts carry no picture, so the image is left at its default.
  onShowReward_.Invoke(RewardShow{RewardShow::Kind::Gold, amountText, {}});
}

void StoreServices::ShowDiamondReward(const std::string& amountText) const {
  Debuger::Log("reward: diamonds " + amountText);
  onShowReward_.Invoke(RewardShow{RewardShow::Kind::Diamond, amountText, {}});
}

void StoreServices::ShowCommonReward(const std::string& name, const SpriteRef& image) const {
  Debuger::Log("reward: " + name + " (" + image.path + ")");
  onShowReward_.Invoke(RewardShow{RewardShow::Kind::Common, name, image});
}

}  // namespace hayride
