// A node of the scene tree: name, activation, parent and ordered children,
// the local transform and the components attached to it.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/vector.h"

namespace Engine {

class Scene;
class SceneObject;
namespace detail {
class SceneHost;
}
using ObjectHandle = Handle<SceneObject>;

// What a new object starts with; designated initialisers keep call sites
// readable: `scene.CreateObject({.name = "Board", .position = {0, -200, 0}})`.
struct ObjectDef {
  std::string name{};
  Vector3 position{};
  Vector3 scale{1.f, 1.f, 1.f};
  float rotation = 0.f;  // degrees about z, counter-clockwise
  bool active = true;
  int layer = -1;        // -1: the parent's layer (0 at the top)
};

class SceneObject {
 public:
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Scene& GetScene() const { return *scene_; }
  ObjectHandle GetHandle() { return ObjectHandle(life_, this); }
  const LifeToken& Life() const { return life_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Null for an object at the top of the scene.
  SceneObject* Parent() const;
  const std::vector<SceneObject*>& Children() const { return childViews_; }
  SceneObject& AddChild(ObjectDef def = {});
  // Moves this object under `parent` (null: the top of the scene), last
  // among its new siblings. With keepWorldPosition the world position
  // stays, else the local one. Refused, with an error line, for a parent
  // inside this object's own subtree.
  void SetParent(SceneObject* parent, bool keepWorldPosition = false);
  bool IsChildOf(const SceneObject& ancestor) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 position) { localPosition_ = position; }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale) { localScale_ = scale; }
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }

  Vector3 Position() const;
  void SetPosition(Vector3 world);
  float Rotation() const;  // world rotation about z, degrees
  // Local point of this object to world space, and back. A zero scale
  // component maps to 0 on the way back instead of dividing by it.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its descendants in tree order; inactive
  // objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Destroyed at the end of the frame, with its subtree; a second call does
  // nothing.
  void Destroy();
  bool IsDestroying() const { return destroyRequested_; }
  // There is one scene, so this is only a mark that the object is meant to
  // outlive scene changes.
  void DontDestroyOnLoad() { keptOnLoad_ = true; }
  bool KeptOnLoad() const { return keptOnLoad_; }

 private:
  friend class Scene;
  SceneObject(Scene& scene, detail::SceneHost& host, SceneObject* parent, ObjectDef def);
  void Attach(std::unique_ptr<Component> component);
  std::unique_ptr<SceneObject> Detach(SceneObject& child);
  void Adopt(std::unique_ptr<SceneObject> child, int index = -1);
  void RebuildChildViews();
  Vector3 ToParent(Vector3 local) const;
  Vector3 FromParent(Vector3 inParent) const;
  template <class T>
  void Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  Scene* scene_;
  detail::SceneHost* host_;
  SceneObject* parent_;
  LifeToken life_;
  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  bool keptOnLoad_ = false;
  Vector3 localPosition_{};
  Vector3 localScale_{1.f, 1.f, 1.f};
  float localRotation_ = 0.f;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<SceneObject*> childViews_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& component = *owned;
  Attach(std::move(owned));
  return component;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
  }
  return out;
}

template <class T>
void SceneObject::Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* typed = dynamic_cast<T*>(c.get())) {
      out.push_back(typed);
      if (firstOnly) return;
    }
  }
  for (const auto* child : childViews_) {
    child->Collect(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  Collect(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  Collect(out, includeInactive, false);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const SceneObject* o = this; o != nullptr; o = o->Parent()) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (auto* found = o->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace Engine
