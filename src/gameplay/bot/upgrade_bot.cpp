/*
 * Chooses purchases in two stages: Read takes the prices from the running game into an
 * UpgradeOffers, and the other price methods decide from that snapshot alone, without touching the
 * game. Wanted makes the choice, and both ToBuy and FarmReserve build on it, so the purchase and
 * the savings concern the same upgrade. BestWeapon is separate and compares unlock levels instead
 * of prices.
 */
#include "gameplay/bot/upgrade_bot.h"

#include "core/game_main.h"
#include "data/user_data.h"
#include "economy/product.h"
#include "economy/store.h"
#include "gameplay/skills/skill_manager.h"

namespace hayride {

const char* UpgradeKindName(UpgradeKind kind) {
  switch (kind) {
    case UpgradeKind::Truck: return "truck";
    case UpgradeKind::WeaponSize: return "size";
    case UpgradeKind::WeaponDuration: return "duration";
    case UpgradeKind::None: break;
  }
  return "none";
}

UpgradeOffers UpgradeBot::Read(GameMain& root) {
  UpgradeOffers offers;
  const UserData& user = *root.GetUserData();
  if (GoldStore* store = root.GetGoldStore()) {
    const auto& levels = store->setting().carLevel;
    // The price is that of the level after the current one. At the last level next equals the
    // list's size, and the offer stays at -1.
    const int next = user.CarLevelId() + 1;
    if (next > 0 && next < static_cast<int>(levels.size()))
      offers.truck = static_cast<int64_t>(levels[static_cast<size_t>(next)].price);
  }
  SkillManager* skills = root.GetSkillManager();
  const SkillProduct* weapon = skills ? skills->GetCurSkill() : nullptr;
  if (!weapon) return offers;
  const SkillLvData* lv = user.SkillsLevel().Find(weapon->id);
  if (!lv) return offers;
  // A track is offered only below its countMax; at the limit the price stays at -1, which Wanted
  // skips.
  if (lv->sizeLv < weapon->sizeProduct.countMax) offers.size = skills->GetSkillSizePrice(weapon->id);
  if (lv->durationLv < weapon->durationProduct.countMax) offers.duration = skills->GetSkillDurationPrice(weapon->id);
  return offers;
}

UpgradeKind UpgradeBot::Wanted(const UpgradeOffers& offers) {
  // The cheaper weapon track (size first on a tie: it helps every touch of the weapon).
  UpgradeKind weapon = UpgradeKind::None;
  int64_t weaponPrice = -1;
  if (offers.size >= 0) {
    weapon = UpgradeKind::WeaponSize;
    weaponPrice = offers.size;
  }
  if (offers.duration >= 0 && (weaponPrice < 0 || offers.duration < weaponPrice)) {
    weapon = UpgradeKind::WeaponDuration;
    weaponPrice = offers.duration;
  }
  if (offers.truck < 0) return weapon;
  // The comparison is strict: against a truck at 100, a weapon track at 49 wins and one at 50
  // loses.
  if (weaponPrice >= 0 && 2 * weaponPrice < offers.truck) return weapon;
  return UpgradeKind::Truck;
}

int64_t UpgradeBot::PriceOf(const UpgradeOffers& offers, UpgradeKind kind) {
  switch (kind) {
    case UpgradeKind::Truck: return offers.truck;
    case UpgradeKind::WeaponSize: return offers.size;
    case UpgradeKind::WeaponDuration: return offers.duration;
    case UpgradeKind::None: break;
  }
  return -1;
}

UpgradeKind UpgradeBot::ToBuy(const UpgradeOffers& offers, int64_t gold) {
  const UpgradeKind kind = Wanted(offers);
  const int64_t price = PriceOf(offers, kind);
  // A price equal to the gold still counts as affordable.
  return kind != UpgradeKind::None && price >= 0 && price <= gold ? kind : UpgradeKind::None;
}

int64_t UpgradeBot::FarmReserve(const UpgradeOffers& offers, bool lostLast) {
  if (!lostLast) return 0;
  const int64_t price = PriceOf(offers, Wanted(offers));
  return price > 0 ? price : 0;
}

int UpgradeBot::BestWeapon(const std::vector<SkillProduct>& skills, const UserData& user, int equipped) {
  int best = equipped;
  // With -1 as the start, an unusable equipped index lets the first owned weapon with an unlock
  // level of 0 or more win.
  int bestUnlock = -1;
  if (equipped > 0 && equipped < static_cast<int>(skills.size()))
    bestUnlock = skills[static_cast<size_t>(equipped)].UnlockLevel;
  for (size_t i = 1; i < skills.size(); ++i) {
    const SkillProduct& skill = skills[i];
    if (!user.SkillsLevel().Contains(skill.id)) continue;
    // On equal unlock levels the equipped weapon stays, or else the one found earlier in the list.
    if (skill.UnlockLevel > bestUnlock) {
      best = skill.id;
      bestUnlock = skill.UnlockLevel;
    }
  }
  return best;
}

}  // namespace hayride
