// Button clicks. The right and middle mouse buttons never click a button:
// they are the player's context buttons, not a tap.
#include "ui/ui_button.h"

#include "engine/input.h"
#include "engine/scene.h"
#include "ui/ui_state.h"

namespace UI {

namespace {
bool IsTapTouch(int id) { return id != Engine::kRightMouse && id != Engine::kMiddleMouse; }
}  // namespace

UIButton* UIButton::Current() {
  const UIState* state = UIState::OfRunning();
  return state ? state->button : nullptr;
}

void UIButton::OnPress(const UIEvent& event, bool pressed) {
  if (!IsTapTouch(event.touchId)) return;
  pressed_ = pressed && isEnabled_;
}

void UIButton::OnClick(const UIEvent& event) {
  if (!isEnabled_ || !IsTapTouch(event.touchId)) return;
  // The state outlives the button, which a callback may destroy.
  UIState& state = UIState::Of(GetScene());
  UIButton* previous = state.button;
  state.button = this;
  onClick.Invoke();
  state.button = previous;
}

}  // namespace UI
