// Vibration: the static facade over the device's vibrator, with one global on/off switch.
//
// Gameplay code asks for a vibration by event (Vibration::Vibrate(VibrateEvent::BossHit)) or by
// milliseconds; nothing happens unless the switch is on and the game runs on a phone. The one
// exception is the plain Vibrate(): the settings screen gives it as confirmation when the player
// switches vibration on, so it does not look at the switch.
//
// The vibrator itself is an IVibrator, looked up once when the facade is first used. This
// desktop build has none that moves (IsEnable is always false here); tests install a recording
// vibrator together with the phone-platform flag to see what would reach a phone.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace hayride {

// The device's vibrator service.
class IVibrator {
 public:
  virtual ~IVibrator() = default;
  virtual bool HasVibrator() const = 0;
  virtual void Vibrate(long milliseconds) = 0;
  // Alternating off/on durations in milliseconds; `repeat` is the index to loop back to, or -1
  // to play the pattern once.
  virtual void Vibrate(const std::vector<long>& pattern, int repeat) = 0;
  // The platform's own short default vibration.
  virtual void VibrateDefault() = 0;
  virtual void Cancel() = 0;
};

// The game's vibration events.
enum class VibrateEvent {
  EnemyReachFence,  // an enemy reaches a fence
  EnemyHit,         // an enemy is hit by the weapon
  PerfectHit,       // a perfect (burning) hit
  BombPropHit,      // the bomb power-up is hit
  BombExplode,      // the bomb explodes
  BossHit,          // the boss is hit
  PowerUpTaken,     // the score-multiplier or slow-motion power-up is taken
  RescuePropTaken,  // the rescue power-up is taken
};

// How long each event vibrates, in milliseconds.
struct VibrateDuration {
  VibrateEvent event;
  long milliseconds;
};
inline constexpr VibrateDuration kVibrateDurations[] = {
    {VibrateEvent::EnemyReachFence, 60}, {VibrateEvent::EnemyHit, 15},    {VibrateEvent::PerfectHit, 40},
    {VibrateEvent::BombPropHit, 15},     {VibrateEvent::BombExplode, 100}, {VibrateEvent::BossHit, 20},
    {VibrateEvent::PowerUpTaken, 15},    {VibrateEvent::RescuePropTaken, 100},
};
constexpr long VibrateMilliseconds(VibrateEvent event) {
  for (const auto& d : kVibrateDurations)
    if (d.event == event) return d.milliseconds;
  return 0;
}

class Vibration {
 public:
  Vibration() = delete;

  // The global switch: on from program start until the root component applies the stored
  // setting; the settings screen changes it through GameMain.
  static inline bool enable = true;

  // The switch is on and the game runs on a phone.
  static bool IsEnable();
  // Vibrates for that long when IsEnable(); otherwise nothing.
  static void Vibrate(long milliseconds);
  // The event's duration from kVibrateDurations, under the same rule.
  static void Vibrate(VibrateEvent event) { Vibrate(VibrateMilliseconds(event)); }
  // Passes the on/off pattern and the repeat index to the vibrator when IsEnable().
  static void Vibrate(const std::vector<long>& pattern, int repeat);
  // The platform's default short vibration, whatever the switch says.
  static void Vibrate();
  // Whether the device has a vibrator; false whenever IsEnable() is false.
  static bool HasVibrator();
  // Stops any vibration when IsEnable().
  static void Cancel();
  // Short feedback taps of another phone system; they do nothing here.
  static void VibratePop() {}
  static void VibratePeek() {}
  static void VibrateNope() {}

  // --- the platform seam ----------------------------------------------------------------
  // Whether this build runs on a phone (Android or iOS).
  static bool IsPhonePlatform();
  // Replaces the device's vibrator and the platform flag (tests: a recording vibrator on a
  // "phone"). A null vibrator means none.
  static void InstallVibrator(std::shared_ptr<IVibrator> vibrator, bool phonePlatform);
  // Back to the build's own vibrator (looked up again on next use) and platform; the switch on.
  static void ResetPlatform();
};

// A vibrator that remembers every request, for tests.
class RecordingVibrator : public IVibrator {
 public:
  bool hasVibrator = true;
  std::vector<long> durations;          // Vibrate(milliseconds), in order
  std::vector<std::vector<long>> patterns;
  std::vector<int> repeats;
  int defaultVibrations = 0;
  int cancels = 0;

  bool HasVibrator() const override { return hasVibrator; }
  void Vibrate(long milliseconds) override { durations.push_back(milliseconds); }
  void Vibrate(const std::vector<long>& pattern, int repeat) override {
    patterns.push_back(pattern);
    repeats.push_back(repeat);
  }
  void VibrateDefault() override { ++defaultVibrations; }
  void Cancel() override { ++cancels; }
};

}  // namespace hayride
