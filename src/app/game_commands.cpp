#include "app/game_commands.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/script.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "util/game_clock.h"

namespace hayride {

namespace {

// "+S" or "-S" seconds, S a number.
bool ParseClockShift(const std::string& text, double& out) {
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

void RegisterGameCommands() {
  ScriptCommands::Register(
      "shot",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "shot FILE.png",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             if (!hr::Renderer::HasCurrent() || !hr::Renderer::Current().SaveScreenshot(args[0]))
               ctx.Fail("cannot save the screenshot " + args[0]);
           },
       .check = [](const ScriptArgs& args) -> std::string {
         return std::filesystem::path(args[0]).extension() == ".png" ? "" : "the file must end in .png";
       },
       .help = "save what the screen shows now as a PNG file"});

  ScriptCommands::Register(
      "clock",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "clock +SECONDS",
       .handler =
           [](const ScriptArgs& args, ScriptContext&) {
             double s = 0;
             ParseClockShift(args[0], s);
             GameClock::Advance(s);
           },
       .check = [](const ScriptArgs& args) -> std::string {
         double s = 0;
         return ParseClockShift(args[0], s) ? "" : "expected +SECONDS or -SECONDS, got " + args[0];
       },
       .help = "move the local wall clock forward (+S) or back (-S)"});

  ScriptCommands::Register(
      "focus",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "focus lost|gained",
       .handler = [](const ScriptArgs& args, ScriptContext& ctx) { ctx.engine().SetFocus(args[0] == "gained"); },
       .check = [](const ScriptArgs& args) -> std::string {
         return args[0] == "lost" || args[0] == "gained" ? "" : "expected lost or gained, got " + args[0];
       },
       .help = "the game loses or regains the focus (as when the player leaves the app)"});
}

}  // namespace hayride
