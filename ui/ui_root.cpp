// Screen-to-design mapping of the UI root.
#include "ui/ui_root.h"

#include <algorithm>

#include "engine/scene.h"

namespace UI {

// Maps between screen pixels and design units with one uniform scale and both origins at the
// centre. The static forms take the screen size from the scene's input and the root from Find,
// with a default root as fallback, then call the member forms. A size of zero or less gives scale
// 1, so ScreenToDesign does not divide by zero.
float UIRoot::PixelsPerUnit(int screenWidth, int screenHeight) const {
  if (screenWidth <= 0 || screenHeight <= 0 || def_.designWidth <= 0 || def_.designHeight <= 0) return 1.f;
  // The smaller ratio fits both axes: a 600 x 1000 design on 1200 x 1500 compares 2 with 1.5,
  // takes 1.5 and leaves 150 pixels free on each side.
  return std::min(static_cast<float>(screenWidth) / static_cast<float>(def_.designWidth),
                  static_cast<float>(screenHeight) / static_cast<float>(def_.designHeight));
}

Engine::Vector2 UIRoot::ScreenToDesign(Engine::Vector2 pixel, int screenWidth, int screenHeight) const {
  const float s = PixelsPerUnit(screenWidth, screenHeight);
  // Does not flip y, so the pixel's y must already run the same way as design y.
  return {(pixel.x - static_cast<float>(screenWidth) * 0.5f) / s,
          (pixel.y - static_cast<float>(screenHeight) * 0.5f) / s};
}

Engine::Vector2 UIRoot::DesignToScreen(Engine::Vector2 design, int screenWidth, int screenHeight) const {
  const float s = PixelsPerUnit(screenWidth, screenHeight);
  return {design.x * s + static_cast<float>(screenWidth) * 0.5f,
          design.y * s + static_cast<float>(screenHeight) * 0.5f};
}

const UIRoot* UIRoot::Find(const Engine::Scene& scene) { return scene.FindObjectOfType<UIRoot>(); }

namespace {
const UIRoot& RootOf(const Engine::Scene& scene) {
  static const UIRoot fallback;
  const UIRoot* root = UIRoot::Find(scene);
  return root ? *root : fallback;
}
}  // namespace

Engine::Vector2 UIRoot::ScreenToDesign(const Engine::Scene& scene, Engine::Vector2 pixel) {
  const auto& input = scene.Input();
  return RootOf(scene).ScreenToDesign(pixel, input.ScreenWidth(), input.ScreenHeight());
}

Engine::Vector2 UIRoot::DesignToScreen(const Engine::Scene& scene, Engine::Vector2 design) {
  const auto& input = scene.Input();
  return RootOf(scene).DesignToScreen(design, input.ScreenWidth(), input.ScreenHeight());
}

}  // namespace UI
