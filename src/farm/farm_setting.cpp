/*
 * Reads a city's farm settings from JSON, reporting bad limits, repeated animals and unknown
 * fields through the reader, and answers whether the farm keeps a kind.
 */
#include "farm/farm_setting.h"

#include <algorithm>
#include <string>

#include "core/settings/read_helpers.h"

namespace hayride {

bool FarmSetting::HasAnimal(int id) const {
  return std::find(AnimalIDs.begin(), AnimalIDs.end(), id) != AnimalIDs.end();
}

void ReadValue(hr::JsonReader& r, FarmSetting& out) {
  if (!r.ExpectObject()) return;
  bool limits = r.Field("offlineDurationLimitMax", out.offlineDurationLimitMax, {.min = 0});
  // Field stands before && so that the minimum is read even when the maximum failed; the two are
  // compared only if both were read.
  limits = r.Field("offlineDurationLimitMin", out.offlineDurationLimitMin, {.min = 0}) && limits;
  if (limits)
    CheckNotBelow(r, "offlineDurationLimitMax", out.offlineDurationLimitMax, "offlineDurationLimitMin",
                  out.offlineDurationLimitMin);
  r.Field("IncomeMulti", out.IncomeMulti, {.min = 0});
  if (r.Field("AnimalIDs", out.AnimalIDs, {.min = 0})) {
    for (size_t i = 0; i < out.AnimalIDs.size(); ++i) {
      // Searches only the entries before i: in [3, 5, 3], i = 2 finds the 3 at index 0. The first
      // repeat is reported and ends the check.
      if (std::find(out.AnimalIDs.begin(), out.AnimalIDs.begin() + static_cast<long>(i), out.AnimalIDs[i]) !=
          out.AnimalIDs.begin() + static_cast<long>(i)) {
        r.ErrorAt("AnimalIDs", "animal " + std::to_string(out.AnimalIDs[i]) + " is listed twice");
        break;
      }
    }
  }
  r.RejectUnknown();
}

}  // namespace hayride
