/*
 * Reads the check-in and event prize lists, which share one record layout but allow different
 * prize types. Both list readers go through `ReadPrizes`, which reads each entry with `ReadPrize`
 * and then numbers the entries. `PrizeTypeAllowed` is the single rule for what fits where: it
 * decides both whether an entry is accepted and which names the error message offers. The reward
 * operator is not touched here.
 */
#include "core/settings/prize_settings.h"

#include <string>

#include "core/settings/read_helpers.h"

namespace hayride {

namespace {

using PrizeType = Prize::PrizeType;

// These are the spellings used in the JSON. A new prize type needs a row here and a case in
// `PrizeTypeAllowed`, which otherwise refuses it in both lists.
constexpr hr::EnumName<PrizeType> kPrizeTypeNames[] = {
    {"Gold", PrizeType::Gold},
    {"CarSkin", PrizeType::CarSkin},
    {"Offline", PrizeType::Offline},
    {"Income", PrizeType::Income},
    {"IncomeCycle", PrizeType::IncomeCycle},
    {"Diamond", PrizeType::Diamond},
    {"RoleSkin", PrizeType::RoleSkin},
};

// Follows the table's order, so a check-in list yields "Gold", "CarSkin", "Diamond", "RoleSkin",
// each name in its quotes.
std::string AllowedNames(PrizeList list) {
  std::string out;
  for (const auto& n : kPrizeTypeNames) {
    if (!PrizeTypeAllowed(list, n.value)) continue;
    if (!out.empty()) out += ", ";
    out += '"' + std::string(n.name) + '"';
  }
  return out;
}

std::string_view NameOf(PrizeType type) {
  for (const auto& n : kPrizeTypeNames)
    if (n.value == type) return n.name;
  return "?";
}

void ReadPrize(hr::JsonReader& r, Prize& out, PrizeList list) {
  if (!r.ExpectObject()) return;
  if (r.Member("id", false)) r.ErrorAt("id", "is the prize's place in the list; leave it out");
  r.Field("productId", out.productId, {.min = 0});
  if (r.Field("type", out.type) && !PrizeTypeAllowed(list, out.type)) {
    r.ErrorAt("type", std::string(list == PrizeList::CheckIn ? "a check-in" : "an event") +
                          " prize cannot be \"" + std::string(NameOf(out.type)) + "\" (one of " +
                          AllowedNames(list) + ")");
  }
  r.Field("name", out.name);
  r.Field("content_1", out.content_1);
  r.Field("content_2", out.content_2);
  r.Field("count", out.count, {.min = 0});
  r.Field("unlockImage", out.unlockImage);
  r.Field("image", out.image);
  r.RejectUnknown();
}

// A template because the check-in list holds `Prize` and the event list `EventPrize`. Ids are
// given even when the read failed, so the caller must go by the returned flag.
template <class P>
bool ReadPrizes(hr::JsonReader& r, std::vector<P>& out, PrizeList list) {
  bool ok = r.Array("prizes", out, [list](hr::JsonReader& e, P& prize) { ReadPrize(e, prize, list); });
  for (size_t i = 0; i < out.size(); ++i) out[i].id = static_cast<int>(i);
  return ok;
}

}  // namespace

hr::EnumNames<PrizeType> EnumNamesOf(PrizeType) { return kPrizeTypeNames; }

// There is no default case, so a compiler with switch warnings on can point out an enumerator
// nobody handled; the final return covers values outside the enum.
bool PrizeTypeAllowed(PrizeList list, PrizeType type) {
  switch (type) {
    case PrizeType::Gold:
    case PrizeType::CarSkin:
      return true;
    case PrizeType::Diamond:
    case PrizeType::RoleSkin:
      return list == PrizeList::CheckIn;
    case PrizeType::Offline:
    case PrizeType::Income:
    case PrizeType::IncomeCycle:
      return list == PrizeList::Event;
  }
  return false;
}

void ReadValue(hr::JsonReader& r, CheckInSetting& out) {
  if (!r.ExpectObject()) return;
  // Times may be lower than the number of prizes but not higher: with 7 prizes, 7 passes and 8 is
  // reported. Zero check-ins with an empty list is accepted.
  bool timesOk = r.Field("Times", out.Times, {.min = 0});
  bool prizesOk = ReadPrizes(r, out.prizes, PrizeList::CheckIn);
  // Check-in n collects prizes[n], so every check-in needs its prize.
  if (timesOk && prizesOk && out.Times > static_cast<int>(out.prizes.size())) {
    r.ErrorAt("Times", "must be at most the number of prizes (" + std::to_string(out.prizes.size()) +
                           "), got " + std::to_string(out.Times));
  }
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, EventPrizeSetting& out) {
  if (!r.ExpectObject()) return;
  if (ReadPrizes(r, out.prizes, PrizeList::Event) && out.prizes.empty())
    r.ErrorAt("prizes", "an event needs at least one prize to offer");
  r.RejectUnknown();
}

}  // namespace hayride
