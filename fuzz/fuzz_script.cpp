// The script parser: any text is either a script whose every line names a known command with
// a count of arguments it takes, or refused with one "SOURCE:LINE: reason" line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/game_commands.h"
#include "app/script.h"
#include "fuzz_support.h"

using namespace hayride;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  RegisterGameCommands();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  std::string error;
  const std::optional<Script> script = Script::Parse(text, "fuzz.txt", error);
  if (!script) {
    if (!error.starts_with("fuzz.txt")) fuzz::Broken("a refused script without a reason naming it: " + error);
    if (error.find('\n') != std::string::npos) fuzz::Broken("a reason of more than one line: " + error);
    return 0;
  }
  for (const ScriptLine& line : script->lines()) {
    const ScriptCommand* command = ScriptCommands::Find(line.name);
    if (!command) fuzz::Broken("an accepted line names no command: " + line.name);
    const int n = static_cast<int>(line.args.size());
    if (n < command->minArgs || (command->maxArgs != ScriptCommand::kAnyCount && n > command->maxArgs))
      fuzz::Broken("an accepted line has a wrong count of arguments: " + line.name);
    if (command->check && !command->check(line.args).empty())
      fuzz::Broken("an accepted line fails its own check: " + line.name);
    if (line.line < 1) fuzz::Broken("a line numbered below 1");
  }
  return 0;
}
