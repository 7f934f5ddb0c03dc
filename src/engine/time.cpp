/*
 * Keeps the frame clock in one file-local State: the accessors read it, the scale, step and cap
 * setters clamp what they store, and the frame loop reaches the rest through Raw().
 */
#include "engine/time.h"

#include <algorithm>

namespace hr {

namespace {
Time::State g_state;
}

Time::State& Time::Raw() { return g_state; }
void Time::Reset() { g_state = State{}; }

float Time::DeltaTime() { return g_state.inFixedStep ? g_state.fixedDeltaTime : g_state.deltaTime; }
float Time::UnscaledDeltaTime() { return g_state.unscaledDeltaTime; }
double Time::Now() { return g_state.time; }
double Time::UnscaledTime() { return g_state.unscaledTime; }
double Time::RealtimeSinceStartup() { return g_state.realtime; }
float Time::TimeScale() { return g_state.timeScale; }
// A negative scale is stored as 0, so game time can stand still but cannot be asked to run
// backwards.
void Time::SetTimeScale(float scale) { g_state.timeScale = std::max(0.0f, scale); }
float Time::FixedDeltaTime() { return g_state.fixedDeltaTime; }
// The floor keeps the step above zero: 0 or a negative value is stored as 0.000001.
void Time::SetFixedDeltaTime(float step) { g_state.fixedDeltaTime = std::max(1e-6f, step); }
float Time::MaximumDeltaTime() { return g_state.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float cap) { g_state.maximumDeltaTime = std::max(1e-4f, cap); }
int Time::TargetFrameRate() { return g_state.targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { g_state.targetFrameRate = fps; }
uint64_t Time::FrameCount() { return g_state.frameCount; }
bool Time::IsInFixedTimeStep() { return g_state.inFixedStep; }

}  // namespace hr
