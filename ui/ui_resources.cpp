// The fixed-metrics provider and the installed-provider slot.
#include "ui/ui_resources.h"

namespace UI {

namespace {
const UIResources* g_installed = nullptr;
}

const UIResources& UIResources::Get() {
  static const FixedMetricsResources fallback;
  return g_installed ? *g_installed : fallback;
}

void UIResources::Install(const UIResources* provider) { g_installed = provider; }

Engine::Vector2 FixedMetricsResources::ImageSize(std::string_view name) const {
  auto it = images_.find(std::string(name));
  return it == images_.end() ? Engine::Vector2{} : it->second;
}

float FixedMetricsResources::TextWidth(std::string_view text, int fontSize) const {
  int codePoints = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0u) != 0x80u) ++codePoints;  // continuation bytes are not new characters
  }
  return static_cast<float>(codePoints) * static_cast<float>(fontSize) * kGlyphWidthPerSize;
}

}  // namespace UI
