// The UI toolkit's live state for one scene: which colliders and cameras
// are live, the touch event being handled, the button and toggle whose
// callbacks run, the metrics provider. The scene owns it, so a second scene
// (an offscreen render beside the game) neither sees nor steals any of it.
#pragma once

#include <vector>

#include "ui/ui_event_receiver.h"

namespace Engine {
class Scene;
}

namespace UI {

class BoxCollider;
class UIButton;
class UIFocus;
class UIFocusable;
class UIResources;
class UIToggle;

struct UIState {
  // Active and enabled, in the order they became so.
  std::vector<BoxCollider*> colliders;
  std::vector<UICamera*> cameras;
  // Keyboard focus: the live controls and focus keepers.
  std::vector<UIFocusable*> focusables;
  std::vector<UIFocus*> foci;
  // The event being dispatched, or the last one.
  UIEvent event;
  UIButton* button = nullptr;
  UIToggle* toggle = nullptr;
  // Not owned; null: the fixed metrics.
  const UIResources* resources = nullptr;

  static UIState& Of(const Engine::Scene& scene);
  // The running scene's state, or null without a scene.
  static UIState* OfRunning();
};

}  // namespace UI
