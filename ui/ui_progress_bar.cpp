// Progress bar value and its foreground's drawn part.
#include "ui/ui_progress_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/ui_widget.h"

namespace UI {

// Holds a value and a fill direction and shows them by cropping the foreground widget; the setters
// redraw through UpdateVisuals, while the constructor only stores.
UIProgressBar::UIProgressBar(UIProgressBarDef def) : value_(std::clamp(def.value, 0.f, 1.f)), fill_(def.fill) {}

void UIProgressBar::SetValue(float value) {
  value = std::clamp(value, 0.f, 1.f);
  // NaN passes through clamp unchanged and differs from every value, so it needs its own test.
  if (std::isnan(value) || value == value_) return;
  value_ = value;
  UpdateVisuals();
  onChange.Invoke();
}

void UIProgressBar::SetFillDirection(UIFillDirection fill) {
  fill_ = fill;
  UpdateVisuals();
}

void UIProgressBar::SetForeground(UIWidget* widget) {
  foreground_ = widget ? Engine::MakeHandle(*widget) : Engine::Handle<UIWidget>{};
  UpdateVisuals();
}

void UIProgressBar::UpdateVisuals() {
  UIWidget* fg = foreground_.Get();
  if (!fg) return;
  // Inverted bars keep the far end: value 0.3 draws 0.7 to 1.
  const float lo = IsInverted() ? 1.f - value_ : 0.f;
  const float hi = IsInverted() ? 1.f : value_;
  if (IsVertical()) {
    fg->SetDrawRegion(0.f, lo, 1.f, hi);
  } else {
    fg->SetDrawRegion(lo, 0.f, hi, 1.f);
  }
}

}  // namespace UI
