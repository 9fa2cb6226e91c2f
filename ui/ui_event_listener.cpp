// Forwarding of an object's events to its assigned callbacks.
#include "ui/ui_event_listener.h"

namespace UI {

UIEventListener& UIEventListener::Get(Engine::SceneObject& object) {
  if (auto* listener = object.GetComponent<UIEventListener>()) return *listener;
  return object.AddComponent<UIEventListener>();
}

// Each copies its callback first: a callback may replace itself.
void UIEventListener::OnPress(const UIEvent&, bool pressed) {
  if (auto fn = onPress) fn(Object(), pressed);
}
void UIEventListener::OnClick(const UIEvent&) {
  if (auto fn = onClick) fn(Object());
}
void UIEventListener::OnDragStart(const UIEvent&) {
  if (auto fn = onDragStart) fn(Object());
}
void UIEventListener::OnDrag(const UIEvent& event) {
  if (auto fn = onDrag) fn(Object(), event.delta);
}
void UIEventListener::OnDragEnd(const UIEvent&) {
  if (auto fn = onDragEnd) fn(Object());
}

void OnClick(const Engine::ObjectHandle& button, std::function<void(Engine::SceneObject&)> fn) {
  if (Engine::SceneObject* o = button.Get()) UIEventListener::Get(*o).onClick = std::move(fn);
}

}  // namespace UI
