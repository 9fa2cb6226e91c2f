// Forwarding of an object's events to its assigned callbacks.
#include "ui/ui_event_listener.h"

namespace UI {

UIEventListener& UIEventListener::Get(Engine::SceneObject& object) {
  if (auto* listener = object.GetComponent<UIEventListener>()) return *listener;
  return object.AddComponent<UIEventListener>();
}

// Each copies its callback first: a callback may replace itself.
void UIEventListener::OnPress(bool pressed) {
  if (auto fn = onPress) fn(Object(), pressed);
}
void UIEventListener::OnClick() {
  if (auto fn = onClick) fn(Object());
}
void UIEventListener::OnDragStart() {
  if (auto fn = onDragStart) fn(Object());
}
void UIEventListener::OnDrag(Engine::Vector2 delta) {
  if (auto fn = onDrag) fn(Object(), delta);
}
void UIEventListener::OnDragEnd() {
  if (auto fn = onDragEnd) fn(Object());
}

}  // namespace UI
