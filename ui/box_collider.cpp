// Box collider fitting and point test.
#include "ui/box_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_object.h"
#include "ui/ui_state.h"
#include "ui/ui_widget.h"

namespace UI {

BoxCollider::~BoxCollider() { std::erase(UIState::Of(GetScene()).colliders, this); }
const std::vector<BoxCollider*>& BoxCollider::Live(const Engine::Scene& scene) { return UIState::Of(scene).colliders; }
void BoxCollider::OnEnable() { UIState::Of(GetScene()).colliders.push_back(this); }
void BoxCollider::OnDisable() { std::erase(UIState::Of(GetScene()).colliders, this); }

void BoxCollider::FitToWidget() {
  const UIWidget* widget = Object().GetComponent<UIWidget>();
  if (!widget) return;
  const UIRect r = widget->LocalRect();
  def_.size = {r.width, r.height, def_.size.z};
  def_.center = {r.x + r.width * 0.5f, r.y + r.height * 0.5f, def_.center.z};
}

bool BoxCollider::Contains(Engine::Vector3 world) const {
  const Engine::Vector3 local = Object().InverseTransformPoint(world);
  return std::fabs(local.x - def_.center.x) <= def_.size.x * 0.5f &&
         std::fabs(local.y - def_.center.y) <= def_.size.y * 0.5f;
}

}  // namespace UI
