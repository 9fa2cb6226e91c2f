// The immediate-mode overlay: text in screen pixels drawn in front of
// everything, rebuilt with every draw list and never hit-tested. A
// component that implements UIOverlayDrawer adds its labels each time.
#pragma once

#include <string>
#include <vector>

#include "ui/ui_draw_item.h"
#include "ui/ui_types.h"

namespace UI {

struct UIOverlayStyle {
  int fontSize = 20;  // pixels
  UIColor color{0.f, 0.f, 0.f, 1.f};
  // Text is anchored to the top of its rectangle, placed across it by this;
  // it is not clipped to the rectangle.
  UITextAlign alignment = UITextAlign::Left;
};

struct UIOverlayItem {
  UIPixelRect rect{};
  std::string text{};
  UIOverlayStyle style{};
};

class UIOverlay {
 public:
  UIOverlay() = default;
  UIOverlay(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

  // The screen the overlay covers, in pixels.
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }
  // One line of text (or lines split at line breaks) in `rect`.
  void Label(UIPixelRect rect, std::string text, UIOverlayStyle style = {});

  const std::vector<UIOverlayItem>& Items() const { return items_; }
  void Clear(int screenWidth, int screenHeight);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<UIOverlayItem> items_;
};

// Implemented by a component that draws on the overlay. Called while the
// draw list is built (which may be more than once a frame) when the
// component is active and enabled.
class UIOverlayDrawer {
 public:
  virtual ~UIOverlayDrawer() = default;
  virtual void OnOverlay(UIOverlay& overlay) = 0;

 protected:
  UIOverlayDrawer() = default;
  UIOverlayDrawer(const UIOverlayDrawer&) = default;
  UIOverlayDrawer& operator=(const UIOverlayDrawer&) = default;
};

}  // namespace UI
