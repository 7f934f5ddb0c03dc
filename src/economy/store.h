// GoldStore: looks products up by id, prices them and sells them against the user record. It
// holds nothing but its settings; what the player owns lives in the user and farm records.
//
//   GoldStore* store = GameMain::instance()->GetGoldStore();
//   StoreReceipt r = store->BuyCarLevel(*user, user->CarLevelId() + 1, 1);
//   if (r == StoreReceipt::successed) user->UpgradeCar();
//
// Lookups throw std::out_of_range (with the message of each lookup) for an id outside its list.
// Purchases never throw: any failure inside one, a bad id included, answers idError and leaves
// every balance alone. Each successful purchase but a seed's sends its analytics event.
#pragma once

#include <memory>

#include "economy/product.h"
#include "economy/store_setting.h"

namespace hayride {

class GameMain;
class UserData;

class GoldStore : public AbsProductExchange {
 public:
  // A null setting is taken as an empty store (every lookup is out of range).
  explicit GoldStore(std::shared_ptr<const GoldStoreSetting> setting);

  const GoldStoreSetting& setting() const { return *setting_; }
  const std::shared_ptr<const GoldStoreSetting>& settingAsset() const { return setting_; }

  const CarLevelData& GetCarProduct(int id) const;
  const AnimalSeed& GetSeedsProduct(int id) const;
  const CarSkin& GetCarSkinProduct(int id) const;
  const FarmAnimal& GetFarmAnimal(int id) const;
  const SkillProduct& GetSkillProduct(int id) const;
  const IncomeProduct& GetIncomeProduct(int id) const;
  const CharacterSkin& GetCharacterSkin(int id) const;

  // repeat when the user's truck level is id or higher already. The caller raises the level.
  StoreReceipt BuyCarLevel(UserData& user, int id, int whichNum);
  // Unlocks the skin and shows it on the reward pop-up.
  StoreReceipt BuyCarSkin(UserData& user, int id, int whichNum);
  StoreReceipt BuyCharacterSkin(UserData& user, int id, int whichNum);
  // idError for a weapon not owned, limit at the track's countMax; the caller raises the level.
  StoreReceipt BuySkillSizeLv(UserData& user, int id, int whichNum);
  StoreReceipt BuySkillDurationLv(UserData& user, int id, int whichNum);
  // Pays the farm's income per second × the pack's amount in gold. While the farm earns nothing
  // the pack is refused (limit) and costs nothing.
  StoreReceipt BuyIncome(UserData& user, int id, int whichNum);
  // whichNum: the number owned after the purchase. The farm checks the limit and records it.
  StoreReceipt BuyFarmAnimal(UserData& user, int id, int whichNum);
  StoreReceipt BuyAnimalSeed(UserData& user, int id, int whichNum);

 private:
  std::shared_ptr<const GoldStoreSetting> setting_;
};

// Runs the bonus of the applied truck skin, then of the applied character skin, on the root's
// multipliers (the root's start does this once, after creating them).
void InitAdditionalAttribute(GameMain& root);

}  // namespace hayride
