// A screen of its own game state that slides in from one side and out to
// the other, and is put away once out unless the flow has come back to it
// meanwhile.
#pragma once

#include "game/game_manager.h"
#include "game/view_base.h"
#include "ui/screen_slide.h"

class SlidingView : public ViewBase {
 public:
  static constexpr float kSlideX = 1600.f;
  static constexpr float kSlideSeconds = 0.3f;

  // From `fromX` (kSlideX: the right, -kSlideX: the left) to the centre;
  // shown again while it slides out, it turns back.
  void ShowIn(float fromX);
  void ShowOut(float toX);

 protected:
  // The flow's state in which this screen is the one shown.
  virtual GameManager::GameState State() const = 0;

 private:
  UI::ScreenSlide slide_{};
};
