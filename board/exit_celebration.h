// The main car's way out celebrated on the board: a burst of stars from the
// exit that spreads and fades, a little before the result comes up. With
// reduced motion the stars only glow in place.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace UI {
class UISprite;
}

class ExitCelebration : public Engine::Component {
 public:
  static constexpr float kSeconds = 0.6f;
  static constexpr int kStars = 8;
  static constexpr float kReach = 150.f;  // design units from the exit

  // Bursts at this object's place, then calls onDone once, kSeconds later
  // (also when the stars were taken away meanwhile).
  void Play(bool calm, std::function<void()> onDone);

 private:
  std::vector<Engine::Handle<UI::UISprite>> stars_;
};
