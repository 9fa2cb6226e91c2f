// Replacing a screen's running slide (or fade) with the next one.
#include "ui/screen_slide.h"

#include "engine/scene_object.h"
#include "ui/ui_panel.h"
#include "ui/utility.h"

namespace UI {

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
  // Read before the kill, because the starting alpha chosen further down still depends on whether
  // a tween was cut short.
  const bool turning = Running();
  if (turning) {
    tween_.Kill();
    from = target.LocalPosition();
    delay = 0.f;
  }
  out_ = out;
  UIPanel* panel = target.GetComponent<UIPanel>();
  // Without a panel there is no alpha to fade, so such a screen moves even under reduced motion.
  if (!panel || !Utility::ReducedMotion()) {
    // A fade cut short by a slide leaves no screen half seen.
    if (panel && faded_) panel->SetAlpha(1.f);
    faded_ = false;
    tween_ = Utility::StartMove(target, from, to, delay, duration, std::move(onFinish));
    return;
  }
  faded_ = true;
  // The tween's callbacks outlive this call, so they hold a handle: once the panel is gone, the
  // getter gives 0 and the setter does nothing.
  const Engine::Handle<UIPanel> handle = Engine::MakeHandle(*panel);
  const FloatProperty alpha{.owner = target.GetHandle(),
                            .get = [handle] { return handle ? handle->Alpha() : 0.f; },
                            .set = [handle](float a) {
                              if (UIPanel* p = handle.Get()) p->SetAlpha(a);
                            }};
  // A fade turned half way goes on from the alpha it reached.
  const float now = turning ? panel->Alpha() : (out ? 1.f : 0.f);
  if (!out) {
    target.SetLocalPosition(to);
    // The caller's `duration` plays no part in a fade. A fade out turned at alpha 0.4 climbs from
    // 0.4 to 1 over the full kReducedFadeSeconds.
    tween_ = Utility::StartAlpha(alpha, now, 1.f, delay, Utility::kReducedFadeSeconds, std::move(onFinish));
    return;
  }
  // When turning, `from` is already the current position, so this moves nothing.
  target.SetLocalPosition(from);
  const Engine::ObjectHandle self = target.GetHandle();
  tween_ = Utility::StartAlpha(alpha, now, 0.f, delay, Utility::kReducedFadeSeconds,
                               [self, handle, to, done = std::move(onFinish)] {
                                 // The order matters: the screen goes to `to` while still at alpha
                                 // 0, then turns opaque there, and `done` runs last, on a screen
                                 // already placed and restored.
                                 if (Engine::SceneObject* o = self.Get()) o->SetLocalPosition(to);
                                 // Whole again for its next showing.
                                 if (UIPanel* p = handle.Get()) p->SetAlpha(1.f);
                                 if (done) done();
                               });
}

}  // namespace UI
