// Steps a scene with a fixed frame step and no window: for tests, CI and
// screenshots.
#pragma once

#include <functional>

namespace Engine {

class Scene;

class HeadlessRunner {
 public:
  static constexpr double kDefaultStep = 1.0 / 60.0;
  explicit HeadlessRunner(Scene& scene, double step = kDefaultStep);

  // Each returns the number of frames run; all stop early once the loop
  // has ended (after a quit).
  int RunFrames(int count);
  // As many whole frames as fit in `seconds` of real time, rounding a
  // hair's breadth up (0.5 s at 1/60 s is 30 frames).
  int RunSeconds(double seconds);
  // Runs frames until the condition holds, testing it before the first and
  // after every frame; false, with a warning, when `maxFrames` pass first.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames);

  double StepSeconds() const { return step_; }

 private:
  Scene& scene_;
  double step_;
};

}  // namespace Engine
