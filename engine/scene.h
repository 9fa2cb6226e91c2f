// The one scene: owns every object, runs the frame loop in its fixed order
// and holds the clock, the input, the backend and the schedules of routines,
// timed calls and tweens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend.h"
#include "engine/design_size.h"
#include "engine/input.h"
#include "engine/log/log.h"
#include "engine/object_template.h"
#include "engine/scene_host.h"
#include "engine/scene_object.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace Engine {

class HeadlessBackend;

namespace detail {
// One address per type: the key of a scene's layer state.
template <class T>
struct StateKey {
  static constexpr char id = 0;
};
}  // namespace detail

struct SceneDef {
  // Not owned, must outlive the scene. Null: a headless backend of its own.
  Backend* backend = nullptr;
  int screenWidth = kDesignWidth;
  int screenHeight = kDesignHeight;
};

class Scene final : private detail::RoutineScheduler, private detail::SceneHost {
 public:
  explicit Scene(SceneDef def = {});
  // Destroys every object (OnDisable, OnDestroy) and stops every routine.
  ~Scene() override;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene whose frame is running, else the latest made and not yet
  // gone; what the static front ends use. A scene stepped inside another's
  // frame (an offscreen render) is current only for its own frame.
  static Scene* Current();

  SceneObject& CreateObject(ObjectDef def = {}, SceneObject* parent = nullptr) override;
  // Builds the template's tree under `parent` (null: the top of the scene).
  SceneObject& Instantiate(const Template& tmpl, SceneObject* parent = nullptr);
  template <class T>
  T* Instantiate(const Template& tmpl, SceneObject* parent = nullptr) {
    return Instantiate(tmpl, parent).GetComponent<T>();
  }
  void Destroy(SceneObject& object) override;
  void Destroy(Component& component);

  std::vector<SceneObject*> RootObjects() const { return root_->Children(); }
  // In tree order; objects waiting for destruction at the end of the frame
  // are still found.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    return root_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    return root_->GetComponentsInChildren<T>(includeInactive);
  }

  // One frame: input, frame calls (Start first where due), routines, timed
  // calls, tweens, end-of-frame routines, quit calls when quitting,
  // deferred destruction, audio, then the backend's draw. Calls posted to
  // the main thread run right after input. `realStep` is the time that
  // really passed when the loop handed a shorter step (negative: the same
  // as the step).
  void RunFrame(double unscaledStep, double realStep = -1.0);
  bool LoopEnded() const { return loopEnded_; }
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  TimeState& Clock() { return time_; }
  const TimeState& Clock() const { return time_; }
  InputState& Input() { return input_; }
  const InputState& Input() const { return input_; }
  Backend& GetBackend() { return *backend_; }
  // The scene's own headless backend; null when one was given.
  HeadlessBackend* Headless() { return ownBackend_.get(); }

  // State a higher layer keeps per scene (the UI toolkit's registries and
  // current event), made on first use and kept until the scene's objects
  // are gone, so that two scenes never see each other's. The engine knows
  // nothing of T.
  template <class T>
  T& LayerState() const {
    const void* key = &detail::StateKey<T>::id;
    for (const auto& [k, state] : layerStates_) {
      if (k == key) return *static_cast<T*>(state.get());
    }
    auto state = std::make_shared<T>();
    layerStates_.emplace_back(key, state);
    return *state;
  }

  std::size_t RoutineCount() const;

  std::size_t TweenCount() const { return tweens_.size(); }

  // Without a getter or a setter: an error line and an empty handle.
  template <class T>
  TweenHandle StartTween(TweenDef<T> def) {
    if (!def.get || !def.set) {
      Log::Error("Tween: StartTween() -> missing getter or setter");
      return {};
    }
    auto tween = std::make_shared<detail::PropertyTween<T>>(std::move(def), time_.Now());
    tweens_.push_back(tween);
    return TweenHandle(tween);
  }

 private:
  enum class Step { Idle, Input, Update, Routines, TimedCalls, Tweens, EndOfFrame, Destruction };

  struct TimedCall {
    Component* owner;
    std::string name;
    double due;
    std::uint64_t order;
    std::function<void()> fn;
  };

  Scene& AsScene() override { return *this; }
  SceneObject& Root() override { return *root_; }

  // Lifecycle.
  void Refresh(Component& component) override;
  void OnAttached(Component& component) override;
  void ActivationChanged(SceneObject& object) override;
  void CollectLive(SceneObject& object, std::vector<Component*>& out) const;
  void RunStarts();
  void RunUpdates();
  void RunQuitCalls();
  void RunDestruction();
  void DestroyNow(Component& component);
  template <class F>
  void Guarded(const char* what, F&& call);

  // Routines.
  RoutineHandle StartRoutine(Component& owner, Routine routine) override;
  void StopRoutine(detail::RoutineSlot& slot) override;
  void StopRoutinesOf(Component& owner) override;
  void Resume(std::shared_ptr<detail::RoutineSlot> slot);
  void Finish(detail::RoutineSlot& slot);
  bool Due(const detail::RoutineSlot& slot) const;
  // How a routine's wait (NextFrame, WaitSeconds, ...) parks it: the scene
  // turns the record into the frame and time it resumes at.
  void Suspend(Routine::CoroutineHandle waiter, detail::WaitRecord wait) override;
  void RunRoutines(bool endOfFrame);

  // Timed calls.
  void Invoke(Component& owner, std::string name, float delay, std::function<void()> fn) override;
  void CancelInvoke(const Component& owner, const std::string* name) override;
  bool IsInvoking(const Component& owner, const std::string* name) const override;
  void RunTimedCalls();

  void RunTweens();

  // Declared before the objects so that it outlives them: their teardown
  // still unregisters from it.
  mutable std::vector<std::pair<const void*, std::shared_ptr<void>>> layerStates_;
  std::unique_ptr<HeadlessBackend> ownBackend_;
  Backend* backend_;
  TimeState time_;
  InputState input_;
  std::unique_ptr<SceneObject> root_;
  Step step_ = Step::Idle;
  bool quitRequested_ = false;
  bool quitCallsDone_ = false;
  bool loopEnded_ = false;
  bool tearingDown_ = false;

  std::vector<Handle<Component>> pendingStarts_;
  std::vector<ObjectHandle> pendingObjectDestroys_;
  std::vector<Handle<Component>> pendingComponentDestroys_;
  std::vector<Component*> updateList_;
  std::vector<std::shared_ptr<detail::RoutineSlot>> routines_;
  std::vector<TimedCall> timedCalls_;
  std::vector<TimedCall> dueCalls_;  // the batch being run
  std::uint64_t nextCallOrder_ = 0;
  std::vector<std::shared_ptr<detail::TweenBase>> tweens_;
};

// The running scene's calls, for game code that has no scene at hand.
// Without a scene they log an error and do nothing.
void Destroy(SceneObject& object);
void Destroy(Component& component);
SceneObject* Instantiate(const Template& tmpl, SceneObject* parent = nullptr);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  Scene* scene = Scene::Current();
  return scene ? scene->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  Scene* scene = Scene::Current();
  return scene ? scene->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace Engine
