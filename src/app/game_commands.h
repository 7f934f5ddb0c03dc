// Script commands beyond the runner's own (wait, state, expect, quit): screenshots, the wall
// clock, focus changes. Registered before a script is parsed, so its lines can use them.
#pragma once

namespace hayride {

void RegisterGameCommands();

}  // namespace hayride
