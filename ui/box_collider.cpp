// Box collider fitting and point test.
#include "ui/box_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_object.h"
#include "ui/ui_state.h"
#include "ui/ui_widget.h"

namespace UI {

// Keeps each scene's list of enabled boxes in UIState and uses it to tell trigger boxes what has
// entered them. Enabling a box appends it to the list, and disabling or destroying it takes it
// out. Update walks that list, compares world rectangles and calls the receivers on its own
// object, while inside_ remembers the overlaps already reported so that a box staying inside is
// not announced every frame.
BoxCollider::~BoxCollider() { std::erase(UIState::Of(GetScene()).colliders, this); }
const std::vector<BoxCollider*>& BoxCollider::Live(const Engine::Scene& scene) { return UIState::Of(scene).colliders; }
void BoxCollider::OnEnable() { UIState::Of(GetScene()).colliders.push_back(this); }
void BoxCollider::OnDisable() {
  std::erase(UIState::Of(GetScene()).colliders, this);
  // Overlaps are forgotten here, so a box still inside when this one is enabled again counts as a
  // new entry.
  inside_.clear();
}

void BoxCollider::FitToWidget() {
  const UIWidget* widget = Object().GetComponent<UIWidget>();
  if (!widget) return;
  const UIRect r = widget->LocalRect();
  def_.size = {r.width, r.height, def_.size.z};
  // The rect's x and y are its low corner, so half the size leads to the middle: x -20 with width
  // 100 gives 30. Depth keeps its old values.
  def_.center = {r.x + r.width * 0.5f, r.y + r.height * 0.5f, def_.center.z};
}

bool BoxCollider::Contains(Engine::Vector3 world) const {
  const Engine::Vector3 local = Object().InverseTransformPoint(world);
  // Edges count as inside: with size 100 and centre 0, a local x of 50 passes.
  return std::fabs(local.x - def_.center.x) <= def_.size.x * 0.5f &&
         std::fabs(local.y - def_.center.y) <= def_.size.y * 0.5f;
}

UIRect BoxCollider::WorldRect() const {
  const Engine::Vector3 half = def_.size * 0.5f;
  const Engine::SceneObject& object = Object();
  const Engine::Vector3 corners[] = {
      object.TransformPoint({def_.center.x - half.x, def_.center.y - half.y, def_.center.z}),
      object.TransformPoint({def_.center.x + half.x, def_.center.y - half.y, def_.center.z}),
      object.TransformPoint({def_.center.x - half.x, def_.center.y + half.y, def_.center.z}),
      object.TransformPoint({def_.center.x + half.x, def_.center.y + half.y, def_.center.z})};
  // The result is the upright rectangle around all four corners, so a box turned about z gets a
  // larger one: 100 by 100 at 45 degrees becomes about 141 by 141.
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Engine::Vector3& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool BoxCollider::Overlaps(const BoxCollider& other) const { return WorldRect().Overlaps(other.WorldRect()); }

void BoxCollider::Update() {
  if (!def_.isTrigger) return;
  // Departed boxes go first, otherwise the search below would still find them and hide a later
  // return.
  std::erase_if(inside_, [this](const Engine::Handle<BoxCollider>& h) {
    const BoxCollider* c = h.Get();
    return c == nullptr || !c->IsActiveAndEnabled() || !Overlaps(*c);
  });
  // A copy: a receiver may switch colliders on or off.
  const std::vector<BoxCollider*> live = Live(GetScene());
  std::vector<Engine::Handle<BoxCollider>> entered;
  for (BoxCollider* other : live) {
    if (other == this || !other->IsActiveAndEnabled() || other->IsTrigger()) continue;
    if (other->Object().Layer() != Object().Layer() || !Overlaps(*other)) continue;
    const Engine::Handle<BoxCollider> handle = Engine::MakeHandle(*other);
    if (std::find(inside_.begin(), inside_.end(), handle) != inside_.end()) continue;
    inside_.push_back(handle);
    entered.push_back(handle);
  }
  for (const Engine::Handle<BoxCollider>& h : entered) {
    for (const auto& component : Object().Components()) {
      // Looked up again for each component, because the previous receiver may have destroyed the
      // other box.
      BoxCollider* other = h.Get();
      if (!other || !IsActiveAndEnabled()) return;
      if (auto* receiver = dynamic_cast<UITriggerReceiver*>(component.get())) receiver->OnTriggerEnter(*other);
    }
  }
}

}  // namespace UI
