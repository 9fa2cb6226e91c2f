// Toggle state changes and their notification.
#include "ui/ui_toggle.h"

#include "engine/input.h"
#include "engine/scene.h"
#include "ui/ui_state.h"
#include "ui/ui_widget.h"

namespace UI {

// Stores a switch's value, mirrors it in the checkmark's alpha, and records the toggle in the
// scene's shared UI state while its change callbacks run, so that Current() can tell a callback
// which toggle changed.
UIToggle* UIToggle::Current() {
  const UIState* state = UIState::OfRunning();
  return state ? state->toggle : nullptr;
}

void UIToggle::Set(bool value, bool notify) {
  if (value == value_) return;
  value_ = value;
  ShowState();
  if (!notify) return;
  UIState& state = UIState::Of(GetScene());
  // Saved and put back afterwards, so a callback that sets another toggle finds this one current
  // again.
  UIToggle* previous = state.toggle;
  state.toggle = this;
  onChange.Invoke();
  state.toggle = previous;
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
