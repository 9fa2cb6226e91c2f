// A box that makes its object receive touches; a zero depth serves flat UI,
// a depth gives a volume. The UI camera tests points against its x-y face.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "ui/ui_types.h"
#include "engine/vector.h"

namespace Engine {
class Scene;
}

namespace UI {

class BoxCollider;

// What a component on a trigger box's object implements to hear another
// collider enter the box.
class UITriggerReceiver {
 public:
  virtual ~UITriggerReceiver() = default;
  virtual void OnTriggerEnter(BoxCollider& other) = 0;
};

struct BoxColliderDef {
  Engine::Vector3 size{100.f, 100.f, 0.f};
  Engine::Vector3 center{};
  bool isTrigger = false;
};

class BoxCollider : public Engine::Component {
 public:
  explicit BoxCollider(BoxColliderDef def = {}) : def_(def) {}
  ~BoxCollider() override;

  Engine::Vector3 Size() const { return def_.size; }
  void SetSize(Engine::Vector3 size) { def_.size = size; }
  Engine::Vector3 Center() const { return def_.center; }
  void SetCenter(Engine::Vector3 center) { def_.center = center; }
  bool IsTrigger() const { return def_.isTrigger; }
  void SetIsTrigger(bool trigger) { def_.isTrigger = trigger; }

  // Size and centre taken from the widget on the same object (no widget:
  // unchanged).
  void FitToWidget();

  // Whether the world point, projected along z onto the box, lies inside
  // its x-y extent.
  bool Contains(Engine::Vector3 world) const;
  // The box's x-y extent in world space.
  UIRect WorldRect() const;
  // Whether the two boxes' world x-y extents overlap (touching edges do
  // not).
  bool Overlaps(const BoxCollider& other) const;

  // The scene's colliders that are active and enabled now, in the order
  // they became so; what hit testing walks instead of the whole tree.
  static const std::vector<BoxCollider*>& Live(const Engine::Scene& scene);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // A trigger box tests the live colliders of its own layer each frame and
  // tells the receivers on its object of each one that newly overlaps it;
  // one that leaves (or goes inactive) can enter again. Other layers (a
  // full-screen touch blocker, a popup's dimming) pass unnoticed.
  void Update() override;

 private:
  BoxColliderDef def_;
  std::vector<Engine::Handle<BoxCollider>> inside_;
};

}  // namespace UI
