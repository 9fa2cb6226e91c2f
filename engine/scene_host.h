// What objects and components ask of the scene that owns them. The scene
// implements it, so scene_object.cpp and component.cpp need nothing above
// themselves and the engine's includes run one way.
#pragma once

#include <functional>
#include <string>

#include "engine/routine.h"

namespace Engine {

class Component;
class Scene;
class SceneObject;
struct ObjectDef;

namespace detail {

class SceneHost {
 public:
  virtual ~SceneHost() = default;

  // For objects.
  virtual Scene& AsScene() = 0;
  virtual SceneObject& Root() = 0;
  virtual SceneObject& CreateObject(ObjectDef def, SceneObject* parent) = 0;
  virtual void Destroy(SceneObject& object) = 0;
  virtual void ActivationChanged(SceneObject& object) = 0;
  virtual void OnAttached(Component& component) = 0;

  // For components.
  virtual void Refresh(Component& component) = 0;
  virtual RoutineHandle StartRoutine(Component& owner, Routine routine) = 0;
  virtual void StopRoutine(RoutineSlot& slot) = 0;
  virtual void StopRoutinesOf(Component& owner) = 0;
  virtual void Invoke(Component& owner, std::string name, float delay, std::function<void()> fn) = 0;
  virtual void CancelInvoke(const Component& owner, const std::string* name) = 0;
  virtual bool IsInvoking(const Component& owner, const std::string* name) const = 0;
};

}  // namespace detail
}  // namespace Engine
