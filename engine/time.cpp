// The frame clock and its accessors for game code.
#include "engine/time.h"

#include "engine/log/log.h"
#include "engine/scene.h"

namespace Engine {

void TimeState::BeginFrame(double unscaledStep) {
  if (unscaledStep < 0.0) unscaledStep = 0.0;
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(unscaledStep);
  const double scaled = unscaledStep * static_cast<double>(timeScale_);
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
}

namespace {
const TimeState* Clock() {
  Scene* scene = Scene::Current();
  if (!scene) {
    Log::Error("Time -> no scene is running");
    return nullptr;
  }
  return &scene->Clock();
}
}  // namespace

float Time::Now() {
  const TimeState* clock = Clock();
  return clock ? static_cast<float>(clock->Now()) : 0.f;
}
double Time::NowPrecise() {
  const TimeState* clock = Clock();
  return clock ? clock->Now() : 0.0;
}
float Time::DeltaTime() {
  const TimeState* clock = Clock();
  return clock ? clock->DeltaTime() : 0.f;
}
float Time::UnscaledDeltaTime() {
  const TimeState* clock = Clock();
  return clock ? clock->UnscaledDeltaTime() : 0.f;
}
float Time::TimeScale() {
  const TimeState* clock = Clock();
  return clock ? clock->TimeScale() : 1.f;
}
void Time::SetTimeScale(float scale) {
  if (Clock()) Scene::Current()->Clock().SetTimeScale(scale);
}
std::uint64_t Time::FrameCount() {
  const TimeState* clock = Clock();
  return clock ? clock->FrameCount() : 0;
}

}  // namespace Engine
