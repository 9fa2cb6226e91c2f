// Stepping one tween through its delay, its run and its completion.
#include "engine/tween.h"

namespace Engine::detail {

namespace {
// Frame steps add up in floating point; the last frame must land on the end.
constexpr double kTolerance = 1e-6;
}  // namespace

bool TweenBase::Step(double now) {
  if (Over()) return true;
  if (hasTarget_ && !target_) {
    killed_ = true;
    return true;
  }
  const double elapsed = now - startTime_;
  if (elapsed + kTolerance < static_cast<double>(delay_)) return false;
  if (!started_) {
    // The start value is read when the delay is over, like any property
    // tween; callers who want a fixed start set it first.
    started_ = true;
    CaptureStart();
  }
  double u = duration_ > 0.f ? (elapsed - static_cast<double>(delay_)) / static_cast<double>(duration_) : 1.0;
  if (u >= 1.0 - kTolerance) {
    Apply(1.f, true);
    finished_ = true;
    if (onComplete_) {
      auto done = std::move(onComplete_);
      onComplete_ = nullptr;
      done();
    }
    return true;
  }
  if (u < 0.0) u = 0.0;
  Apply(ease_(static_cast<float>(u)), false);
  return false;
}

}  // namespace Engine::detail
