/*
 * Sells the products of the gold store. A purchase runs inside Guard, finds its product by id in
 * the shared read-only settings, refuses what would buy nothing, and leaves the payment to
 * BuyProduct. On a successed receipt the methods here unlock the skin, pay the gold, show the
 * reward or send the event. Raising a truck or weapon level is left to whoever receives the
 * receipt.
 */
#include "economy/store.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/debuger.h"
#include "data/user_data.h"
#include "economy/saturate.h"
#include "economy/store_services.h"
#include "services/analytics/game_track.h"
#include "services/localization_manager.h"
#include "util/project_helper.h"

namespace hayride {

namespace {

// The reference points into the list itself, so it stays good only as long as the settings object
// that holds the list.
template <class P>
const P& At(const std::vector<P>& list, int id, const char* message) {
  // The sign is tested before the cast to the unsigned size_t. With 3 entries, ids 0 to 2 pass
  // while -1 and 3 throw; an empty list throws for every id.
  if (id < 0 || static_cast<size_t>(id) >= list.size()) throw std::out_of_range(message);
  return list[static_cast<size_t>(id)];
}

// Runs one purchase: a failure raised inside answers idError, with the reason in the log.
template <class F>
StoreReceipt Guard(const char* what, int id, F&& buy) {
  // Only exceptions are logged here. Refusals such as repeat or limit are ordinary return values
  // and pass through without a log line.
  try {
    return buy();
  } catch (const std::exception& e) {
    Debuger::LogError(std::string(what) + " " + std::to_string(id) + ": " + e.what());
  } catch (...) {
    Debuger::LogError(std::string(what) + " " + std::to_string(id) + ": unknown failure");
  }
  // Reached only after a catch. Guard rolls nothing back, so lookups and ownership checks, which
  // may throw, must stand before BuyProduct.
  return StoreReceipt::idError;
}

void Track(std::string_view name) { MyGameTrack::instance().NormalEvent(name); }

// Built on first use and then shared. Its lists have no entries, so each lookup on it throws and
// each purchase answers idError.
const std::shared_ptr<const GoldStoreSetting>& EmptySetting() {
  static const std::shared_ptr<const GoldStoreSetting> empty = std::make_shared<GoldStoreSetting>();
  return empty;
}

}  // namespace

// setting_ is non-null from here on, and the lookups and setting() dereference it without a check.
GoldStore::GoldStore(std::shared_ptr<const GoldStoreSetting> setting)
    : setting_(setting ? std::move(setting) : EmptySetting()) {}

// --- lookups -----------------------------------------------------------------------------------

const CarLevelData& GoldStore::GetCarProduct(int id) const {
  // Ids are list positions, given out by GoldStoreSetting::Init, so a lookup is plain indexing.
  // Inserting or reordering entries in the asset therefore changes which product an id means.
  return At(setting_->carLevel, id, "car id is out of carlevel setting range");
}

const AnimalSeed& GoldStore::GetSeedsProduct(int id) const {
  return At(setting_->animalSeed, id, "seed id is out of animalSeed setting range");
}

const CarSkin& GoldStore::GetCarSkinProduct(int id) const {
  return At(setting_->carSkins, id, "carSkin id is out of carSkins setting range");
}

const FarmAnimal& GoldStore::GetFarmAnimal(int id) const {
  return At(setting_->farmAnimal, id, "farmAnimal id is out of carSkins setting range");
}

const SkillProduct& GoldStore::GetSkillProduct(int id) const {
  return At(setting_->skills, id, "SkillProduct id is out of carSkins setting range");
}

const IncomeProduct& GoldStore::GetIncomeProduct(int id) const {
  return At(setting_->IncomeProducts, id, "SkillProduct id is out of carSkins setting range");
}

const CharacterSkin& GoldStore::GetCharacterSkin(int id) const {
  return At(setting_->CharacterSkins, id, "SkillProduct id is out of carSkins setting range");
}

// --- purchases ---------------------------------------------------------------------------------

StoreReceipt GoldStore::BuyCarLevel(UserData& user, int id, int whichNum) {
  // The lambda captures by reference, which works because Guard calls it before returning; it must
  // not be stored for later.
  return Guard("BuyCarLevel", id, [&] {
    const CarLevelData& product = GetCarProduct(id);
    // The lookup above runs first, so an id outside the list answers idError and not repeat. With
    // the truck at level 3, ids 0 to 3 stop here without a charge and 4 goes on to the payment.
    if (user.CarLevelId() >= id) return StoreReceipt::repeat;
    StoreReceipt receipt = BuyProduct(user, product, whichNum);
    if (receipt == StoreReceipt::successed) Track(TrackEventName::CarLv);
    return receipt;
  });
}

StoreReceipt GoldStore::BuyCarSkin(UserData& user, int id, int whichNum) {
  return Guard("BuyCarSkin", id, [&] {
    const CarSkin& product = GetCarSkinProduct(id);
    StoreReceipt receipt = BuyProduct(user, product, whichNum);
    if (receipt != StoreReceipt::successed) return receipt;
    // The unlock follows the payment, so a refused purchase grants nothing.
    user.UnlockCarSkin(id);
    StoreServices::instance().ShowCommonReward(LocalizationManager::instance().GetLanguageText(product.name),
                                               product.UIImage);
    Track(TrackEventName::Numbered(TrackEventName::CarSkin_Buy, id));
    return receipt;
  });
}

StoreReceipt GoldStore::BuyCharacterSkin(UserData& user, int id, int whichNum) {
  return Guard("BuyCharacterSkin", id, [&] {
    const CharacterSkin& product = GetCharacterSkin(id);
    StoreReceipt receipt = BuyProduct(user, product, whichNum);
    if (receipt != StoreReceipt::successed) return receipt;
    user.UnlockCharacterSkin(id);
    StoreServices::instance().ShowCommonReward(LocalizationManager::instance().GetLanguageText(product.name),
                                               product.UIImage);
    Track(TrackEventName::Numbered(TrackEventName::RoleSkin_Buy, id));
    return receipt;
  });
}

StoreReceipt GoldStore::BuySkillSizeLv(UserData& user, int id, int whichNum) {
  return Guard("BuySkillSizeLv", id, [&] {
    const SkillProduct& product = GetSkillProduct(id);
    const SkillLvData* levels = user.SkillsLevel().Find(id);
    // Find gives null for a weapon without a level record. Guard turns the throw into idError and
    // logs the reason.
    if (!levels) throw std::invalid_argument("weapon is not owned");
    // Tested before the payment: with a countMax of 5, a weapon at size level 4 can still be
    // upgraded, while at 5 it is refused free of charge.
    if (levels->sizeLv >= product.sizeProduct.countMax) return StoreReceipt::limit;
    StoreReceipt receipt = BuyProduct(user, product.sizeProduct, whichNum);
    if (receipt == StoreReceipt::successed) Track(TrackEventName::Numbered(TrackEventName::WeaponSizeLv, id));
    return receipt;
  });
}

StoreReceipt GoldStore::BuySkillDurationLv(UserData& user, int id, int whichNum) {
  return Guard("BuySkillDurationLv", id, [&] {
    const SkillProduct& product = GetSkillProduct(id);
    const SkillLvData* levels = user.SkillsLevel().Find(id);
    if (!levels) throw std::invalid_argument("weapon is not owned");
    // Size and duration have separate levels and caps, so a weapon at its size cap can still gain
    // duration.
    if (levels->durationLv >= product.durationProduct.countMax) return StoreReceipt::limit;
    StoreReceipt receipt = BuyProduct(user, product.durationProduct, whichNum);
    if (receipt == StoreReceipt::successed)
      Track(TrackEventName::Numbered(TrackEventName::WeaponDurationLv, id));
    return receipt;
  });
}

StoreReceipt GoldStore::BuyIncome(UserData& user, int id, int whichNum) {
  return Guard("BuyIncome", id, [&] {
    const IncomeProduct& product = GetIncomeProduct(id);
    // The payout is worked out before the charge, and the same figure is later paid and shown. An
    // income of 120 a second and an amount of 3600 give 432000 gold. A product too large for int64
    // stays at the limit and does not wrap to a negative sum. Without a running farm the income is
    // 0, so the pack is refused below.
    const int64_t gold = SaturatingMul(StoreServices::instance().FarmIncomePerSecond(), product.amount);
    // A farm that earns nothing yet would turn the diamonds into no gold at all.
    if (gold <= 0) return StoreReceipt::limit;
    StoreReceipt receipt = BuyProduct(user, product, whichNum);
    if (receipt != StoreReceipt::successed) return receipt;
    user.AddGold(gold);
    StoreServices::instance().ShowGoldReward(ProjectHelper::ShowNumber(gold));
    Track(TrackEventName::Numbered(TrackEventName::IncomeProduct, id));
    return receipt;
  });
}

StoreReceipt GoldStore::BuyFarmAnimal(UserData& user, int id, int whichNum) {
  return Guard("BuyFarmAnimal", id, [&] {
    // The lookup is evaluated as an argument, so a bad id throws before BuyProduct is entered.
    StoreReceipt receipt = BuyProduct(user, GetFarmAnimal(id), whichNum);
    if (receipt == StoreReceipt::successed) Track(TrackEventName::Numbered(TrackEventName::ChickenCount, id, 2));
    return receipt;
  });
}

StoreReceipt GoldStore::BuyAnimalSeed(UserData& user, int id, int whichNum) {
  return Guard("BuyAnimalSeed", id, [&] { return BuyProduct(user, GetSeedsProduct(id), whichNum); });
}

}  // namespace hayride
