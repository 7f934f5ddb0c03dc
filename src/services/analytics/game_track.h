// Analytics: MyGameTrack is the one entry point for analytics events and forwards them to the
// attached IGameTracker. No tracker is attached by default, so every event then logs
// "tracker is null!!!" and is dropped; `--analytics-log FILE` attaches a JsonLinesTracker
// (json_lines_tracker.h) for developers.
//
//   MyGameTrack::instance().NormalEvent(TrackEventName::BtnFarmClick);
//   MyGameTrack::instance().NormalEvent(TrackEventName::Numbered(TrackEventName::CheckIn, prizeIndex));
//   MyGameTrack::instance().LevelStartEvent(LevelLabel(cityIndex, levelIndex));   // "01_05"
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/singleton.h"

namespace hayride {

using TrackAttributes = std::map<std::string, std::string>;

class IGameTracker {
 public:
  virtual ~IGameTracker() = default;
  // `attributes` may be null (no attributes: what every event of the game sends).
  virtual void NormalEvent(std::string_view name, const TrackAttributes* attributes, int count) = 0;
  virtual void LevelStartEvent(std::string_view level) = 0;
  virtual void LevelPassEvent(std::string_view level) = 0;
  virtual void LevelFailEvent(std::string_view level) = 0;
};

class MyGameTrack : public SingletonClass<MyGameTrack>, public IGameTracker {
 public:
  std::shared_ptr<IGameTracker> tracker;

  void SetTracker(std::shared_ptr<IGameTracker> gameTracker) { tracker = std::move(gameTracker); }

  void NormalEvent(std::string_view name, const TrackAttributes* attributes, int count) override;
  // The usual forms: no attributes, count 1 (or the count given).
  void NormalEvent(std::string_view name) { NormalEvent(name, nullptr, 1); }
  void NormalEvent(std::string_view name, int count) { NormalEvent(name, nullptr, count); }
  void LevelStartEvent(std::string_view level) override;
  void LevelPassEvent(std::string_view level) override;
  void LevelFailEvent(std::string_view level) override;

 private:
  // The tracker, or null after logging "tracker is null!!!".
  IGameTracker* Tracker() const;
};

// Every analytics event name of the game. Names ending in "_" are prefixes: the sender appends
// a number (see Numbered).
struct TrackEventName {
  static constexpr std::string_view LevelPass = "LevelPass_";  // not sent: LevelPassEvent is
  static constexpr std::string_view LevelFail = "LevelFail_";  // not sent: LevelFailEvent is
  // Main menu buttons.
  static constexpr std::string_view BtnFarmClick = "BtnFarmClick";
  static constexpr std::string_view BtnWeaponClick = "BtnWeaponClick";
  static constexpr std::string_view BtnTruckClick = "BtnTruckClick";
  static constexpr std::string_view BtnGoldClick = "BtnGoldClick";
  static constexpr std::string_view BtnDiamondClick = "BtnDiamondClick";
  static constexpr std::string_view BtnShopClick = "BtnShopClick";
  static constexpr std::string_view BtnRoleClick = "BtnRoleClick";
  static constexpr std::string_view BtnCarClick = "BtnCarClick";
  static constexpr std::string_view BtnMapClick = "BtnMapClick";
  static constexpr std::string_view BtnAchievementClick = "BtnAchievementClick";
  static constexpr std::string_view BtnIllustrationClick = "BtnIllustrationClick";
  static constexpr std::string_view BtnRadioClick = "BtnRadioClick";
  // Store, check-in, skins, cities.
  static constexpr std::string_view ChickenCount = "ChickenCount_";  // animal index + 1, two digits
  static constexpr std::string_view CheckIn = "CheckIn_";            // prize index + 1
  static constexpr std::string_view CarLv = "CarLv";
  static constexpr std::string_view WeaponSizeLv = "WeaponSizeLv_";          // weapon index + 1
  static constexpr std::string_view WeaponDurationLv = "WeaponDurationLv_";  // weapon index + 1
  static constexpr std::string_view IncomeProduct = "IncomeProduct_";        // product index + 1
  static constexpr std::string_view RoleSkin_Buy = "RoleSkin_Buy_";          // skin index + 1
  static constexpr std::string_view RoleSkin_Use = "RoleSkin_Use_";
  static constexpr std::string_view CarSkin_Buy = "CarSkin_Buy_";
  static constexpr std::string_view CarSkin_Use = "CarSkin_Use_";
  static constexpr std::string_view StarCount = "StarCount";  // count: the grade gained
  // In play and rewarded videos.
  static constexpr std::string_view WeaponUseInPlay = "WeaponUseInPlay_";  // weapon index + 1
  static constexpr std::string_view SettleAd = "SettleAd";
  static constexpr std::string_view RadioAd = "RadioAd";
  static constexpr std::string_view OfflineAd = "OfflineAd";

  // A prefix with the 1-based number of a zero-based index appended, written with at least
  // `minDigits` digits: Numbered(CheckIn, 0) is "CheckIn_1", Numbered(ChickenCount, 2, 2) is
  // "ChickenCount_03".
  static std::string Numbered(std::string_view prefix, int index, int minDigits = 1);
};

// The label of a level in the level events: city number and level number, each the zero-based
// index plus one with at least two digits, joined by "_" (city 0, level 4 → "01_05"). A negative
// index is a caller's fault: it is logged and written as 00.
std::string LevelLabel(int cityIndex, int levelIndex);

}  // namespace hayride
