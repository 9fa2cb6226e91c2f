// Per-object event callbacks for code that wants to hear an object's
// clicks, presses and drags without a component of its own.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/vector.h"
#include "ui/ui_event_receiver.h"

namespace UI {

class UIEventListener : public Engine::Component, public UIEventReceiver {
 public:
  // One callback each; assigning replaces. The touch's id is
  // UICamera::CurrentTouchID() while a callback runs.
  std::function<void(Engine::SceneObject&)> onClick;
  std::function<void(Engine::SceneObject&, bool)> onPress;
  std::function<void(Engine::SceneObject&)> onDragStart;
  std::function<void(Engine::SceneObject&, Engine::Vector2)> onDrag;
  std::function<void(Engine::SceneObject&)> onDragEnd;

  // The object's listener, added when it has none.
  static UIEventListener& Get(Engine::SceneObject& object);

  void OnPress(bool pressed) override;
  void OnClick() override;
  void OnDragStart() override;
  void OnDrag(Engine::Vector2 delta) override;
  void OnDragEnd() override;
};

}  // namespace UI
