// The fixed-metrics provider and the installed-provider slot.
#include "ui/ui_resources.h"

#include "engine/log/log.h"
#include "engine/scene.h"
#include "ui/ui_state.h"

namespace UI {

// Answers image and text measurements through whichever provider the scene's UIState points to, or
// through one shared, empty fixed-metrics provider when that pointer is null. Installing only
// swaps the pointer.
const UIResources& UIResources::Get(const Engine::Scene& scene) {
  static const FixedMetricsResources fallback;
  const UIResources* installed = UIState::Of(scene).resources;
  return installed ? *installed : fallback;
}

void UIResources::Install(Engine::Scene& scene, const UIResources* provider) {
  UIState::Of(scene).resources = provider;
}

void UIResources::Install(const UIResources* provider) {
  Engine::Scene* scene = Engine::Scene::Current();
  if (!scene) {
    Engine::Log::Error("UIResources: Install() -> no scene is running");
    return;
  }
  Install(*scene, provider);
}

Engine::Vector2 FixedMetricsResources::ImageSize(std::string_view name) const {
  // The maps are keyed by std::string, so each lookup builds a temporary string from the view.
  auto it = images_.find(std::string(name));
  return it == images_.end() ? Engine::Vector2{} : it->second;
}

UIBorder FixedMetricsResources::ImageBorder(std::string_view name) const {
  auto it = borders_.find(std::string(name));
  return it == borders_.end() ? UIBorder{} : it->second;
}

float FixedMetricsResources::TextWidth(std::string_view text, int fontSize) const {
  int codePoints = 0;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes have the top bits 10. A two-byte letter therefore counts once and,
    // at font size 20, is 10 wide.
    if ((c & 0xC0u) != 0x80u) ++codePoints;  // continuation bytes are not new characters
  }
  return static_cast<float>(codePoints) * static_cast<float>(fontSize) * kGlyphWidthPerSize;
}

}  // namespace UI
