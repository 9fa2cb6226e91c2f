// The spring's per-frame step: an exponential approach, in unscaled frame
// time, that snaps once it is within a hundredth of a unit (or stops gaining).
#include "ui/spring_panel.h"

#include <cmath>

#include "engine/scene.h"
#include "ui/ui_panel.h"

namespace UI {

using Engine::Vector3;

SpringPanel& SpringPanel::Begin(Engine::SceneObject& object, Vector3 target, float strength) {
  SpringPanel* spring = object.GetComponent<SpringPanel>();
  if (!spring) spring = &object.AddComponent<SpringPanel>();
  spring->target_ = target;
  spring->strength_ = strength > 0.f ? strength : kDefaultStrength;
  spring->SetEnabled(true);
  return *spring;
}

void SpringPanel::Update() {
  const float dt = GetScene().Clock().UnscaledDeltaTime();
  if (dt <= 0.f) return;
  Engine::SceneObject& object = Object();
  const Vector3 before = object.LocalPosition();
  Vector3 after = Engine::Lerp(before, target_, 1.f - std::exp(-strength_ * dt));
  // Far from the origin (a long list) a float step can round to nothing
  // before it gets that close: no progress counts as arrival too.
  const bool arrived = (target_ - after).Length() < 0.01f || after == before;
  if (arrived) after = target_;
  if (UIPanel* panel = object.GetComponent<UIPanel>()) {
    panel->MoveContent(after - before);
  } else {
    object.SetLocalPosition(after);
  }
  if (arrived) {
    SetEnabled(false);
    onFinished.Invoke();
  }
}

}  // namespace UI
