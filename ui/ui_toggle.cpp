// Toggle state changes and their notification.
#include "ui/ui_toggle.h"

#include "engine/input.h"
#include "ui/ui_widget.h"

namespace UI {

namespace {
UIToggle* g_current = nullptr;
}

UIToggle* UIToggle::Current() { return g_current; }

void UIToggle::Set(bool value, bool notify) {
  if (value == value_) return;
  value_ = value;
  ShowState();
  if (!notify) return;
  UIToggle* previous = g_current;
  g_current = this;
  onChange.Invoke();
  g_current = previous;
}

void UIToggle::SetCheckmark(UIWidget* checkmark) {
  checkmark_ = checkmark ? Engine::MakeHandle(*checkmark) : Engine::Handle<UIWidget>{};
  ShowState();
}

void UIToggle::ShowState() {
  if (UIWidget* mark = checkmark_.Get()) mark->SetAlpha(value_ ? 1.f : 0.f);
}

void UIToggle::OnClick(const UIEvent& event) {
  if (event.touchId == Engine::kRightMouse || event.touchId == Engine::kMiddleMouse) return;
  Set(!value_);
}

}  // namespace UI
