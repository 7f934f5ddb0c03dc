// The bot's script command: `autoplay on|off`.
#pragma once

namespace hayride {

void RegisterBotCommands();

}  // namespace hayride
