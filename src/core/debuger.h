// The game's logging facade: forwards to the engine log only while EnableLogger is set (the
// root component switches it to "is this a debug build" when it wakes up).
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/log.h"
#include "engine/object.h"

namespace hayride {

// "{0} of {1}"-style formatting; each {N} is replaced by the N-th argument streamed to text.
// A placeholder without an argument is left as it is.
template <class... A>
std::string Format(std::string_view format, A&&... args) {
  // Each argument is turned into text once, however often its placeholder appears. The extra empty
  // string keeps the array from having zero size when there are no arguments.
  std::string parts[] = {[](auto&& v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }(args)..., std::string()};
  // Leaves out the extra entry, so "{0}" without arguments stays in the text instead of becoming
  // empty.
  constexpr size_t count = sizeof...(A);
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      size_t close = format.find('}', i);
      // An empty pair "{}" fails this test and is copied as text.
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view digits = format.substr(i + 1, close - i - 1);
        // At most six digits keeps std::stoul within range, so it cannot throw; "{1234567}" is
        // copied unchanged.
        bool numeric = digits.size() <= 6 &&
                       digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (numeric) {
          size_t index = std::stoul(std::string(digits));
          if (index < count) {
            out += parts[index];
            // The loop's own increment then steps past the brace. Inserted text is not scanned
            // again, so an argument that contains "{1}" appears literally.
            i = close;
            continue;
          }
        }
      }
    }
    out += format[i];
  }
  return out;
}

// Static functions only: the overloads without a context pass null to Write, and the formatting
// ones build their text first and then call the plain ones.
class Debuger {
 public:
  // Starts on, so messages written before the root component wakes up still reach the log.
  static inline bool EnableLogger = true;

  static void Log(std::string_view message) { Write(hr::LogLevel::Info, message, nullptr); }
  static void LogWarning(std::string_view message) { Write(hr::LogLevel::Warning, message, nullptr); }
  static void LogError(std::string_view message) { Write(hr::LogLevel::Error, message, nullptr); }
  // Exceptions share the Error level with LogError, so the log level does not tell them apart.
  static void LogException(std::string_view message) { Write(hr::LogLevel::Error, message, nullptr); }
  static void Log(const hr::Object* context, std::string_view message) { Write(hr::LogLevel::Info, message, context); }
  static void LogWarning(const hr::Object* context, std::string_view message) {
    Write(hr::LogLevel::Warning, message, context);
  }
  static void LogError(const hr::Object* context, std::string_view message) {
    Write(hr::LogLevel::Error, message, context);
  }
  static void LogException(const hr::Object* context, std::string_view message) {
    Write(hr::LogLevel::Error, message, context);
  }

  // Write tests the flag too, but testing it here saves the formatting work when logging is off.
  // The caller's argument expressions are evaluated either way.
  template <class... A> static void LogFormat(std::string_view format, A&&... args) {
    if (EnableLogger) Log(Format(format, std::forward<A>(args)...));
  }
  template <class... A> static void LogErrorFormat(std::string_view format, A&&... args) {
    if (EnableLogger) LogError(Format(format, std::forward<A>(args)...));
  }
  template <class... A> static void LogWarningFormat(std::string_view format, A&&... args) {
    if (EnableLogger) LogWarning(Format(format, std::forward<A>(args)...));
  }
  template <class... A> static void LogFormat(const hr::Object* context, std::string_view format, A&&... args) {
    if (EnableLogger) Log(context, Format(format, std::forward<A>(args)...));
  }
  template <class... A>
  static void LogErrorFormat(const hr::Object* context, std::string_view format, A&&... args) {
    if (EnableLogger) LogError(context, Format(format, std::forward<A>(args)...));
  }
  template <class... A>
  static void LogWarningFormat(const hr::Object* context, std::string_view format, A&&... args) {
    if (EnableLogger) LogWarning(context, Format(format, std::forward<A>(args)...));
  }

 private:
  // Both the plain and the formatted calls end here; a null context means the message gets no
  // prefix.
  static void Write(hr::LogLevel level, std::string_view message, const hr::Object* context);
};

}  // namespace hayride
