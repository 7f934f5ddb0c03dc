// Frame time. Scaled time ("game time") slows with the time scale; unscaled time does not.
// Inside FixedUpdate, DeltaTime() answers the fixed step.
#pragma once

#include <cstdint>

namespace hr {

class Time {
 public:
  static float DeltaTime();          // scaled frame time (the fixed step inside FixedUpdate)
  static float UnscaledDeltaTime();  // real frame time, capped by MaximumDeltaTime
  static double Now();               // scaled time since start
  static double UnscaledTime();      // unscaled time since start
  static double RealtimeSinceStartup();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float step);
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float cap);
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  static uint64_t FrameCount();
  static bool IsInFixedTimeStep();

  // Frame loop side.
  struct State {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    double fixedAccumulator = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
  };
  static State& Raw();
  static void Reset();
};

}  // namespace hr
