// A progress bar: a value from 0 to 1 shown by how much of its foreground
// widget is drawn.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "ui/callback_list.h"

namespace UI {

class UIWidget;

enum class UIFillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

struct UIProgressBarDef {
  float value = 1.f;
  UIFillDirection fill = UIFillDirection::LeftToRight;
};

class UIProgressBar : public Engine::Component {
 public:
  explicit UIProgressBar(UIProgressBarDef def = {});

  // Runs after each change of the value.
  CallbackList<> onChange;

  float Value() const { return value_; }
  // Clamped to [0, 1].
  void SetValue(float value);
  UIFillDirection FillDirection() const { return fill_; }
  void SetFillDirection(UIFillDirection fill);

  UIWidget* Foreground() const { return foreground_.Get(); }
  void SetForeground(UIWidget* widget);

  bool IsVertical() const { return fill_ == UIFillDirection::BottomToTop || fill_ == UIFillDirection::TopToBottom; }
  bool IsInverted() const { return fill_ == UIFillDirection::RightToLeft || fill_ == UIFillDirection::TopToBottom; }

  // Redraws the foreground from the value.
  virtual void UpdateVisuals();

 private:
  float value_;
  UIFillDirection fill_;
  Engine::Handle<UIWidget> foreground_{};
};

}  // namespace UI
