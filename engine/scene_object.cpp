// Scene objects: the tree, activation and the transform.
#include "engine/scene_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/log/log.h"
#include "engine/scene_host.h"

namespace Engine {

// Keeps a tree in which a parent owns its children through children_ and mirrors their order in
// the raw pointers of childViews_. Construction only fills fields; Adopt() does the linking, and a
// move is Detach() followed by Adopt(). Activation, creation, destruction and newly attached
// components are handed on to the host. World coordinates are not stored but computed by walking
// parent_ upwards, and the root's own transform is left out of its descendants' coordinates.
SceneObject::SceneObject(Scene& scene, detail::SceneHost& host, SceneObject* parent, ObjectDef def)
    : scene_(&scene),
      host_(&host),
      parent_(parent),
      life_(std::make_shared<const int>(0)),
      name_(std::move(def.name)),
      layer_(def.layer >= 0 ? def.layer : (parent ? parent->layer_ : 0)),
      activeSelf_(def.active),
      localPosition_(def.position),
      localScale_(def.scale),
      localRotation_(def.rotation) {}

SceneObject::~SceneObject() {
  // Handles see the object gone before any member is torn down.
  life_.reset();
  components_.clear();
  // The views go before the children they point at, so no dangling pointer is left while the
  // subtree is torn down.
  childViews_.clear();
  children_.clear();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  host_->ActivationChanged(*this);
}

// The scene's own root is the one object without a parent, and no one's
// parent to game code.
SceneObject* SceneObject::Parent() const { return parent_ && parent_->parent_ ? parent_ : nullptr; }

SceneObject& SceneObject::AddChild(ObjectDef def) { return host_->CreateObject(std::move(def), this); }

// Starts at the parent, so an object is not its own child; SetParent() therefore tests for itself
// separately.
bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
  SceneObject* target = parent ? parent : &host_->Root();
  if (!parent_) return;  // the scene's own root never moves
  // Without this the subtree would end up owning itself, cut off from the root.
  if (target == this || target->IsChildOf(*this)) {
    Log::Error("SceneObject: SetParent() -> the new parent is inside this object");
    return;
  }
  if (target->scene_ != scene_) {
    Log::Error("SceneObject: SetParent() -> the new parent belongs to another scene");
    return;
  }
  // Read before the move changes parent_. Only the position is kept: rotation and scale stay
  // local, so they may look different under the new parent.
  const Vector3 world = Position();
  auto owned = parent_->Detach(*this);
  target->Adopt(std::move(owned));
  if (keepWorldPosition) SetPosition(world);
  host_->ActivationChanged(*this);
}

int SceneObject::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->childViews_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts after removal: in [A, B, C], moving A to 1 leaves [B, C] and gives [B, A, C].
// Negatives become 0 because Adopt() takes them as "append".
void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  SceneObject* parent = parent_;
  auto owned = parent->Detach(*this);
  parent->Adopt(std::move(owned), index < 0 ? 0 : index);
}

// Passes ownership to the caller, or null if `child` is not a direct child. The child's parent_
// keeps its old value until Adopt() sets it.
std::unique_ptr<SceneObject> SceneObject::Detach(SceneObject& child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  children_.erase(it);
  RebuildChildViews();
  return owned;
}

void SceneObject::Adopt(std::unique_ptr<SceneObject> child, int index) {
  child->parent_ = this;
  if (index < 0 || index >= static_cast<int>(children_.size())) {
    // The raw pointer is taken first, since the move below empties `child`.
    childViews_.push_back(child.get());
    children_.push_back(std::move(child));
    return;
  }
  children_.insert(children_.begin() + index, std::move(child));
  RebuildChildViews();
}

void SceneObject::RebuildChildViews() {
  childViews_.clear();
  for (const auto& c : children_) childViews_.push_back(c.get());
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The back pointers are set before the host hears of the component, so OnAttached() gets one
  // that already knows its object and scene.
  c.object_ = this;
  c.scene_ = scene_;
  c.host_ = host_;
  components_.push_back(std::move(component));
  host_->OnAttached(c);
}

void SceneObject::Destroy() { host_->Destroy(*this); }

// ---- transform -------------------------------------------------------------

namespace {
Vector3 RotateZ(Vector3 p, float degrees) {
  if (degrees == 0.f) return p;
  const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return {static_cast<float>(c * p.x - s * p.y), static_cast<float>(s * p.x + c * p.y), p.z};
}
float SafeDivide(float value, float by) { return by == 0.f ? 0.f : value / by; }
}  // namespace

// Scale, then rotate, then translate: local (1, 0) with scale 2, rotation 90 and position (10, 0)
// becomes (2, 0), (0, 2), then (10, 2).
Vector3 SceneObject::ToParent(Vector3 local) const {
  return localPosition_ + RotateZ(Vector3::Scale(localScale_, local), localRotation_);
}

// Undoes ToParent() in reverse order; swapping steps would break the round trip under a rotation
// with uneven scale.
Vector3 SceneObject::FromParent(Vector3 inParent) const {
  const Vector3 unrotated = RotateZ(inParent - localPosition_, -localRotation_);
  return {SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
          SafeDivide(unrotated.z, localScale_.z)};
}

Vector3 SceneObject::TransformPoint(Vector3 local) const {
  for (const SceneObject* o = this; o->parent_ != nullptr; o = o->parent_) local = o->ToParent(local);
  return local;
}

// Recursive rather than gathering the chain, so the UI's per-widget hit
// tests and draw-list corners allocate nothing.
Vector3 SceneObject::InverseTransformPoint(Vector3 world) const {
  if (parent_ == nullptr) return world;
  return FromParent(parent_->InverseTransformPoint(world));
}

Vector3 SceneObject::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float SceneObject::Rotation() const {
  float total = 0.f;
  // Plain sum, not wrapped: 270 under 180 gives 450.
  for (const SceneObject* o = this; o->parent_ != nullptr; o = o->parent_) total += o->localRotation_;
  return total;
}

}  // namespace Engine
