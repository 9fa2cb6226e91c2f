// Put on an item inside a scroll view (or a backdrop behind its items) so
// that presses and drags that start on it scroll the view.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "ui/ui_event_receiver.h"

namespace UI {

class UIScrollView;

class UIDragScrollView : public Engine::Component, public UIEventReceiver {
 public:
  // The view scrolled; unset, it is the nearest enclosing one, found at the
  // first press.
  UIScrollView* ScrollView() const { return scrollView_.Get(); }
  void SetScrollView(UIScrollView* view);

  void OnPress(const UIEvent& event, bool pressed) override;
  void OnDrag(const UIEvent& event) override;
  // Handed to the view this item scrolls, when it has one.
  bool OnScroll(Engine::Vector2 notches) override;

 private:
  UIScrollView* Resolve();

  Engine::Handle<UIScrollView> scrollView_{};
};

}  // namespace UI
