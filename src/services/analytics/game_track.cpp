/*
 * Forwards analytics events to the attached tracker, or drops them with an error in the log when
 * there is none, and builds the numbered names and level labels that events carry. Names and
 * labels share OneBased, so both count from 1.
 */
#include "services/analytics/game_track.h"

#include "core/debuger.h"
#include "engine/log.h"

namespace hayride {

namespace {

// The 1-based number of `index`, zero-padded to `minDigits`.
std::string OneBased(int index, int minDigits) {
  // Widened before the addition, so the largest int does not overflow. With two digits, index 4
  // gives "5" and is padded to "05", while index 99 gives "100" and stays whole.
  std::string digits = std::to_string(static_cast<long long>(index) + 1);
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return digits;
}

std::string LabelPart(int index, const char* what) {
  // Caught before OneBased, which would turn index -5 into "-4".
  if (index < 0) {
    Debuger::LogError(std::string("level label: negative ") + what + " index " + std::to_string(index));
    return "00";
  }
  return OneBased(index, 2);
}

}  // namespace

IGameTracker* MyGameTrack::Tracker() const {
  if (!tracker) hr::Log::Error("tracker is null!!!");
  return tracker.get();
}

void MyGameTrack::NormalEvent(std::string_view name, const TrackAttributes* attributes, int count) {
  if (IGameTracker* t = Tracker()) t->NormalEvent(name, attributes, count);
}

void MyGameTrack::LevelStartEvent(std::string_view level) {
  if (IGameTracker* t = Tracker()) t->LevelStartEvent(level);
}

void MyGameTrack::LevelPassEvent(std::string_view level) {
  if (IGameTracker* t = Tracker()) t->LevelPassEvent(level);
}

void MyGameTrack::LevelFailEvent(std::string_view level) {
  if (IGameTracker* t = Tracker()) t->LevelFailEvent(level);
}

std::string TrackEventName::Numbered(std::string_view prefix, int index, int minDigits) {
  return std::string(prefix) + OneBased(index, minDigits);
}

std::string LevelLabel(int cityIndex, int levelIndex) {
  return LabelPart(cityIndex, "city") + "_" + LabelPart(levelIndex, "level");
}

}  // namespace hayride
