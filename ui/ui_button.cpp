// Button clicks. The right and middle mouse buttons never click a button:
// they are the player's context buttons, not a tap.
#include "ui/ui_button.h"

#include "engine/input.h"

namespace UI {

namespace {
UIButton* g_current = nullptr;

bool IsTapTouch(int id) { return id != Engine::kRightMouse && id != Engine::kMiddleMouse; }
}  // namespace

UIButton* UIButton::Current() { return g_current; }

void UIButton::OnPress(const UIEvent& event, bool pressed) {
  if (!IsTapTouch(event.touchId)) return;
  pressed_ = pressed && isEnabled_;
}

void UIButton::OnClick(const UIEvent& event) {
  if (!isEnabled_ || !IsTapTouch(event.touchId)) return;
  UIButton* previous = g_current;
  g_current = this;
  onClick.Invoke();
  g_current = previous;
}

}  // namespace UI
