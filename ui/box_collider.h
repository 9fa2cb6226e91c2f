// A box that makes its object receive touches; a zero depth serves flat UI,
// a depth gives a volume. The UI camera tests points against its x-y face.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

namespace Engine {
class Scene;
}

namespace UI {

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

  // The scene's colliders that are active and enabled now, in the order
  // they became so; what hit testing walks instead of the whole tree.
  static const std::vector<BoxCollider*>& Live(const Engine::Scene& scene);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  BoxColliderDef def_;
};

}  // namespace UI
