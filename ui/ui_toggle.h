// A two-state switch: a click flips its value, a change runs the list of
// change callbacks, and an optional checkmark widget shows the state.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "ui/callback_list.h"
#include "ui/ui_event_receiver.h"

namespace UI {

class UIWidget;

struct UIToggleDef {
  bool value = false;
};

class UIToggle : public Engine::Component, public UIEventReceiver {
 public:
  explicit UIToggle(UIToggleDef def = {}) : value_(def.value) {}

  // Set replaces, Add appends, Clear empties. Runs after each change.
  CallbackList<> onChange;

  bool Value() const { return value_; }
  // A change updates the checkmark and, when notify, runs onChange;
  // setting the current value does neither.
  void Set(bool value, bool notify = true);
  void SetValue(bool value) { Set(value, true); }

  // Shown at full alpha while on, hidden while off.
  void SetCheckmark(UIWidget* checkmark);

  // The toggle whose callbacks are running, else null.
  static UIToggle* Current();

  void OnClick(const UIEvent& event) override;

 private:
  void ShowState();

  bool value_;
  Engine::Handle<UIWidget> checkmark_{};
};

}  // namespace UI
