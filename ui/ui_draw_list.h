// The frame's draw list: the visible widgets of the active panels, back to
// front (panel depth, then widget depth, then tree order), as quads and text
// runs with colour, alpha and clip rectangle in design units.
#pragma once

#include <vector>

#include "ui/ui_draw_item.h"
#include "ui/ui_overlay.h"

namespace Engine {
class Scene;
}

namespace UI {

class UIPanel;
class UIWidget;

class UIDrawList {
 public:
  // Rebuilds the list from the scene as it stands. A widget is drawn when
  // it and its object are active, its nearest panel is active and enabled,
  // its final alpha is above zero and its rectangle meets its clip region.
  // The overlay is rebuilt too: every active and enabled UIOverlayDrawer
  // adds its labels, in tree order.
  void Build(const Engine::Scene& scene);

  const std::vector<DrawItem>& Items() const { return items_; }
  // Drawn after the items, in screen pixels.
  const UIOverlay& Overlay() const { return overlay_; }

 private:
  struct Entry {
    const UIWidget* widget;
    const UIPanel* panel;
    int panelDepth;
    int depth;
    std::size_t panelOrder;  // first appearance of the panel in the tree
    std::size_t order;       // tree order of the widget
  };
  std::vector<DrawItem> items_;
  UIOverlay overlay_;
  // Kept between builds so a steady screen allocates nothing new.
  std::vector<Entry> entries_;
};

}  // namespace UI
