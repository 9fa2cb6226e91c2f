// Building the draw list: one walk of the tree, a sort, then each widget's
// items with its panel's clip and alpha.
#include "ui/ui_draw_list.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene.h"
#include "ui/ui_camera.h"
#include "ui/ui_panel.h"
#include "ui/ui_widget.h"

namespace UI {

namespace {

// Turns the scene tree into a list of draw items ordered back to front. Collect walks the tree
// once, pairing widgets with their nearest panel and gathering overlay drawers; Describe then
// works out clip and alpha for each enabled panel, and Build filters, sorts and emits the widgets.
// Positions recorded during the walk break depth ties later.
struct PanelInfo {
  std::size_t order;
  bool clipped;
  UIRect clip;
  float alpha;
};

UIRect DesignBounds(const std::array<Engine::Vector3, 4>& world, const Engine::SceneObject* camera) {
  float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
  for (std::size_t i = 0; i < world.size(); ++i) {
    const Engine::Vector3 p = camera ? camera->InverseTransformPoint(world[i]) : world[i];
    // The first corner seeds all four bounds, so the initial zeros never widen the box. Corners
    // spanning x 5 to 9 give x 5 and width 4.
    if (i == 0 || p.x < x0) x0 = p.x;
    if (i == 0 || p.y < y0) y0 = p.y;
    if (i == 0 || p.x > x1) x1 = p.x;
    if (i == 0 || p.y > y1) y1 = p.y;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The clip a panel's widgets get: its own region (when clipped) within that
// of every clipped panel around it.
PanelInfo Describe(const UIPanel& panel, std::size_t order, const Engine::SceneObject* camera) {
  PanelInfo info{order, false, {}, panel.FinalAlpha()};
  for (const UIPanel* p = &panel; p != nullptr; p = p->ParentPanel()) {
    if (!p->IsClipped()) continue;
    const UIRect r = DesignBounds(p->WorldCorners(), camera);
    // Until a clipped panel is met, info.clip holds no region, so the first one is taken whole.
    // Spans 0 to 100 and 60 to 200 then leave 60 to 100.
    info.clip = info.clipped ? UIRect::Intersect(info.clip, r) : r;
    info.clipped = true;
  }
  return info;
}

// An inactive object ends the walk for its whole subtree. The panel pointer is passed by value, so
// a panel found here reaches this object's children but not its siblings.
void Collect(const Engine::SceneObject& object, const UIPanel* panel, std::vector<const UIPanel*>& panels,
             std::vector<std::pair<const UIWidget*, const UIPanel*>>& widgets, std::vector<UIOverlayDrawer*>& drawers) {
  if (!object.ActiveInHierarchy()) return;
  const std::size_t firstWidget = widgets.size();
  bool ownPanel = false;
  for (const auto& c : object.Components()) {
    if (auto* drawer = dynamic_cast<UIOverlayDrawer*>(c.get()); drawer && c->IsActiveAndEnabled()) {
      drawers.push_back(drawer);
    }
    if (const auto* w = dynamic_cast<const UIWidget*>(c.get())) {
      widgets.emplace_back(w, panel);
    } else if (!ownPanel) {
      if (const auto* own = dynamic_cast<const UIPanel*>(c.get())) {
        // A panel on the object owns the widgets beside it too.
        ownPanel = true;
        panel = own;
        panels.push_back(own);
        // Widgets listed before the panel were paired with the outer one. Starting at firstWidget
        // limits the change to this object, since its children are walked later.
        for (std::size_t i = firstWidget; i < widgets.size(); ++i) widgets[i].second = own;
      }
    }
  }
  for (const Engine::SceneObject* child : object.Children()) Collect(*child, panel, panels, widgets, drawers);
}

}  // namespace

void UIDrawList::Build(const Engine::Scene& scene) {
  items_.clear();
  entries_.clear();
  std::vector<const UIPanel*> panels;
  std::vector<std::pair<const UIWidget*, const UIPanel*>> widgets;
  std::vector<UIOverlayDrawer*> drawers;
  for (const Engine::SceneObject* root : scene.RootObjects()) Collect(*root, nullptr, panels, widgets, drawers);
  overlay_.Clear(scene.Input().ScreenWidth(), scene.Input().ScreenHeight());
  for (UIOverlayDrawer* drawer : drawers) drawer->OnOverlay(overlay_);

  const UICamera* cameraComponent = UICamera::First(scene);
  const Engine::SceneObject* camera = cameraComponent ? &cameraComponent->Object() : nullptr;
  // A camera at the origin, unrotated and unscaled, sees world units as
  // design units: skip the conversion.
  if (camera && camera->TransformPoint({0.f, 0.f, 0.f}) == Engine::Vector3{} &&
      camera->TransformPoint({1.f, 1.f, 1.f}) == Engine::Vector3{1.f, 1.f, 1.f}) {
    camera = nullptr;
  }

  std::unordered_map<const UIPanel*, PanelInfo> info;
  info.reserve(panels.size());
  for (std::size_t i = 0; i < panels.size(); ++i) {
    // A disabled panel uses up an index but gets no record, so the lookup below drops its widgets
    // instead of passing them to an outer panel.
    if (panels[i]->IsActiveAndEnabled()) info.emplace(panels[i], Describe(*panels[i], i, camera));
  }

  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const auto [widget, panel] = widgets[i];
    if (!panel || !widget->IsActiveAndEnabled()) continue;
    auto it = info.find(panel);
    if (it == info.end()) continue;
    entries_.push_back({widget, panel, panel->Depth(), widget->Depth(), it->second.order, i});
  }
  // Panel depth outranks widget depth: a widget at depth 50 in panel 0 is painted before one at
  // depth 0 in panel 1. The final key is unique, so no two entries tie.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
    if (a.panelOrder != b.panelOrder) return a.panelOrder < b.panelOrder;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.order < b.order;
  });

  for (const Entry& e : entries_) {
    const PanelInfo& p = info.at(e.panel);
    UIColor color = e.widget->Color();
    color.a *= p.alpha;
    if (color.a <= 0.f || e.widget->Width() <= 0 || e.widget->Height() <= 0) continue;
    // Only widgets wholly outside the clip are dropped here; one that straddles the edge goes on
    // with the clip in its context.
    if (p.clipped && !p.clip.Overlaps(DesignBounds(e.widget->WorldCorners(), camera))) continue;
    const DrawContext context{camera, color, p.clipped, p.clip, e.panelDepth};
    e.widget->Fill(items_, context);
  }
}

}  // namespace UI
