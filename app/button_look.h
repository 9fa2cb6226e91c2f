// The pressed look of a button: while a finger holds it, its face sinks 4
// units, its plate darkens (or takes the pressed image) and the shadow goes.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene_object.h"
#include "ui/ui_event_receiver.h"
#include "ui/ui_types.h"

namespace UI {
class UISprite;
}

namespace App {

class ButtonLook : public Engine::Component, public UI::UIEventReceiver {
 public:
  static constexpr float kSink = 4.f;

  // The face that sinks and the plate that changes; the shadow that hides.
  Engine::ObjectHandle face{};
  Engine::Handle<UI::UISprite> plate{};
  Engine::ObjectHandle shadow{};
  std::string pressedImage{};

  bool IsPressedLook() const { return pressed_; }
  void OnPress(const UI::UIEvent& event, bool pressed) override;

 protected:
  void OnDisable() override { Show(false); }

 private:
  void Show(bool pressed);
  bool pressed_ = false;
  std::string normalImage_{};
  UI::UIColor normalColor_{};
};

}  // namespace App
