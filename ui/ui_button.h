// A button: a list of click callbacks run on a click by a finger or the
// left mouse button while the button is enabled.
#pragma once

#include "engine/component.h"
#include "ui/callback_list.h"
#include "ui/ui_event_receiver.h"

namespace UI {

class UIButton : public Engine::Component, public UIEventReceiver {
 public:
  // Set replaces, Add appends, Clear empties.
  CallbackList<> onClick;

  bool IsEnabled() const { return isEnabled_; }
  void SetIsEnabled(bool enabled) { isEnabled_ = enabled; }
  bool IsPressed() const { return pressed_; }

  // The button whose callbacks are running, else null.
  static UIButton* Current();

  void OnPress(const UIEvent& event, bool pressed) override;
  void OnClick(const UIEvent& event) override;

 protected:
  void OnDisable() override { pressed_ = false; }

 private:
  bool isEnabled_ = true;
  bool pressed_ = false;
};

}  // namespace UI
