// A scroll bar: a progress bar whose foreground shows a thumb of the bar
// size, placed along the bar by the value.
#pragma once

#include "ui/ui_progress_bar.h"

namespace UI {

struct UIScrollBarDef {
  float value = 0.f;
  float barSize = 1.f;
  UIFillDirection fill = UIFillDirection::TopToBottom;
};

class UIScrollBar : public UIProgressBar {
 public:
  explicit UIScrollBar(UIScrollBarDef def = {});

  float BarSize() const { return barSize_; }
  // Clamped to [0, 1].
  void SetBarSize(float size);

  void UpdateVisuals() override;

 private:
  float barSize_;
};

}  // namespace UI
