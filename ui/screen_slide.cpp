// Replacing a screen's running slide with the next one.
#include "ui/screen_slide.h"

#include "engine/scene_object.h"
#include "ui/utility.h"

namespace UI {

// Both directions go through Start, which keeps one tween at a time; they differ in the out_ flag
// behind SlidingIn and SlidingOut, and only Out passes on a completion.
void ScreenSlide::In(Engine::SceneObject& target, Engine::Vector3 from, Engine::Vector3 to, float delay,
                     float duration) {
  Start(target, from, to, delay, duration, nullptr, false);
}

void ScreenSlide::Out(Engine::SceneObject& target, Engine::Vector3 from, Engine::Vector3 to, float delay,
                      float duration, Action onFinish) {
  Start(target, from, to, delay, duration, std::move(onFinish), true);
}

void ScreenSlide::Start(Engine::SceneObject& target, Engine::Vector3 from, Engine::Vector3 to, float delay,
                        float duration, Action onFinish, bool out) {
  if (Running()) {
    tween_.Kill();
    // The caller's `from` is dropped here, since using it would make the target jump before it
    // moves.
    from = target.LocalPosition();
    delay = 0.f;
  }
  out_ = out;
  tween_ = Utility::StartMove(target, from, to, delay, duration, std::move(onFinish));
}

}  // namespace UI
