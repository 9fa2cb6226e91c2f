// Pieces the offline ad SDK's views are built from: a touch target that
// reports its click and shows a pressed look, the placement of a view in
// the design area, and the host's timed calls that outlive no view.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/scene_object.h"
#include "ui/ui_event_receiver.h"
#include "ui/ui_sprite.h"

namespace AdSdk::detail {

// On a sprite with a collider: while pressed the sprite darkens (and takes
// the pressed image when one is named); a tap runs onClick.
class AdTouchTarget : public Engine::Component, public UI::UIEventReceiver {
 public:
  std::function<void()> onClick;
  std::string pressedImage;

  void OnPress(const UI::UIEvent& event, bool pressed) override;
  void OnClick(const UI::UIEvent& event) override;
  bool IsPressed() const { return pressed_; }

 protected:
  void OnDisable() override;

 private:
  void Look(bool pressed);
  bool pressed_ = false;
  std::string normalImage_;
};

// The design area's height (1280 without a UI root in the scene).
float DesignHeight(const Engine::Scene& scene);
// Half the screen's height now in design units: the design area's half on
// a screen of its shape, more on a taller one (its letterbox bands too).
float ScreenHalfHeight(const Engine::Scene& scene);

// Keeps its object's strip against the screen's top or bottom edge, not
// the design area's: a taller screen than the design's puts bands outside
// it, and the window or the page's canvas may change shape at any frame.
class ScreenEdgeAnchor : public Engine::Component {
 public:
  ScreenEdgeAnchor(bool top, float stripHeight) : top_(top), stripHeight_(stripHeight) {}
  // Where the strip's centre stands now (design units, y up).
  static float CentreY(const Engine::Scene& scene, bool top, float stripHeight);

 protected:
  void OnEnable() override { Place(); }
  void Update() override { Place(); }

 private:
  void Place();
  bool top_;
  float stripHeight_;
};

// Runs `fn` on the running scene's SDK host after `delay` seconds, unless
// the owner watched by `alive` has gone by then. False without a scene.
bool Schedule(const std::string& name, float delay, const std::shared_ptr<const int>& alive,
              std::function<void()> fn);

}  // namespace AdSdk::detail
