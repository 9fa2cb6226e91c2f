// Where the toolkit learns image sizes and text metrics: the backend installs
// its own provider; without one a fixed-metrics provider answers.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/vector.h"
#include "ui/ui_draw_item.h"
#include "ui/ui_types.h"

namespace Engine {
class Scene;
}

namespace UI {

class UIResources {
 public:
  virtual ~UIResources() = default;
  // Natural size of a named image in design units; (0, 0) when unknown.
  virtual Engine::Vector2 ImageSize(std::string_view name) const = 0;
  // Width of one line of text (no line breaks) at a font size.
  virtual float TextWidth(std::string_view text, int fontSize) const = 0;
  virtual float LineHeight(int fontSize) const = 0;
  // The same width in a font style; a provider without styles measures
  // every style as the regular one.
  virtual float StyledTextWidth(std::string_view text, int fontSize, UIFontStyle /*style*/) const {
    return TextWidth(text, fontSize);
  }
  // Nine-slice borders of a named image in design units; all zero for an
  // image that is not sliced (or unknown).
  virtual UIBorder ImageBorder(std::string_view /*name*/) const { return {}; }

  // The scene's provider. Install(scene, nullptr) returns to the fixed
  // metrics. The installed provider is not owned and must outlive its use;
  // the one-argument form installs for the running scene.
  static const UIResources& Get(const Engine::Scene& scene);
  static void Install(Engine::Scene& scene, const UIResources* provider);
  static void Install(const UIResources* provider);
};

// Headless metrics: every code point is half the font size wide, a line is
// the font size high; image sizes are whatever was registered.
class FixedMetricsResources : public UIResources {
 public:
  static constexpr float kGlyphWidthPerSize = 0.5f;

  void SetImageSize(std::string name, Engine::Vector2 size) { images_[std::move(name)] = size; }
  void SetImageBorder(std::string name, UIBorder border) { borders_[std::move(name)] = border; }
  Engine::Vector2 ImageSize(std::string_view name) const override;
  UIBorder ImageBorder(std::string_view name) const override;
  float TextWidth(std::string_view text, int fontSize) const override;
  float LineHeight(int fontSize) const override { return static_cast<float>(fontSize); }

 private:
  std::unordered_map<std::string, Engine::Vector2> images_;
  std::unordered_map<std::string, UIBorder> borders_;
};

}  // namespace UI
