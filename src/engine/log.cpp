/*
 * Drops messages below a minimum level, hands the rest to an optional sink, and then prints them
 * to stderr with local time and milliseconds. The level and the sink are shared by the whole
 * process.
 */
#include "engine/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace hr {

namespace {
#ifdef HAYRIDE_DEBUG
LogLevel g_min = LogLevel::Info;
#else
LogLevel g_min = LogLevel::Warning;
#endif
// The static is built on first use, so SetSink works even when called during another file's static
// initialisation.
Log::Sink& SinkRef() {
  static Log::Sink sink;
  return sink;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::SetMinLevel(LogLevel level) { g_min = level; }
LogLevel Log::MinLevel() { return g_min; }
void Log::SetSink(Sink sink) { SinkRef() = std::move(sink); }

void Log::Write(LogLevel level, std::string_view message) {
  if (level < g_min) return;
  if (auto& sink = SinkRef()) sink(level, message);
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
  // A string_view need not end in a zero byte, so the precision caps the output at its size.
  std::fprintf(stderr, "%s.%03d [%s] %.*s\n", stamp, ms, LevelName(level),
               static_cast<int>(message.size()), message.data());
}

}  // namespace hr
