// The frame-time overlay: the smoothed frame time and rate in the top-left
// corner, in screen pixels.
#pragma once

#include <string>

#include "engine/component.h"
#include "ui/ui_overlay.h"

class FPSDisplay : public Engine::Component, public UI::UIOverlayDrawer {
 public:
  // Seconds; an exponential moving average of the real frame time.
  float deltaTime = 0.f;

  static constexpr float kSmoothing = 0.1f;

  // The average after one more frame of `frameTime` seconds.
  static float Smooth(float average, float frameTime) { return average + (frameTime - average) * kSmoothing; }
  // "16.7 ms (60 fps)"; a zero average shows an unbounded rate as "inf".
  static std::string FormatText(float deltaTime);
  // The text area's rectangle and the font for a screen of w x h pixels.
  static UI::UIPixelRect TextRect(int w, int h);
  static UI::UIOverlayStyle TextStyle(int h);

  void OnOverlay(UI::UIOverlay& overlay) override;

 protected:
  void Awake() override;
  void Update() override;
};
