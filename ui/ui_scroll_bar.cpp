// The thumb of a scroll bar.
#include "ui/ui_scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/ui_widget.h"

namespace UI {

UIScrollBar::UIScrollBar(UIScrollBarDef def)
    : UIProgressBar({.value = def.value, .fill = def.fill}), barSize_(std::clamp(def.barSize, 0.f, 1.f)) {}

void UIScrollBar::SetBarSize(float size) {
  size = std::clamp(size, 0.f, 1.f);
  if (std::isnan(size) || size == barSize_) return;
  barSize_ = size;
  UpdateVisuals();
}

void UIScrollBar::UpdateVisuals() {
  UIWidget* fg = Foreground();
  if (!fg) return;
  // Value 0 puts the thumb at the start of the fill direction.
  const float start = Value() * (1.f - barSize_);
  const float lo = IsInverted() ? 1.f - start - barSize_ : start;
  const float hi = lo + barSize_;
  if (IsVertical()) {
    fg->SetDrawRegion(0.f, lo, 1.f, hi);
  } else {
    fg->SetDrawRegion(lo, 0.f, hi, 1.f);
  }
}

}  // namespace UI
