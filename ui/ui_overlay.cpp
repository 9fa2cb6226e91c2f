// Collecting the overlay's labels.
#include "ui/ui_overlay.h"

namespace UI {

// Queues labels in call order until Clear empties the list and takes the new screen size; empty
// text is dropped.
void UIOverlay::Label(UIPixelRect rect, std::string text, UIOverlayStyle style) {
  if (text.empty()) return;
  if (style.fontSize < 1) style.fontSize = 1;
  items_.push_back({rect, std::move(text), style});
}

void UIOverlay::Clear(int screenWidth, int screenHeight) {
  items_.clear();
  width_ = screenWidth;
  height_ = screenHeight;
}

}  // namespace UI
