/*
 * Writes analytics events to a file as JSON lines. Each event method gets the common fields from
 * Line, adds its own and passes the object to Write. A constructor that fails records the reason
 * in error_ and leaves the stream closed, which turns Write into a no-op. AttachAnalyticsLog
 * therefore checks the tracker before handing it to MyGameTrack.
 */
#include "services/analytics/json_lines_tracker.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/log.h"
#include "engine/time.h"

namespace hayride {

JsonLinesTracker::JsonLinesTracker(const std::filesystem::path& path) : path_(path) {
  std::error_code ec;
  // A bare file name has no parent path and needs no folder. An existing folder is not an error,
  // and a failure comes back in ec instead of as an exception.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error_ = "analytics log " + path.string() + ": cannot create its folder: " + ec.message();
    return;
  }
  // Cleared first, so that an older error is not reported as the reason this open failed.
  errno = 0;
  out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out_.is_open()) {
    error_ = "analytics log " + path.string() + ": cannot open it for writing" +
             (errno ? std::string(": ") + std::strerror(errno) : std::string());
  }
}

hr::Json JsonLinesTracker::Line(std::string_view event) {
  hr::Json line;
  line["seq"] = ++seq_;
  line["time"] = hr::Time::UnscaledTime();
  line["frame"] = hr::Time::FrameCount();
  line["event"] = event;
  return line;
}

void JsonLinesTracker::Write(const hr::Json& line) {
  if (!out_.is_open()) return;
  // Invalid UTF-8 in a name is written with replacement characters rather than refused.
  out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out_.flush();
  // Nothing here clears the stream's error state, so later writes fail too; writeFailed_ limits
  // the log to one report instead of one per event.
  if (!out_.good() && !writeFailed_) {
    writeFailed_ = true;
    hr::Log::Error("analytics log " + path_.string() + ": write failed; later events are lost");
  }
}

void JsonLinesTracker::NormalEvent(std::string_view name, const TrackAttributes* attributes, int count) {
  hr::Json line = Line("NormalEvent");
  line["name"] = name;
  // A null pointer is written as null and an empty map as {}, so a reader of the log can tell the
  // two apart.
  if (attributes) {
    hr::Json map = hr::Json::object();
    for (const auto& [key, value] : *attributes) map[key] = value;
    line["attributes"] = std::move(map);
  } else {
    line["attributes"] = nullptr;
  }
  line["count"] = count;
  Write(line);
}

void JsonLinesTracker::LevelStartEvent(std::string_view level) {
  hr::Json line = Line("LevelStartEvent");
  line["level"] = level;
  Write(line);
}

void JsonLinesTracker::LevelPassEvent(std::string_view level) {
  hr::Json line = Line("LevelPassEvent");
  line["level"] = level;
  Write(line);
}

void JsonLinesTracker::LevelFailEvent(std::string_view level) {
  hr::Json line = Line("LevelFailEvent");
  line["level"] = level;
  Write(line);
}

bool AttachAnalyticsLog(const std::filesystem::path& path, std::string* error) {
  auto tracker = std::make_shared<JsonLinesTracker>(path);
  if (!tracker->ok()) {
    // ok() also requires a good stream, so it can be false with no recorded error; this text then
    // stands in for the reason.
    std::string reason = tracker->error().empty() ? "analytics log " + path.string() + ": cannot be written"
                                                  : tracker->error();
    hr::Log::Error(reason);
    if (error) *error = reason;
    return false;
  }
  MyGameTrack::instance().SetTracker(std::move(tracker));
  hr::Log::Info("analytics events are written to " + path.string());
  return true;
}

}  // namespace hayride
