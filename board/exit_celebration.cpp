// The burst of stars at the exit.
#include "board/exit_celebration.h"

#include <cmath>
#include <string>

#include "engine/scene_object.h"
#include "ui/ui_sprite.h"
#include "ui/utility.h"

void ExitCelebration::Play(bool calm, std::function<void()> onDone) {
  if (stars_.empty()) {
    for (int k = 0; k < kStars; ++k) {
      Engine::SceneObject& o = Object().AddChild({.name = "star" + std::to_string(k)});
      stars_.push_back(Engine::MakeHandle(o.AddComponent<UI::UISprite>(
          UI::UISpriteDef{.widget = {.width = 56, .height = 56, .depth = 1}, .image = "star"})));
    }
  }
  constexpr float kTwoPi = 6.2831853f;
  for (int k = 0; k < kStars; ++k) {
    UI::UISprite* star = stars_[static_cast<std::size_t>(k)].Get();
    if (!star) continue;
    Engine::SceneObject& o = star->Object();
    // A ring opening round the exit.
    const float angle = kTwoPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(kStars);
    const Engine::Vector3 to = calm ? Engine::Vector3{}
                                    : Engine::Vector3{kReach * std::cos(angle), kReach * std::sin(angle), 0.f};
    o.SetLocalPosition({});
    Utility::MoveTo(o, {}, to, 0.f, kSeconds * 0.8f);
    Utility::ScaleTo(o, {0.4f, 0.4f, 1.f}, calm ? Engine::Vector3{1.f, 1.f, 1.f} : Engine::Vector3{1.2f, 1.2f, 1.f},
                     0.f, kSeconds * 0.5f);
    Utility::AlphaTo(*star, 1.f, 0.f, kSeconds * 0.35f, kSeconds * 0.6f);
  }
  // The result must come even if the stars are gone, so the wait is the
  // component's own.
  Invoke("celebrated", kSeconds, std::move(onDone));
}
