/*
 * Lets a script start or stop the bots' looped play and adds the current autoplay flag to each
 * state line.
 */
#include "app/bot_commands.h"

#include "app/script.h"
#include "app/menu_bot.h"
#include "gameplay/bot/level_bot.h"

namespace hayride {

void RegisterBotCommands() {
  ScriptCommands::Register(
      "autoplay",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "autoplay on|off",
       .handler = [](const ScriptArgs& args, ScriptContext&) { SetLoopAutoplay(args[0] == "on"); },
       .check = [](const ScriptArgs& args) -> std::string {
         // The handler treats every word except on as off, so a slip such as "On" has to be
         // refused here.
         return args[0] == "on" || args[0] == "off" ? "" : "expected on or off, got " + args[0];
       },
       .help = "let the bots play the whole loop (as --autoplay does), or stop them",
       .replayed = false});
  StateFields::Register("autoplay", [](nlohmann::ordered_json& out) { out = LevelBot::IsAutoplay(); });
}

}  // namespace hayride
