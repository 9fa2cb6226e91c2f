// Tweens: drive any property with a getter and a setter from its value at
// the start to an absolute end value, after a delay, over a duration, in
// game time, once; then the completion call, then the tween is gone.
#pragma once

#include <functional>
#include <memory>

#include "engine/handle.h"
#include "engine/vector.h"

namespace Engine {

class SceneObject;
class Scene;

using Easing = float (*)(float);

namespace Ease {
inline float Linear(float u) { return u; }
// The default: fast start, gentle arrival.
inline float OutQuad(float u) { return u * (2.f - u); }
inline float InQuad(float u) { return u * u; }
inline float InOutQuad(float u) { return u < 0.5f ? 2.f * u * u : 1.f - 2.f * (1.f - u) * (1.f - u); }
}  // namespace Ease

template <class T>
struct TweenDef {
  // The object the property belongs to; when it is destroyed the tween is
  // dropped without its completion call. May be left empty.
  Handle<SceneObject> target{};
  std::function<T()> get{};
  std::function<void(T)> set{};
  T to{};
  float delay = 0.f;
  float duration = 0.f;
  Easing ease = Ease::OutQuad;
  std::function<void()> onComplete{};
};

namespace detail {

class TweenBase {
 public:
  virtual ~TweenBase() = default;
  // One frame's step at game time `now`; true when the tween is over.
  bool Step(double now);
  void Kill() { killed_ = true; }
  bool Over() const { return killed_ || finished_; }

 protected:
  TweenBase(Handle<SceneObject> target, bool hasTarget, double startTime, float delay,
            float duration, Easing ease, std::function<void()> onComplete)
      : target_(std::move(target)), hasTarget_(hasTarget), startTime_(startTime), delay_(delay),
        duration_(duration), ease_(ease), onComplete_(std::move(onComplete)) {}
  virtual void CaptureStart() = 0;
  virtual void Apply(float eased, bool atEnd) = 0;

 private:
  Handle<SceneObject> target_;
  bool hasTarget_;
  double startTime_;
  float delay_;
  float duration_;
  Easing ease_;
  std::function<void()> onComplete_;
  bool started_ = false;
  bool killed_ = false;
  bool finished_ = false;
};

template <class T>
class PropertyTween final : public TweenBase {
 public:
  PropertyTween(TweenDef<T> def, double now)
      : TweenBase(def.target, static_cast<bool>(def.target), now, def.delay, def.duration, def.ease,
                  std::move(def.onComplete)),
        get_(std::move(def.get)), set_(std::move(def.set)), to_(def.to) {}

 private:
  void CaptureStart() override { from_ = get_(); }
  void Apply(float eased, bool atEnd) override { set_(atEnd ? to_ : Lerp(from_, to_, eased)); }

  std::function<T()> get_;
  std::function<void(T)> set_;
  T from_{};
  T to_;
};

}  // namespace detail

// Empty once the tween has ended or was killed.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::TweenBase> tween) : tween_(std::move(tween)) {}
  bool IsActive() const {
    auto t = tween_.lock();
    return t && !t->Over();
  }
  // Stops it where it is, without the completion call.
  void Kill() const {
    if (auto t = tween_.lock()) t->Kill();
  }

 private:
  std::weak_ptr<detail::TweenBase> tween_;
};

// Starts a tween on the running scene; without a getter or setter, or
// without a scene, logs an error and returns an empty handle.
TweenHandle StartTween(TweenDef<float> def);
TweenHandle StartTween(TweenDef<Vector2> def);
TweenHandle StartTween(TweenDef<Vector3> def);

}  // namespace Engine
