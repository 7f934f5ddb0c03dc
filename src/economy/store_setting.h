// The store's settings assets: the gold store (everything the game sells), the diamond store and
// the in-app purchase list. Loading numbers every product with its place in its list and runs
// the products' Init (which builds the skins' and weapons' bonus operators).
//
//   assets/settings/store.json        production gold store
//   assets/settings/store_test.json   gold store of the test data set
//   assets/settings/store_diamond_test.json  diamond store (test data set only)
//
// A list may be left out; it is then empty.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/item_settings.h"
#include "economy/product.h"
#include "engine/json_reader.h"
#include "engine/resources.h"

namespace hayride {

struct GoldStoreSetting : AbstractSetting {
  GoldProduct defaultGoldProduct;  // read by no rule
  std::vector<CarSkin> carSkins;
  std::vector<CharacterSkin> CharacterSkins;
  std::vector<IncomeProduct> IncomeProducts;
  std::vector<CarLevelData> carLevel;
  std::vector<AnimalSeed> animalSeed;
  std::vector<FarmAnimal> farmAnimal;
  std::vector<SkillProduct> skills;

  // Sets every product's id to its list index and runs Init, list by list: carSkins, carLevel,
  // animalSeed, farmAnimal, skills, CharacterSkins, IncomeProducts.
  void Init();
};

struct DiamondStoreSetting : AbstractSetting {
  std::vector<CharacterSkin> CharacterSkins;
  std::vector<IncomeProduct> IncomeProducts;
  void Init();
};

struct IAPStoreSetting : AbstractSetting {
  std::vector<::hayride::IAPProduct> IAPProduct;
  void Init();
};

// Readers: the lists as members named like the fields.
void ReadValue(hr::JsonReader& r, GoldStoreSetting& out);
void ReadValue(hr::JsonReader& r, DiamondStoreSetting& out);
void ReadValue(hr::JsonReader& r, IAPStoreSetting& out);

// The store files, relative to the assets folder.
inline constexpr std::string_view kGoldStoreFile = "settings/store.json";
inline constexpr std::string_view kGoldStoreTestFile = "settings/store_test.json";
inline constexpr std::string_view kDiamondStoreTestFile = "settings/store_diamond_test.json";

// Reads, checks and initialises one store asset. `displayName` names the document in messages
// ("file: JSON path: reason").
hr::LoadResult<std::shared_ptr<const GoldStoreSetting>> ReadGoldStoreSetting(const hr::Json& doc,
                                                                             const std::string& displayName);
hr::LoadResult<std::shared_ptr<const GoldStoreSetting>> LoadGoldStoreSetting(std::string_view rel);
hr::LoadResult<std::shared_ptr<const DiamondStoreSetting>> LoadDiamondStoreSetting(std::string_view rel);
hr::LoadResult<std::shared_ptr<const IAPStoreSetting>> ReadIAPStoreSetting(const hr::Json& doc,
                                                                           const std::string& displayName);

}  // namespace hayride
