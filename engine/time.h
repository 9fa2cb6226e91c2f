// Game time as the frame loop advances it; routines and tweens read only
// this, never the wall clock. Game code reads it through Time
// (front_ends.h).
#pragma once

#include <cstdint>

namespace Engine {

// The clock of one scene. Game time advances by the frame step times the
// time scale; unscaled delta is the step itself.
class TimeState {
 public:
  double Now() const { return time_; }
  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  // The wall time the frame took, before the loop's cap on a long step
  // (what a frame-time display shows); equal to the step when uncapped.
  float RealDeltaTime() const { return realDeltaTime_; }
  float TimeScale() const { return timeScale_; }
  // Negative scales are taken as 0: game time never runs backwards.
  void SetTimeScale(float scale) { timeScale_ = scale > 0.f ? scale : 0.f; }
  std::uint64_t FrameCount() const { return frameCount_; }

  // A negative `realStep` means the step itself.
  void BeginFrame(double unscaledStep, double realStep = -1.0);

 private:
  double time_ = 0.0;
  float deltaTime_ = 0.f;
  float unscaledDeltaTime_ = 0.f;
  float realDeltaTime_ = 0.f;
  float timeScale_ = 1.f;
  std::uint64_t frameCount_ = 0;
};

}  // namespace Engine
