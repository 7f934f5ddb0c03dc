// The root object's store accessors and the skin bonuses it keeps in force.
#include <exception>
#include <optional>
#include <string>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/setting_mananger.h"
#include "data/persistent_data_mgr.h"
#include "data/user_data.h"
#include "economy/attribute.h"
#include "economy/store.h"
#include "services/analytics/game_track.h"

namespace hayride {

namespace {

// The store setting of the current data set, shared with the settings manager.
std::shared_ptr<const GoldStoreSetting> CurrentStoreSetting(const GameMain& root) {
  SettingMananger* settings = root.GetSettingMgr();
  if (!settings) return nullptr;
  return root.IsTest() ? settings->goldStoreSetting_test : settings->goldStoreSetting;
}

// The bonus operator of a skin product (null for a product without one), or nullopt (logged)
// when the id has no product.
template <class Lookup>
std::optional<const AbsAttributeOperator*> SkinOperator(Lookup&& lookup, int skinId) {
  try {
    return lookup(skinId).attributeItem.AttributeOperator.get();
  } catch (const std::exception& e) {
    Debuger::LogError(std::string(e.what()) + " (skin " + std::to_string(skinId) + ")");
    return std::nullopt;
  }
}

// Removes the old skin's bonus and adds the new one's, on the root's multipliers.
void SwapBonus(GameMain& root, const AbsAttributeOperator* oldOp, const AbsAttributeOperator* newOp) {
  GameAdditionalAttributes* attributes = root.AdditionalAttributes();
  if (!attributes) {
    Debuger::LogError("skin applied before the bonus multipliers exist; its bonus waits for the start");
    return;
  }
  if (oldOp) oldOp->BreakUp(*attributes);
  if (newOp) newOp->Execute(*attributes);
}

}  // namespace

GoldStore* GameMain::GetGoldStore() {
  std::shared_ptr<const GoldStoreSetting> setting = CurrentStoreSetting(*this);
  if (!setting) {
    // Not kept: the real store is built once the settings are there.
    static GoldStore empty(nullptr);
    Debuger::LogError(isTest ? "test store settings are not loaded" : "store settings are not loaded");
    return &empty;
  }
  // Built on first use, and again only when the data set switches to the other settings.
  if (!goldStore || goldStore->settingAsset() != setting) goldStore = std::make_shared<GoldStore>(std::move(setting));
  return goldStore.get();
}

const GameProduct* GameMain::GetCurCarSkin() {
  const int id = GetUserData()->CurCarSkinId();
  try {
    return &GetGoldStore()->GetCarSkinProduct(id);
  } catch (const std::exception& e) {
    Debuger::LogError(std::string(e.what()) + " (skin " + std::to_string(id) + ")");
    return nullptr;
  }
}

const GameProduct* GameMain::GetCurCharacterSkin() {
  const int id = GetUserData()->CurCharacterSkinId();
  try {
    return &GetGoldStore()->GetCharacterSkin(id);
  } catch (const std::exception& e) {
    Debuger::LogError(std::string(e.what()) + " (skin " + std::to_string(id) + ")");
    return nullptr;
  }
}

const CarLevelData* GameMain::GetCarLevel(int id) {
  std::shared_ptr<const GoldStoreSetting> setting = CurrentStoreSetting(*this);
  if (!setting || id < 0 || static_cast<size_t>(id) >= setting->carLevel.size()) {
    Debuger::LogError("car id is out of setting");
    return nullptr;
  }
  return &setting->carLevel[static_cast<size_t>(id)];
}

bool GameMain::ApplyCarSkin(int skinId) {
  UserData& user = *GetUserData();
  const int oldId = user.CurCarSkinId();
  if (skinId == oldId) return false;
  GoldStore& store = *GetGoldStore();
  auto lookup = [&store](int id) -> const CarSkin& { return store.GetCarSkinProduct(id); };
  // A skin the settings do not have is refused before the record changes.
  const std::optional<const AbsAttributeOperator*> newOp = SkinOperator(lookup, skinId);
  if (!newOp) return false;
  const AbsAttributeOperator* oldOp = SkinOperator(lookup, oldId).value_or(nullptr);
  if (!user.ApplyCarSkin(skinId)) return false;
  SwapBonus(*this, oldOp, *newOp);
  MyGameTrack::instance().NormalEvent(TrackEventName::Numbered(TrackEventName::CarSkin_Use, skinId));
  return true;
}

bool GameMain::ApplyCharacterSkin(int skinId) {
  UserData& user = *GetUserData();
  const int oldId = user.CurCharacterSkinId();
  if (skinId == oldId) return false;
  GoldStore& store = *GetGoldStore();
  auto lookup = [&store](int id) -> const CharacterSkin& { return store.GetCharacterSkin(id); };
  const std::optional<const AbsAttributeOperator*> newOp = SkinOperator(lookup, skinId);
  if (!newOp) return false;
  const AbsAttributeOperator* oldOp = SkinOperator(lookup, oldId).value_or(nullptr);
  if (!user.ApplyCharacterSkin(skinId)) return false;
  SwapBonus(*this, oldOp, *newOp);
  MyGameTrack::instance().NormalEvent(TrackEventName::Numbered(TrackEventName::RoleSkin_Use, skinId));
  return true;
}

void InitAdditionalAttribute(GameMain& root) {
  GameAdditionalAttributes* attributes = root.AdditionalAttributes();
  if (!attributes) {
    Debuger::LogError("InitAdditionalAttribute: the bonus multipliers do not exist yet");
    return;
  }
  UserData& user = *root.GetUserData();
  GoldStore& store = *root.GetGoldStore();
  const AbsAttributeOperator* car =
      SkinOperator([&store](int id) -> const CarSkin& { return store.GetCarSkinProduct(id); }, user.CurCarSkinId())
          .value_or(nullptr);
  if (car) car->Execute(*attributes);
  const AbsAttributeOperator* character =
      SkinOperator([&store](int id) -> const CharacterSkin& { return store.GetCharacterSkin(id); },
                   user.CurCharacterSkinId())
          .value_or(nullptr);
  if (character) character->Execute(*attributes);
}

}  // namespace hayride
