/*
 * Routes vibration requests to one shared IVibrator. The requests pass the enable switch and phone
 * flag first, except for the plain Vibrate(), and then Usable(), which drops them when the device
 * reports no vibrator. The vibrator and flag live in a single Platform object that InstallVibrator
 * and ResetPlatform change.
 */
#include "services/vibration.h"

#include <utility>

namespace hayride {

namespace {

// The desktop has nothing to vibrate.
class NoVibrator : public IVibrator {
 public:
  // Makes Usable() return null, so the facade does not reach the empty methods below.
  bool HasVibrator() const override { return false; }
  void Vibrate(long) override {}
  void Vibrate(const std::vector<long>&, int) override {}
  void VibrateDefault() override {}
  void Cancel() override {}
};

constexpr bool kBuiltForPhone =
#if defined(__ANDROID__) || defined(HAYRIDE_IOS)
    true;
#else
    false;
#endif

struct Platform {
  std::shared_ptr<IVibrator> vibrator;  // looked up on first use
  bool phone = kBuiltForPhone;
};

Platform& State() {
  static Platform platform;
  return platform;
}

// The device's vibrator, looked up once.
IVibrator& Device() {
  Platform& p = State();
  if (!p.vibrator) p.vibrator = std::make_shared<NoVibrator>();
  return *p.vibrator;
}

// The device answers at all: a vibrator is there.
IVibrator* Usable() {
  IVibrator& device = Device();
  return device.HasVibrator() ? &device : nullptr;
}

}  // namespace

bool Vibration::IsPhonePlatform() { return State().phone; }

bool Vibration::IsEnable() { return enable && IsPhonePlatform(); }

void Vibration::Vibrate(long milliseconds) {
  if (!IsEnable()) return;
  if (IVibrator* v = Usable()) v->Vibrate(milliseconds);
}

void Vibration::Vibrate(const std::vector<long>& pattern, int repeat) {
  if (!IsEnable()) return;
  if (IVibrator* v = Usable()) v->Vibrate(pattern, repeat);
}

// Skips the phone flag as well as the switch; on the desktop it stays silent because NoVibrator
// reports no vibrator.
void Vibration::Vibrate() {
  if (IVibrator* v = Usable()) v->VibrateDefault();
}

bool Vibration::HasVibrator() { return IsEnable() && Device().HasVibrator(); }

void Vibration::Cancel() {
  if (!IsEnable()) return;
  if (IVibrator* v = Usable()) v->Cancel();
}

// Leaves `enable` untouched, so a switched-off facade stays off.
void Vibration::InstallVibrator(std::shared_ptr<IVibrator> vibrator, bool phonePlatform) {
  Platform& p = State();
  p.vibrator = vibrator ? std::move(vibrator) : std::make_shared<NoVibrator>();
  p.phone = phonePlatform;
}

void Vibration::ResetPlatform() {
  Platform& p = State();
  // Emptying the pointer makes Device() create a new one on next use.
  p.vibrator.reset();
  p.phone = kBuiltForPhone;
  enable = true;
}

}  // namespace hayride
