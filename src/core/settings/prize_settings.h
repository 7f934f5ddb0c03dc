// Prizes of the daily check-in calendar and of the timed reward events.
//
// The records hold the authored data only. Granting a prize is the job of its reward operator,
// which the check-in and event code attaches: when the settings are read each prize gets its
// `id` (its place in the list), and `rewardOperator` is filled by the binder registered with
// SettingsLoader::SetRewardOperatorBinder (left empty when none is registered).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/settings/asset_refs.h"
#include "core/settings/item_settings.h"
#include "engine/json_reader.h"

namespace hayride {

class RewardOperator;

struct Prize {
  enum class PrizeType {
    Gold = 0,
    CarSkin = 1,
    Offline = 2,
    Income = 3,
    IncomeCycle = 4,
    Diamond = 5,
    RoleSkin = 6,
  };

  int id = 0;         // place in its list, set when read
  int productId = 0;  // skin id for skin prizes
  PrizeType type = PrizeType::Gold;
  std::string name;  // localisation keys
  std::string content_1;
  std::string content_2;
  int count = 0;  // gold, diamonds, hours of income or the boost multiplier
  SpriteRef unlockImage;
  SpriteRef image;
  std::shared_ptr<RewardOperator> rewardOperator;
};
hr::EnumNames<Prize::PrizeType> EnumNamesOf(Prize::PrizeType);

struct EventPrize : Prize {};

// Which list a prize belongs to; the two lists take different prize types.
enum class PrizeList { CheckIn, Event };

// The prize types that have a reward operator in a list: check-in prizes pay gold, diamonds or a
// skin; event prizes pay gold, a truck skin, hours of farm income or a farm boost.
bool PrizeTypeAllowed(PrizeList list, Prize::PrizeType type);

struct CheckInSetting : AbstractSetting {
  int Times = 0;  // check-ins available in all
  std::vector<Prize> prizes;
};

struct EventPrizeSetting : AbstractSetting {
  std::vector<EventPrize> prizes;
};

void ReadValue(hr::JsonReader& r, CheckInSetting& out);
void ReadValue(hr::JsonReader& r, EventPrizeSetting& out);

}  // namespace hayride
