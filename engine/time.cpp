// The frame clock: one step per frame, scaled by the time scale.
#include "engine/time.h"


namespace Engine {

void TimeState::BeginFrame(double unscaledStep, double realStep) {
  if (unscaledStep < 0.0) unscaledStep = 0.0;
  realDeltaTime_ = static_cast<float>(realStep < 0.0 ? unscaledStep : realStep);
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(unscaledStep);
  const double scaled = unscaledStep * static_cast<double>(timeScale_);
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
}

}  // namespace Engine
