// The animation shortcuts, built on the engine's property tweens.
#include "ui/utility.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/tick_count.h"
#include "engine/tween.h"
#include "ui/ui_panel.h"
#include "ui/ui_widget.h"

using Engine::ObjectHandle;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

// Drives one Vector3 property of `target` (position or scale) from `from` to
// `to`; the start value is set at once.
Engine::TweenHandle TweenVector(SceneObject& target, Vector3 (SceneObject::*get)() const,
                 void (SceneObject::*set)(Vector3), Vector3 fallback, Vector3 from, Vector3 to,
                 std::optional<float> delay, std::optional<float> duration,
                 Utility::Action onFinish) {
  (target.*set)(from);
  // The callbacks below run after this call has returned, so they hold a handle and look the
  // object up each time. Once it is gone, writes are skipped and reads give `fallback`.
  ObjectHandle handle = target.GetHandle();
  return target.GetScene().StartTween(Engine::TweenDef<Vector3>{
      .target = handle,
      .get = [handle, get, fallback] {
        const SceneObject* o = handle.Get();
        return o != nullptr ? (o->*get)() : fallback;
      },
      .set = [handle, set](Vector3 v) { if (auto* o = handle.Get()) (o->*set)(v); },
      .to = to,
      .delay = delay.value_or(0.f),
      .duration = duration.value_or(Utility::kDefaultDuration),
      .onComplete = std::move(onFinish),
  });
}

}  // namespace

// Slides the object, unless reduced motion is on, the object has a panel and the move is long
// enough; then the panel fades in or out instead, and `duration` gives way to kReducedFadeSeconds.
void Utility::MoveTo(SceneObject& target, Vector3 from, Vector3 to, std::optional<float> delay,
                     std::optional<float> duration, Action onFinish) {
  UI::UIPanel* panel = ReducedMotion() ? target.GetComponent<UI::UIPanel>() : nullptr;
  const Vector3 way = to - from;
  // The length is the sum of the x and y distances, with z left out: a move by (300, -400) counts
  // as 700, not 500.
  if (panel && std::abs(way.x) + std::abs(way.y) >= kScreenMove) {
    const Engine::Handle<UI::UIPanel> handle = Engine::MakeHandle(*panel);
    const FloatProperty alpha{.owner = target.GetHandle(),
                              .get = [handle] { return handle ? handle->Alpha() : 0.f; },
                              .set = [handle](float a) {
                                if (auto* p = handle.Get()) p->SetAlpha(a);
                              }};
    // Ending nearer the parent's origin than it began counts as arriving. From (1000, 0) to (0, 0)
    // fades in and the reverse fades out; equal distances, such as (-500, 0) to (500, 0), fade out
    // too.
    const bool arrives = to.x * to.x + to.y * to.y < from.x * from.x + from.y * from.y;
    if (arrives) {
      // The jump happens at once, even with a delay; AlphaTo sets alpha to 0 straight away, so the
      // panel does not show at its destination while it waits.
      target.SetLocalPosition(to);
      AlphaTo(alpha, 0.f, 1.f, delay.value_or(0.f), kReducedFadeSeconds, std::move(onFinish));
      return;
    }
    target.SetLocalPosition(from);
    const ObjectHandle self = target.GetHandle();
    // The object stays at `from` until the fade ends, then moves to `to` with alpha back at 1,
    // ready to be shown again. `done` runs last, so it sees that final state and a move it starts
    // is not overwritten.
    AlphaTo(alpha, 1.f, 0.f, delay.value_or(0.f), kReducedFadeSeconds, [self, handle, to, done = std::move(onFinish)] {
      if (SceneObject* o = self.Get()) o->SetLocalPosition(to);
      if (auto* p = handle.Get()) p->SetAlpha(1.f);
      if (done) done();
    });
    return;
  }
  TweenVector(target, &SceneObject::LocalPosition, &SceneObject::SetLocalPosition, Vector3{}, from,
              to, delay, duration, std::move(onFinish));
}

// Slides even under reduced motion, unlike MoveTo, and returns the tween's handle to the caller.
Engine::TweenHandle Utility::StartMove(SceneObject& target, Vector3 from, Vector3 to, float delay, float duration,
                                      Action onFinish) {
  return TweenVector(target, &SceneObject::LocalPosition, &SceneObject::SetLocalPosition, Vector3{}, from, to, delay,
                     duration, std::move(onFinish));
}

void Utility::ScaleTo(SceneObject& target, Vector3 from, Vector3 to, std::optional<float> delay,
                      std::optional<float> duration, Action onFinish) {
  // The fallback scale is 1, so an object that is gone reads as unscaled rather than as shrunk to
  // nothing.
  TweenVector(target, &SceneObject::LocalScale, &SceneObject::SetLocalScale,
              Vector3{1.f, 1.f, 1.f}, from, to, delay, duration, std::move(onFinish));
}

void Utility::AlphaTo(const FloatProperty& target, float from, float to, float delay, float duration,
                      Action onFinish) {
  StartAlpha(target, from, to, delay, duration, std::move(onFinish));
}

Engine::TweenHandle Utility::StartAlpha(const FloatProperty& target, float from, float to, float delay,
                                        float duration, Action onFinish) {
  SceneObject* owner = target.owner.Get();
  // The owner is required besides the two accessors because its scene runs the tween. On failure
  // `onFinish` is dropped without being called.
  if (!owner || !target.get || !target.set) {
    Engine::Log::Error("Utility: AlphaTo() -> no target");
    return {};
  }
  // Written before the delay starts: a fade from 0 with a delay of 0.5 keeps the target at 0 while
  // it waits.
  target.set(from);
  return owner->GetScene().StartTween(Engine::TweenDef<float>{
      .target = target.owner,
      .get = target.get,
      .set = target.set,
      .to = to,
      .delay = delay,
      .duration = duration,
      .onComplete = std::move(onFinish),
  });
}

std::mt19937& Utility::Rng() {
  // Seeded once, on the first call; later calls continue the same sequence.
  static std::mt19937 rng{static_cast<std::mt19937::result_type>(Engine::TickCountMs())};
  return rng;
}

FloatProperty Utility::AlphaOf(UI::UIWidget& widget) {
  const Engine::Handle<UI::UIWidget> handle = Engine::MakeHandle(widget);
  return FloatProperty{
      .owner = widget.Object().GetHandle(),
      .get = [handle] { return handle ? handle->Alpha() : 0.f; },
      .set = [handle](float a) { if (auto* w = handle.Get()) w->SetAlpha(a); },
  };
}

void Utility::AlphaTo(UI::UIWidget& target, float from, float to, float delay, float duration, Action onFinish) {
  AlphaTo(AlphaOf(target), from, to, delay, duration, std::move(onFinish));
}

namespace {
// One player, one setting: read on every animation, set from the options
// and the platform.
std::optional<bool> g_reducedMotion{};
bool g_platformReducedMotion = false;
}  // namespace

// An explicit choice wins in both directions: a stored false overrides a platform true. Setting
// nullopt returns to following the platform.
bool Utility::ReducedMotion() { return g_reducedMotion.value_or(g_platformReducedMotion); }
void Utility::SetReducedMotion(std::optional<bool> reduced) { g_reducedMotion = reduced; }
void Utility::SetPlatformReducedMotion(bool reduced) { g_platformReducedMotion = reduced; }
bool Utility::PlatformReducedMotion() { return g_platformReducedMotion; }
