// Script commands beyond the runner's own (wait, state, expect, quit): screenshots, the wall
// clock, focus changes. Registered before a script is parsed, so its lines can use them.
#pragma once

namespace hayride {

void RegisterGameCommands();

// The farm's `state` fields: "farm" (per kind of the active farm: id, count, stage, income per
// cycle, the next animal's price) and "incomePerSecond" (farm_state.cpp).
void RegisterFarmState();

}  // namespace hayride
