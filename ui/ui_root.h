// The UI root: maps the design resolution (portrait, origin at the centre,
// y up) onto the screen, scaled to fit and centred.
#pragma once

#include "engine/component.h"
#include "engine/design_size.h"
#include "engine/vector.h"

namespace Engine {
class Scene;
class InputState;
}  // namespace Engine

namespace UI {

struct UIRootDef {
  int designWidth = Engine::kDesignWidth;
  int designHeight = Engine::kDesignHeight;
};

class UIRoot : public Engine::Component {
 public:
  explicit UIRoot(UIRootDef def = {}) : def_(def) {}

  int DesignWidth() const { return def_.designWidth; }
  int DesignHeight() const { return def_.designHeight; }

  // Screen pixels per design unit for a screen size (letterboxed fit).
  float PixelsPerUnit(int screenWidth, int screenHeight) const;
  Engine::Vector2 ScreenToDesign(Engine::Vector2 pixel, int screenWidth, int screenHeight) const;
  Engine::Vector2 DesignToScreen(Engine::Vector2 design, int screenWidth, int screenHeight) const;

  // The scene's first root, or null. Callers without one use a default root.
  static const UIRoot* Find(const Engine::Scene& scene);
  // The mapping of the scene's root (or of the default design) for its
  // current screen size.
  static Engine::Vector2 ScreenToDesign(const Engine::Scene& scene, Engine::Vector2 pixel);
  static Engine::Vector2 DesignToScreen(const Engine::Scene& scene, Engine::Vector2 design);

 private:
  UIRootDef def_;
};

}  // namespace UI
