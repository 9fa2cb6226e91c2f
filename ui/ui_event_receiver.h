// What a component implements to hear the UI camera's touch events on its
// object: press and release, click, and the drags of the touch that pressed.
#pragma once

#include "engine/vector.h"

namespace UI {

class UIEventReceiver {
 public:
  virtual ~UIEventReceiver() = default;
  virtual void OnPress(bool /*pressed*/) {}
  virtual void OnClick() {}
  virtual void OnDragStart() {}
  // Movement of the touch since its last drag step, in design units.
  virtual void OnDrag(Engine::Vector2 /*delta*/) {}
  virtual void OnDragEnd() {}
};

}  // namespace UI
