// The main menu's script state: the `menu` and `loopBot` fields.
#pragma once

namespace hayride {

void RegisterMenuCommands();

}  // namespace hayride
