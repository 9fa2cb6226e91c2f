// Widget geometry, alpha and the quad every drawn widget is made of.
#include "ui/ui_widget.h"

#include <algorithm>

#include "engine/scene_object.h"
#include "ui/ui_panel.h"

namespace UI {

using Engine::Vector2;
using Engine::Vector3;

// Works out a widget's rectangle from its size and pivot, carries corners into world or camera
// space, and packs quads into draw items. The pivot fraction places the local rectangle around the
// object's origin, and the corner methods build on that rectangle, while MakeItem() takes its
// bounds from the caller. Alpha is kept in the widget's own colour and is multiplied by the
// nearest panel's only when FinalAlpha() is asked for.
Vector2 UIWidget::PivotOffset() const {
  switch (def_.pivot) {
    case UIPivot::TopLeft: return {0.f, 1.f};
    case UIPivot::Top: return {0.5f, 1.f};
    case UIPivot::TopRight: return {1.f, 1.f};
    case UIPivot::Left: return {0.f, 0.5f};
    case UIPivot::Center: return {0.5f, 0.5f};
    case UIPivot::Right: return {1.f, 0.5f};
    case UIPivot::BottomLeft: return {0.f, 0.f};
    case UIPivot::Bottom: return {0.5f, 0.f};
    case UIPivot::BottomRight: return {1.f, 0.f};
  }
  return {0.5f, 0.5f};
}

void UIWidget::SetAlpha(float alpha) { def_.color.a = std::clamp(alpha, 0.f, 1.f); }

float UIWidget::FinalAlpha() const {
  const UIPanel* panel = Panel();
  return def_.color.a * (panel ? panel->FinalAlpha() : 1.f);
}

void UIWidget::SetDrawRegion(float x0, float y0, float x1, float y1) {
  x0 = std::clamp(x0, 0.f, 1.f);
  y0 = std::clamp(y0, 0.f, 1.f);
  // The upper ends are clamped from the lower ones, so a reversed region turns empty instead of
  // negative: x0 = 0.7 with x1 = 0.2 gives 0.7 to 0.7.
  drawRegion_ = {x0, y0, std::clamp(x1, x0, 1.f), std::clamp(y1, y0, 1.f)};
}

UIRect UIWidget::LocalRect() const {
  const Vector2 p = PivotOffset();
  const float w = static_cast<float>(def_.width), h = static_cast<float>(def_.height);
  // A 100 by 40 widget with pivot Left gives x = 0, y = -20, width 100, height 40.
  return {-p.x * w, -p.y * h, w, h};
}

std::array<Vector3, 4> UIWidget::LocalCorners() const {
  const UIRect r = LocalRect();
  return {Vector3{r.x, r.y, 0.f}, Vector3{r.x, r.YMax(), 0.f}, Vector3{r.XMax(), r.YMax(), 0.f},
          Vector3{r.XMax(), r.y, 0.f}};
}

std::array<Vector3, 4> UIWidget::WorldCorners() const {
  auto corners = LocalCorners();
  for (auto& c : corners) c = Object().TransformPoint(c);
  return corners;
}

UIPanel* UIWidget::Panel() const { return Object().GetComponentInParent<UIPanel>(true); }

void UIWidget::Fill(std::vector<DrawItem>&, const DrawContext&) const {}

DrawItem UIWidget::MakeItem(DrawKind kind, const DrawContext& context, float x0, float y0, float x1, float y1) const {
  DrawItem item;
  item.kind = kind;
  // The colour comes from the context, not from def_, so the caller must have worked it out
  // beforehand.
  item.color = context.color;
  item.clipped = context.clipped;
  item.clip = context.clip;
  item.panelDepth = context.panelDepth;
  item.depth = def_.depth;
  item.object = &Object();
  const Vector3 local[4] = {{x0, y0, 0.f}, {x0, y1, 0.f}, {x1, y1, 0.f}, {x1, y0, 0.f}};
  float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
  for (int i = 0; i < 4; ++i) {
    Vector3 w = Object().TransformPoint(local[i]);
    if (context.camera) w = context.camera->InverseTransformPoint(w);
    item.corners[static_cast<std::size_t>(i)] = {w.x, w.y};
    // The first corner seeds all four bounds; starting from the zeros would stretch the box to the
    // origin.
    if (i == 0 || w.x < minX) minX = w.x;
    if (i == 0 || w.y < minY) minY = w.y;
    if (i == 0 || w.x > maxX) maxX = w.x;
    if (i == 0 || w.y > maxY) maxY = w.y;
  }
  item.rect = {minX, minY, maxX - minX, maxY - minY};
  return item;
}

}  // namespace UI
