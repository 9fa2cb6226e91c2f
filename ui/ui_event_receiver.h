// What a component implements to hear the UI camera's touch events on its
// object: press and release, click, the drags of the touch that pressed, and
// the mouse wheel.
// Every call is handed the event it is about, so a receiver reads what it
// was given rather than asking process-wide state.
#pragma once

#include "engine/input.h"
#include "engine/vector.h"

namespace UI {

class UICamera;
struct UITouch;

// One touch event as the camera dispatches it.
struct UIEvent {
  // Mouse buttons -1, -2, -3; fingers 0, 1, ...
  int touchId = Engine::kLeftMouse;
  // The camera's record of the touch from press to release; a receiver may
  // change its click notification (a drag that must not also click).
  UITouch* touch = nullptr;
  UICamera* camera = nullptr;
  // Where the touch last hit a collider, in world space.
  Engine::Vector3 point{};
  // The touch's screen position, in pixels.
  Engine::Vector2 screenPosition{};
  // Movement of the touch since its last step, in design units.
  Engine::Vector2 delta{};
};

class UIEventReceiver {
 public:
  virtual ~UIEventReceiver() = default;
  virtual void OnPress(const UIEvent& /*event*/, bool /*pressed*/) {}
  virtual void OnClick(const UIEvent& /*event*/) {}
  virtual void OnDragStart(const UIEvent& /*event*/) {}
  virtual void OnDrag(const UIEvent& /*event*/) {}
  virtual void OnDragEnd(const UIEvent& /*event*/) {}
  // The wheel over this object or one inside it, in notches. True when the
  // receiver takes it: the camera then looks no further out.
  virtual bool OnScroll(Engine::Vector2 /*notches*/) { return false; }
};

}  // namespace UI
