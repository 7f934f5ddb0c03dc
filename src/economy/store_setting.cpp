/*
 * Turns JSON documents into shared, read-only store settings. LoadAsset fetches the document, and
 * ReadAsset fills a fresh object through the ReadValue overload of its type and then numbers its
 * products with Init. A failure at either stage comes back as the error of the LoadResult, with no
 * value set.
 */
#include "economy/store_setting.h"

#include <utility>

#include "core/settings/read_helpers.h"

namespace hayride {

namespace {

// Ids first, then Init on each entry, as the store numbers a list.
template <class P>
void NumberList(std::vector<P>& list) {
  // The position replaces whatever id an entry held. Numbering is a pass of its own, so every
  // entry of the list has its final id before the first product's Init runs.
  for (size_t i = 0; i < list.size(); ++i) list[i].id = static_cast<int32_t>(i);
  for (P& p : list) p.Init();
}

// A list member that may be left out, written inline or as the path of a settings file that
// holds the list (so a long list such as the farm animals can live in a file of its own).
template <class P>
void ListMember(hr::JsonReader& r, std::string_view key, std::vector<P>& out) {
  // A missing list leaves `out` as it was, which is empty for the fresh objects ReadAsset creates.
  if (!r.Has(key)) {
    r.Optional(key, out);  // marks a null member as read
    return;
  }
  AssetMember(r, key, out);
}

template <class T>
hr::LoadResult<std::shared_ptr<const T>> ReadAsset(const hr::Json& doc, const std::string& displayName) {
  auto setting = std::make_shared<T>();
  hr::JsonReader r(doc, displayName);
  r.Read(*setting);
  hr::LoadResult<std::shared_ptr<const T>> out;
  // Checked before Init, so the products' Init never runs on an asset that was only partly read.
  if (!r.IsOk()) {
    out.error = r.FirstError();
    return out;
  }
  setting->Init();
  // Up to here the object is mutable, as reading and Init need. The pointer now becomes one to
  // const, so its holders share one asset that they cannot renumber.
  out.value = std::move(setting);
  return out;
}

template <class T>
hr::LoadResult<std::shared_ptr<const T>> LoadAsset(std::string_view rel) {
  auto doc = hr::Resources::LoadJson(rel);
  // The error has to be copied into a new result, because the document's result has a different
  // value type.
  if (!doc) {
    hr::LoadResult<std::shared_ptr<const T>> out;
    out.error = doc.error;
    return out;
  }
  return ReadAsset<T>(*doc.value, hr::Resources::DisplayName(rel));
}

}  // namespace

void GoldStoreSetting::Init() {
  NumberList(carSkins);
  NumberList(carLevel);
  NumberList(animalSeed);
  NumberList(farmAnimal);
  NumberList(skills);
  NumberList(CharacterSkins);
  NumberList(IncomeProducts);
}

// These lists are numbered from 0 apart from the gold store's lists of the same names, so an id
// means something only together with its store.
void DiamondStoreSetting::Init() {
  NumberList(CharacterSkins);
  NumberList(IncomeProducts);
}

void IAPStoreSetting::Init() { NumberList(IAPProduct); }

void ReadValue(hr::JsonReader& r, GoldStoreSetting& out) {
  if (!r.ExpectObject()) return;
  r.Optional("defaultGoldProduct", out.defaultGoldProduct);
  ListMember(r, "carSkins", out.carSkins);
  ListMember(r, "CharacterSkins", out.CharacterSkins);
  ListMember(r, "IncomeProducts", out.IncomeProducts);
  ListMember(r, "carLevel", out.carLevel);
  ListMember(r, "animalSeed", out.animalSeed);
  ListMember(r, "farmAnimal", out.farmAnimal);
  ListMember(r, "skills", out.skills);
  // Has to stay last: a member not read by this point counts as unknown, so a new field needs its
  // read above this line.
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, DiamondStoreSetting& out) {
  if (!r.ExpectObject()) return;
  ListMember(r, "CharacterSkins", out.CharacterSkins);
  ListMember(r, "IncomeProducts", out.IncomeProducts);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, IAPStoreSetting& out) {
  if (!r.ExpectObject()) return;
  ListMember(r, "IAPProduct", out.IAPProduct);
  r.RejectUnknown();
}

hr::LoadResult<std::shared_ptr<const GoldStoreSetting>> ReadGoldStoreSetting(const hr::Json& doc,
                                                                             const std::string& displayName) {
  return ReadAsset<GoldStoreSetting>(doc, displayName);
}

hr::LoadResult<std::shared_ptr<const GoldStoreSetting>> LoadGoldStoreSetting(std::string_view rel) {
  return LoadAsset<GoldStoreSetting>(rel);
}

hr::LoadResult<std::shared_ptr<const DiamondStoreSetting>> LoadDiamondStoreSetting(std::string_view rel) {
  return LoadAsset<DiamondStoreSetting>(rel);
}

hr::LoadResult<std::shared_ptr<const IAPStoreSetting>> ReadIAPStoreSetting(const hr::Json& doc,
                                                                           const std::string& displayName) {
  return ReadAsset<IAPStoreSetting>(doc, displayName);
}

}  // namespace hayride
