// Engine log: info, warning and error lines to stderr with a time stamp.
// Debug builds log everything; release builds log only warnings and errors unless verbose
// logging is switched on (the --log option).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hr {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  // Lowest level that is written. Defaults to Info in debug builds, Warning otherwise.
  static void SetMinLevel(LogLevel level);
  static LogLevel MinLevel();
  static bool IsEnabled(LogLevel level) { return level >= MinLevel(); }

  // Tests capture log lines with a sink; the sink sees every line that passes the level
  // filter. Pass an empty function to go back to stderr only.
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void SetSink(Sink sink);
};

}  // namespace hr
