// Fixed-step frames for a scene without a window.
#include "engine/headless_runner.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/scene.h"

namespace Engine {

// Each run method comes down to calling Scene::RunFrame with the same step, and LoopEnded is
// checked before each of those frames. A step that is zero, negative or NaN falls back to
// kDefaultStep.
HeadlessRunner::HeadlessRunner(Scene& scene, double step) : scene_(scene), step_(step > 0.0 ? step : kDefaultStep) {}

int HeadlessRunner::RunFrames(int count) {
  int run = 0;
  for (; run < count && !scene_.LoopEnded(); ++run) scene_.RunFrame(step_);
  return run;
}

int HeadlessRunner::RunSeconds(double seconds) {
  if (seconds <= 0.0) return 0;
  // The 1e-6 absorbs division error: a quotient of 30.0000000001 stays 30 frames, while 0.51 s at
  // 1/60 s gives 30.6 and runs 31.
  return RunFrames(static_cast<int>(std::ceil(seconds / step_ - 1e-6)));
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& condition, int maxFrames) {
  if (condition()) return true;
  for (int i = 0; i < maxFrames; ++i) {
    if (scene_.LoopEnded()) {
      Log::Warning("HeadlessRunner: RunUntil() -> the loop ended first");
      return false;
    }
    scene_.RunFrame(step_);
    if (condition()) return true;
  }
  Log::Warning("HeadlessRunner: RunUntil() -> frame limit reached");
  return false;
}

}  // namespace Engine
