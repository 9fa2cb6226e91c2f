// The base of every behaviour attached to a scene object: the lifecycle
// calls, the enabled flag, routines and timed calls owned by it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"

namespace Engine {

class SceneObject;
class Scene;
namespace detail {
class SceneHost;
}

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& Object() const { return *object_; }
  Scene& GetScene() const;

  bool Enabled() const { return enabled_; }
  // Disabling stops the frame calls and runs OnDisable; routines and timed
  // calls go on, as they stop only with the object's deactivation.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return live_; }
  bool IsDestroying() const { return destroying_; }

  template <class T>
  T* GetComponent() const;

  // Runs the routine at once up to its first wait. A routine cannot start on
  // an inactive object: it is dropped with a warning and the handle is empty.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& routine);
  void StopAllRoutines();

  // One call of `fn` after `delay` seconds of game time. Several calls may
  // share a name; cancelling by name removes them all.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  const LifeToken& Life() const { return life_; }

 protected:
  // The lifecycle, in its fixed order: Awake once when the object is first
  // active; OnEnable/OnDisable with every activation change; Start once
  // before the first Update; Update every frame while active and enabled;
  // OnDestroy once when destroyed (after OnDisable); OnApplicationQuit when
  // the game quits.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Scene;
  friend class SceneObject;

  SceneObject* object_ = nullptr;
  Scene* scene_ = nullptr;
  detail::SceneHost* host_ = nullptr;
  LifeToken life_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;      // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;  // Destroy was asked for
  bool dead_ = false;        // its destruction is under way
  std::vector<std::shared_ptr<detail::RoutineSlot>> routines_;
};

// A handle to this component (or one of its derived types).
template <class T>
Handle<T> MakeHandle(T& component) {
  return Handle<T>(component.Life(), &component);
}

}  // namespace Engine
