// Panel alpha, clip region, corners, the constraint of scrolled content and
// the ordered list of active panels.
#include "ui/ui_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/design_size.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "ui/ui_root.h"

namespace UI {

using Engine::Vector2;
using Engine::Vector3;

void UIPanel::SetAlpha(float alpha) { def_.alpha = std::clamp(alpha, 0.f, 1.f); }

float UIPanel::FinalAlpha() const {
  float alpha = def_.alpha;
  for (const UIPanel* p = ParentPanel(); p != nullptr; p = p->ParentPanel()) alpha *= p->def_.alpha;
  return alpha;
}

void UIPanel::SetBaseClipRegion(Vector2 center, Vector2 size) {
  if (def_.clipCenter == center && def_.clipSize == size) return;
  def_.clipCenter = center;
  def_.clipSize = size;
  if (onClipMove_) onClipMove_(*this);
}

void UIPanel::MoveContent(Engine::Vector3 delta) {
  Engine::SceneObject& object = Object();
  object.SetLocalPosition(object.LocalPosition() + delta);
  SetClipOffset(ClipOffset() - Engine::Vector2{delta.x, delta.y});
}

void UIPanel::SetClipOffset(Vector2 offset) {
  // Even the tiniest step is kept and told: the content moved by exactly as
  // much, and the two must not drift apart.
  if (offset == def_.clipOffset) return;
  def_.clipOffset = offset;
  if (onClipMove_) {
    auto listener = onClipMove_;  // the listener may replace itself
    listener(*this);
  }
}

std::array<Vector3, 4> UIPanel::LocalCorners() const {
  if (!IsClipped()) {
    // The design area as seen from this panel.
    const UIRoot* root = UIRoot::Find(GetScene());
    const float hw = static_cast<float>(root ? root->DesignWidth() : Engine::kDesignWidth) * 0.5f;
    const float hh = static_cast<float>(root ? root->DesignHeight() : Engine::kDesignHeight) * 0.5f;
    std::array<Vector3, 4> world = {Vector3{-hw, -hh, 0.f}, Vector3{-hw, hh, 0.f}, Vector3{hw, hh, 0.f},
                                    Vector3{hw, -hh, 0.f}};
    for (auto& c : world) c = Object().InverseTransformPoint(c);
    return world;
  }
  const Vector2 c = FinalClipCenter();
  const float hw = def_.clipSize.x * 0.5f, hh = def_.clipSize.y * 0.5f;
  return {Vector3{c.x - hw, c.y - hh, 0.f}, Vector3{c.x - hw, c.y + hh, 0.f}, Vector3{c.x + hw, c.y + hh, 0.f},
          Vector3{c.x + hw, c.y - hh, 0.f}};
}

std::array<Vector3, 4> UIPanel::WorldCorners() const {
  auto corners = LocalCorners();
  for (auto& c : corners) c = Object().TransformPoint(c);
  return corners;
}

bool UIPanel::IsVisible(Vector3 world) const {
  for (const UIPanel* p = this; p != nullptr; p = p->ParentPanel()) {
    if (!p->IsClipped()) continue;
    const Vector3 local = p->Object().InverseTransformPoint(world);
    const Vector2 c = p->FinalClipCenter();
    if (std::fabs(local.x - c.x) > p->def_.clipSize.x * 0.5f || std::fabs(local.y - c.y) > p->def_.clipSize.y * 0.5f) {
      return false;
    }
  }
  return true;
}

Vector2 UIPanel::CalculateConstrainOffset(Vector2 min, Vector2 max) const {
  const auto corners = LocalCorners();
  const Vector2 areaMin{corners[0].x, corners[0].y};
  const Vector2 areaMax{corners[2].x, corners[2].y};
  // Per axis: a content larger than the area may move until an edge meets
  // the area's edge; a smaller one sits at the leading (left, top) edge.
  auto axis = [](float lo, float hi, float areaLo, float areaHi, bool leadingIsLow) {
    if (hi - lo > areaHi - areaLo) {
      if (lo > areaLo) return areaLo - lo;
      if (hi < areaHi) return areaHi - hi;
      return 0.f;
    }
    return leadingIsLow ? areaLo - lo : areaHi - hi;
  };
  return {axis(min.x, max.x, areaMin.x, areaMax.x, true), axis(min.y, max.y, areaMin.y, areaMax.y, false)};
}

UIPanel* UIPanel::ParentPanel() const {
  const Engine::SceneObject* parent = Object().Parent();
  return parent ? parent->GetComponentInParent<UIPanel>(true) : nullptr;
}

std::vector<UIPanel*> UIPanel::ActivePanels(const Engine::Scene& scene) {
  std::vector<UIPanel*> panels = scene.FindObjectsOfType<UIPanel>();
  std::erase_if(panels, [](const UIPanel* p) { return !p->IsActiveAndEnabled(); });
  std::stable_sort(panels.begin(), panels.end(), [](const UIPanel* a, const UIPanel* b) { return a->Depth() < b->Depth(); });
  return panels;
}

std::vector<UIPanel*> UIPanel::ActivePanels() {
  const Engine::Scene* scene = Engine::Scene::Current();
  return scene ? ActivePanels(*scene) : std::vector<UIPanel*>{};
}

}  // namespace UI
