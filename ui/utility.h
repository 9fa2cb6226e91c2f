// The game's animation shortcuts (move, scale, fade) on the engine's tweens,
// and the list shuffle.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "engine/tween.h"
#include "engine/vector.h"

namespace Engine {
class SceneObject;
}
namespace UI {
class UIWidget;
}

// A float property with a getter and a setter, owned by a scene object: what
// AlphaTo fades. Widgets hand out one for their alpha.
struct FloatProperty {
  Engine::Handle<Engine::SceneObject> owner{};
  std::function<float()> get{};
  std::function<void(float)> set{};
};

class Utility {
 public:
  using Action = std::function<void()>;
  static constexpr float kDefaultDuration = 0.5f;

  // Each sets the start value at once, so the target holds it through the
  // delay, then tweens to the absolute end value with the default easing
  // and calls onFinish (when given) at the end. Nothing is returned: these
  // cannot be cancelled, only observed through onFinish. A target destroyed
  // before the end drops the animation and its onFinish.
  static void MoveTo(Engine::SceneObject& target, Engine::Vector3 from, Engine::Vector3 to,
                     std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt,
                     Action onFinish = nullptr);
  // MoveTo that hands back its tween, for a mover that must be able to stop
  // it (a screen's slide, ScreenSlide).
  static Engine::TweenHandle StartMove(Engine::SceneObject& target, Engine::Vector3 from, Engine::Vector3 to,
                                       float delay, float duration, Action onFinish = nullptr);
  static void ScaleTo(Engine::SceneObject& target, Engine::Vector3 from, Engine::Vector3 to,
                      std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt,
                      Action onFinish = nullptr);
  static void AlphaTo(const FloatProperty& target, float from, float to, float delay, float duration,
                      Action onFinish = nullptr);
  // AlphaTo that hands back its tween (a screen's fade, ScreenSlide); an
  // empty handle without a target.
  static Engine::TweenHandle StartAlpha(const FloatProperty& target, float from, float to, float delay, float duration,
                                        Action onFinish = nullptr);
  // The same on a widget's alpha; the widget's object owns the animation.
  static void AlphaTo(UI::UIWidget& target, float from, float to, float delay, float duration,
                      Action onFinish = nullptr);
  // The property through which a widget's alpha is animated.
  static FloatProperty AlphaOf(UI::UIWidget& widget);

  // The player asked for less motion (the options' switch, or the
  // browser's setting): slides become short fades, bursts stay in place.
  // With it, a move of a whole screen (an object with a panel going at
  // least kScreenMove) is a fade of kReducedFadeSeconds where it ends:
  // in place for one that arrives, before it is put away for one that goes.
  static constexpr float kScreenMove = 600.f;
  static constexpr float kReducedFadeSeconds = 0.15f;
  // The player's choice when there is one (the options' switch), else the
  // platform's setting (the browser's prefers-reduced-motion): a player
  // whose browser asks for less motion can still switch motion on.
  static bool ReducedMotion();
  // None: the player has not chosen; the platform's setting holds.
  static void SetReducedMotion(std::optional<bool> reduced);
  static void SetPlatformReducedMotion(bool reduced);
  static bool PlatformReducedMotion();

  // Fisher-Yates from the back; every order equally likely.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    Shuffle(list, [](int n) { return std::uniform_int_distribution<int>(0, n - 1)(Rng()); });
  }
  // The same with the draw supplied: `drawIndex(n)` returns an index in
  // [0, n). Called list.size() - 1 times, with n from the size down to 2.
  template <class T, class Draw>
  static void Shuffle(std::vector<T>& list, Draw&& drawIndex) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      const int k = drawIndex(n);
      --n;
      using std::swap;
      swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
  }

  // Made on first use, seeded from the millisecond tick count.
  static std::mt19937& Rng();
};
