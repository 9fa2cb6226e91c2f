// A screen's slide in or out. A new slide replaces the running one, which
// stops where it is without its completion: a screen shown again while it
// slides out comes back (instead of being put away when that slide ends),
// and one put away while it slides in goes from where it is. With reduced
// motion (Utility::ReducedMotion) a screen with a panel does not move: it
// fades in where it arrives, or fades out where it is and then goes, in
// Utility::kReducedFadeSeconds.
#pragma once

#include <functional>

#include "engine/tween.h"
#include "engine/vector.h"

namespace Engine {
class SceneObject;
}

namespace UI {

class ScreenSlide {
 public:
  using Action = std::function<void()>;

  // Slides `target` from `from` (or from where it is, when a slide is
  // running) to `to`, after `delay` (none when a slide is running: the
  // screen turns at once).
  void In(Engine::SceneObject& target, Engine::Vector3 from, Engine::Vector3 to, float delay, float duration);
  void Out(Engine::SceneObject& target, Engine::Vector3 from, Engine::Vector3 to, float delay, float duration,
           Action onFinish = nullptr);

  bool Running() const { return tween_.IsActive(); }
  bool SlidingIn() const { return Running() && !out_; }
  bool SlidingOut() const { return Running() && out_; }

 private:
  void Start(Engine::SceneObject& target, Engine::Vector3 from, Engine::Vector3 to, float delay, float duration,
             Action onFinish, bool out);

  Engine::TweenHandle tween_{};
  bool out_ = false;
  // The last change was a fade: the panel's alpha is the slide's.
  bool faded_ = false;
};

}  // namespace UI
