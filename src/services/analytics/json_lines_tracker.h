// JsonLinesTracker: an analytics tracker for developers that writes each event as one JSON
// object on its own line, flushed at once (a crash keeps every line written before it):
//
//   {"seq":1,"time":3.25,"frame":195,"event":"NormalEvent","name":"BtnFarmClick","attributes":null,"count":1}
//   {"seq":2,"time":9.5,"frame":570,"event":"LevelStartEvent","level":"01_05"}
//
// `time` is real (unscaled) seconds since the start of the run and `frame` the frame count.
// `--analytics-log FILE` attaches one with AttachAnalyticsLog; the file is started afresh.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/json_reader.h"
#include "services/analytics/game_track.h"

namespace hayride {

class JsonLinesTracker : public IGameTracker {
 public:
  // Opens (truncating) the file, creating its folder. Check ok() / error().
  explicit JsonLinesTracker(const std::filesystem::path& path);

  bool ok() const { return out_.is_open() && out_.good(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

  void NormalEvent(std::string_view name, const TrackAttributes* attributes, int count) override;
  void LevelStartEvent(std::string_view level) override;
  void LevelPassEvent(std::string_view level) override;
  void LevelFailEvent(std::string_view level) override;

 private:
  hr::Json Line(std::string_view event);
  void Write(const hr::Json& line);

  std::filesystem::path path_;
  std::ofstream out_;
  std::string error_;
  uint64_t seq_ = 0;
  bool writeFailed_ = false;
};

// Attaches a JsonLinesTracker writing to `path` to MyGameTrack. False (with the reason in
// `error`, when given, and in the error log) when the file cannot be opened; the tracker
// attached before, if any, is then kept.
bool AttachAnalyticsLog(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace hayride
