// Per-object event callbacks for code that wants to hear an object's
// clicks, presses and drags without a component of its own.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene_object.h"
#include "engine/vector.h"
#include "ui/ui_event_receiver.h"

namespace UI {

class UIEventListener : public Engine::Component, public UIEventReceiver {
 public:
  // One callback each; assigning replaces. While a callback runs the
  // event it is about shows through UICamera::CurrentTouchID() and the
  // other static views.
  std::function<void(Engine::SceneObject&)> onClick;
  std::function<void(Engine::SceneObject&, bool)> onPress;
  std::function<void(Engine::SceneObject&)> onDragStart;
  std::function<void(Engine::SceneObject&, Engine::Vector2)> onDrag;
  std::function<void(Engine::SceneObject&)> onDragEnd;

  // The object's listener, added when it has none.
  static UIEventListener& Get(Engine::SceneObject& object);

  void OnPress(const UIEvent& event, bool pressed) override;
  void OnClick(const UIEvent& event) override;
  void OnDragStart(const UIEvent& event) override;
  void OnDrag(const UIEvent& event) override;
  void OnDragEnd(const UIEvent& event) override;
};

// Sets the click callback of the object behind `button`; nothing when it
// is gone.
void OnClick(const Engine::ObjectHandle& button, std::function<void(Engine::SceneObject&)> fn);

}  // namespace UI
